/*
 * Lays out one shared yes/no dialog and leaves two things to its subclasses: the text, through
 * question(), and the action, through confirmed(). The confirm button runs the action and then
 * goes through the cancel callback, so both buttons close the dialog by the same path. ReturnDlg's
 * action requests the main menu scene, while QuitDlg's ends the director.
 */
#include "game/screens/QuestionDlg.h"

#include "engine/GameManager.h"
#include "game/constants/Language.h"
#include "scene2d/core/Log.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/MenuItemImage.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/runtime/Director.h"

void QuestionDlg::onInitDialog() {
    const s2d::Size win = s2d::Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    if (s2d::Sprite* panel = s2d::Sprite::create("ui/images/pic_bg_6.png")) {
        // A fixed point, while the texts and buttons follow the window size; the two share a
        // centre when the window is 480 by 800.
        panel->setPosition(240, 400);
        addChild(panel);
    }
    if (s2d::Label* title = s2d::Label::create(tr("提示"), "Arial-BoldMT", 25)) {
        title->setPosition(w / 2, h / 2 + 50);
        addChild(title);
    }
    if (s2d::Label* text = s2d::Label::create(tr(question()), "Arial-BoldMT", 20)) {
        text->setPosition(w / 2, h / 2);
        addChild(text);
    }
    s2d::MenuItemImage* ok =
        s2d::MenuItemImage::create("ui/images/ok_dlg_n.png", "ui/images/ok_dlg_s.png",
                                   [this](s2d::Ref*) { okMenuItemCallback(); });
    s2d::MenuItemImage* cancel =
        s2d::MenuItemImage::create("ui/images/cancel_dlg_n.png", "ui/images/cancel_dlg_s.png",
                                   [this](s2d::Ref*) { cancelMenuItemCallback(); });
    if (ok) {
        ok->setPosition(w / 2 + 100, h / 2 - 150);
        ok->setPreferredFocus(true);
    }
    if (cancel) {
        cancel->setPosition(w / 2 - 100, h / 2 - 150);
        cancel->setBackItem(true);
    }
    pushMenu(ok);
    pushMenu(cancel);

    setColor(s2d::Color3B(0, 0, 0));
    setOpacity(128);
}

void QuestionDlg::okMenuItemCallback() {
    // Holds a reference so that the closing call below still has a live object, even if
    // confirmed() leads to the dialog's release.
    s2d::RefPtr<QuestionDlg> keep(this);
    confirmed();
    cancelMenuItemCallback();
}

void QuestionDlg::cancelMenuItemCallback() {
    // Reached without a parent when confirmed() has already detached the dialog; there is then
    // nothing left to remove.
    if (!getParent()) return;
    // Called from inside the dialog's own touch handling: it stays alive until the step ends.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void ReturnDlg::confirmed() {
    GameManager::sharedGameManager()->runSceneWithID(SCENE_MAIN_MENU);
}

void QuitDlg::confirmed() {
    s2d::log("quit: the player confirmed");
    s2d::Director::getInstance()->end();
}
