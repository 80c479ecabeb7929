/*
 * Works out which picture files to decode before they are needed. nextScreens says where a screen
 * leads, screenPictures names the files of one screen, and picturesAhead joins the two into the
 * list GameManager gives to the texture cache on a screen change. The battle's list is not fixed:
 * battlePictures builds it from the stored plane and stage.
 */
#include "engine/ScreenPictures.h"

#include <string>

#include "engine/GameManager.h"
#include "game/gameplay/GameBackground.h"
#include "game/sprites/Player.h"
#include "scene2d/services/Settings.h"

// The lists are kept by hand, so a picture added to one of these screens needs its name here too,
// or it is not requested ahead. Each call returns a new vector, which lets picturesAhead move the
// strings out.
std::vector<std::string> screenPictures(int id) {
    switch (id) {
        case SCENE_CHOOSE:
            // Besides its own: the plane shown (any of the four) with its wingmen and flame.
            return {"ui/choose/ui_pass.png",
                    "ui/images/pic_game_bg3.png",
                    "ui/images/pic_title_bg2.png",
                    "ui/images/pic_bg_0.png",
                    "ui/images/pic_bg_1.png",
                    "ui/choose/player_item_0.png",
                    "ui/choose/player_item_1.png",
                    "ui/choose/player_item_2.png",
                    "ui/choose/player_item_3.png",
                    "ui/game/ui_game.png",
                    "ui/animation/ani_line/guangxiao0.png",
                    "sprites/player/fj01/fj010.png",
                    "sprites/player/fj02/fj020.png",
                    "sprites/player/fj03/fj030.png",
                    "sprites/player/fj04/fj040.png",
                    "sprites/player/liaoji01/liaoji010.png",
                    "sprites/player/liaoji02/liaoji020.png",
                    "sprites/player/liaoji03/liaoji030.png",
                    "sprites/player/fjfire/fjfire0.png"};
        case SCENE_WEAPON_BOX:
            return {"ui/choose/ui_pass.png",           "ui/images/shuzi01.png",
                    "ui/images/pic_game_bg4.jpg",      "ui/images/pic_title_bg.png",
                    "ui/images/pic_bg_1.png",          "ui/images/pic_attribute_bg.png",
                    "ui/images/pic_attribute_bg2.png", "ui/images/arrow.png",
                    "ui/images/pic_bg_9.png"};
        case SCENE_PASS:
            // Besides its own: the bosses of the open stages.
            return {"ui/choose/ui_pass.png",
                    "ui/choose/pic_pass.png",
                    "ui/images/pic_game_bg2.jpg",
                    "ui/images/pic_title_bg.png",
                    "ui/images/pic_bg_0.png",
                    "ui/images/pic_pass_ring.png",
                    "sprites/enemy/boss01/boss010.png",
                    "sprites/enemy/boss02/boss020.png",
                    "sprites/enemy/boss03/boss030.png",
                    "sprites/enemy/boss04/boss040.png",
                    "sprites/enemy/boss05/boss050.png",
                    "sprites/enemy/boss06/boss060.png"};
        case SCENE_LOADING:
            // Its own view: the bar, the digits and the animation.
            return {"ui/loading/lodingbg.png", "ui/images/shuzi04.png", "ui/loading/longding.png",
                    "ui/images/pic_baifenbi.png", "ui/loading/loading000.png"};
        // Reached through SCENE_LOADING, which leads to the battle. The plane and stage are read
        // at that moment, so they must be in the settings before the loading screen is requested.
        case SCENE_GAME:
            return battlePictures();
        // No entry of nextScreens leads to a screen that ends up here.
        default:
            return {};
    }
}

std::vector<std::string> battlePictures() {
    s2d::Settings& settings = s2d::Settings::instance();
    // The heads-up display, the plane chosen with its flame and wingmen, the stage's background.
    std::vector<std::string> out = {"ui/game/ui_game.png", "ui/public/pass_notice.png",
                                    "ui/images/shuzi02.png", "ui/images/shuzi03.png",
                                    "ui/images/pic_lifehart.png"};
    // Without a stored choice this is plane 0, and the background below is that of stage 1.
    for (std::string& picture : Player::sheetPictures(settings.getInt("playerid", 0)))
        out.push_back(std::move(picture));
    const std::string background = GameBackground::pictureForStage(settings.getInt("passid", 1));
    // A stage without a background picture gives an empty name, which must not go into the list of
    // files.
    if (!background.empty()) out.push_back(background);
    return out;
}

// A screen missing here, such as the weapon box, has nothing decoded ahead when it is entered.
std::vector<int> nextScreens(int id) {
    switch (id) {
        case SCENE_MAIN_MENU:
            return {SCENE_CHOOSE, SCENE_WEAPON_BOX};
        case SCENE_CHOOSE:
            return {SCENE_PASS};
        case SCENE_PASS:
            return {SCENE_CHOOSE, SCENE_LOADING};
        case SCENE_LOADING:
            return {SCENE_GAME};
        case SCENE_GAME_OVER:
            return {SCENE_PASS, SCENE_WEAPON_BOX};
        default:
            return {};
    }
}

// Names are joined in the order of nextScreens and duplicates stay in. For the main menu that is
// 19 names for SCENE_CHOOSE and 9 for SCENE_WEAPON_BOX, 28 in all, with ui_pass.png and
// pic_bg_1.png named twice.
std::vector<std::string> picturesAhead(int id) {
    std::vector<std::string> out;
    for (int next : nextScreens(id))
        for (std::string& name : screenPictures(next)) out.push_back(std::move(name));
    return out;
}
