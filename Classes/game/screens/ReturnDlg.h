#pragma once
// The pause menu's question "back to the main menu?": confirm switches to the main menu,
// cancel just closes the question.
#include "game/screens/DialogLayer.h"

class ReturnDlg : public DialogLayer {
public:
    S2D_CREATE_FUNC(ReturnDlg)
    const char* className() const override { return "ReturnDlg"; }

    // Panel, title, question, confirm and cancel buttons; dims the screen at opacity 128.
    void onInitDialog() override;
    // The main menu; the dialog leaves its parent.
    void okMenuItemCallback();
    // The dialog leaves its parent; nothing else changes.
    void cancelMenuItemCallback();
};
