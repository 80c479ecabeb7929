#pragma once
// Content folders and pictures that several modules name. Paths are relative to the
// resource roots.

// Folder of the enemy sprites and skeletal animations.
constexpr const char* kEnemySpritePath = "sprites/enemy/";
// Folder of the bullet sprites and lightning animations.
constexpr const char* kBulletSpritePath = "sprites/bullets/";

// The three stage ratings the result screen shows, best first.
constexpr const char* kRatingPerfectPic = "ui/gameover/perfect.dp";
constexpr const char* kRatingGoodPic = "ui/gameover/good.dp";
constexpr const char* kRatingNormalPic = "ui/gameover/normal.dp";
