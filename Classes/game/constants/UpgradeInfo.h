#pragma once
// One upgradeable attribute of the plane as read from "scripts/attribute_conf.d": what each
// of its six levels gives and costs. Plain record, copied by value.
#include <array>
#include <string>

// The roles an attribute can play (its "a_style").
enum UpgradeStyle {
    UPGRADE_STYLE_CRYSTAL_BONUS = 0,   // per cent more crystals at the end of a stage
    UPGRADE_STYLE_FIREPOWER = 1,       // weapon strength of the plane
    UPGRADE_STYLE_RAMPAGE = 2,         // rampage duration
    UPGRADE_STYLE_SPECIAL_ATTACK = 3,  // special-attack duration and damage
    UPGRADE_STYLE_WINGMEN = 4,         // number and strength of the wingmen
};

// Entry k describes upgrade level k + 1; level 0 (not upgraded) has no entry.
struct UpgradeLevel {
    float a_level_value = 0;     // value granted at this level
    int a_level_value_type = 0;  // 0 per cent of a base, 1 absolute (Config::getUpgradeValue)
    int a_level_dimond = 0;      // crystal price of reaching this level
    std::string a_level_dis;     // description shown while the level before this one is held
};

struct UpgradeInfo {
    static constexpr int kLevelCount = 6;

    int a_id = 0;     // also the index of its "skill_update_%d" key
    int a_style = 0;  // UpgradeStyle
    std::string a_name;
    std::string a_name_pic;  // sprite-frame name of the row picture
    std::string a_icon;      // sprite-frame name of the info icon
    std::array<UpgradeLevel, kLevelCount> levels;
};
