/*
 * Builds the question about going back to the main menu and answers its two buttons. Confirm
 * requests the main menu scene and then calls the cancel callback, which is the one place where
 * the dialog detaches itself. The buttons reach these methods through lambdas that capture the
 * dialog.
 */
#include "game/screens/ReturnDlg.h"
#include "game/constants/Language.h"

#include "engine/GameManager.h"
#include "scene2d/nodes/Label.h"
#include "scene2d/nodes/MenuItemImage.h"
#include "scene2d/nodes/Sprite.h"
#include "scene2d/runtime/Director.h"

void ReturnDlg::onInitDialog() {
    const s2d::Size win = s2d::Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    if (s2d::Sprite* panel = s2d::Sprite::create("ui/images/pic_bg_6.png")) {
        panel->setPosition(240, 400);
        addChild(panel);
    }
    if (s2d::Label* title = s2d::Label::create(tr("提示"), "Arial-BoldMT", 25)) {
        title->setPosition(w / 2, h / 2 + 50);
        addChild(title);
    }
    if (s2d::Label* question = s2d::Label::create(tr("是否返回主菜单?"), "Arial-BoldMT", 20)) {
        question->setPosition(w / 2, h / 2);
        addChild(question);
    }
    s2d::MenuItemImage* ok =
        s2d::MenuItemImage::create("ui/images/ok_dlg_n.png", "ui/images/ok_dlg_s.png",
                                   [this](s2d::Ref*) { okMenuItemCallback(); });
    s2d::MenuItemImage* cancel =
        s2d::MenuItemImage::create("ui/images/cancel_dlg_n.png", "ui/images/cancel_dlg_s.png",
                                   [this](s2d::Ref*) { cancelMenuItemCallback(); });
    // Confirm goes to the right of the centre and cancel to the left: in a 480 by 800 window they
    // sit at (340, 250) and (140, 250).
    if (ok) ok->setPosition(w / 2 + 100, h / 2 - 150);
    if (cancel) cancel->setPosition(w / 2 - 100, h / 2 - 150);
    pushMenu(ok);
    pushMenu(cancel);

    setColor(s2d::Color3B(0, 0, 0));
    setOpacity(128);
}

void ReturnDlg::okMenuItemCallback() {
    GameManager::sharedGameManager()->runSceneWithID(SCENE_MAIN_MENU);
    cancelMenuItemCallback();
}

void ReturnDlg::cancelMenuItemCallback() {
    // Called from inside the dialog's own touch handling: it stays alive until the step ends.
    retain();
    // Balances the retain above, but only when the pool drains, so removal from the parent cannot
    // destroy the dialog while its button's callback is still running.
    autorelease();
    removeFromParentAndCleanup(true);
}
