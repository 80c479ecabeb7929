#pragma once
// The pictures each menu screen, the battle's loading screen and the battle show from their
// first frame, and the screens each screen leads to. On entering a screen the game has the pictures
// of the screens it leads to decoded on the worker threads (TextureCache::prefetch), so that the
// next screen is built without decoding on the main thread, which cost a frame of 15 - 45 ms. The
// loading screen before a battle has the battle's pictures decoded while it shows.
#include <string>
#include <vector>

// The picture files screen `id` (a SCENE_ID) loads as it is made; empty for the others.
std::vector<std::string> screenPictures(int id);
// The pictures a battle loads as it is made: the heads-up display, the background of the stage
// and the plane chosen (the settings "passid" and "playerid").
std::vector<std::string> battlePictures();
// The screens screen `id` leads to whose pictures are worth decoding ahead.
std::vector<int> nextScreens(int id);
// The pictures of every screen `id` leads to, for TextureCache::prefetch.
std::vector<std::string> picturesAhead(int id);
