#pragma once
// The game's yes/no questions, drawn in the window over the screen that asks: a panel with
// "提示", the question, and confirm and cancel buttons. Cancel only closes the question (it
// is what the back key presses); the focus starts on confirm. Main thread only.
#include "game/screens/DialogLayer.h"

class QuestionDlg : public DialogLayer {
public:
    const char* className() const override { return "QuestionDlg"; }

    // Panel, title, question, confirm and cancel buttons; dims the screen at opacity 128.
    void onInitDialog() override;
    // Confirm: what the question asks for, then (when it is still shown) it closes.
    virtual void okMenuItemCallback();
    // The dialog leaves its parent; nothing else changes.
    void cancelMenuItemCallback();

protected:
    // The question's text.
    virtual const char* question() const = 0;
    // What confirm does.
    virtual void confirmed() = 0;
};

// The pause menu's question "back to the main menu?": confirm switches to the main menu.
class ReturnDlg : public QuestionDlg {
public:
    static constexpr const char* kQuestion = "是否返回主菜单?";

    S2D_CREATE_FUNC(ReturnDlg)
    const char* className() const override { return "ReturnDlg"; }

protected:
    const char* question() const override { return kQuestion; }
    void confirmed() override;
};

// The main menu's question "quit?": confirm ends the program (the host's loop stops after
// the step).
class QuitDlg : public QuestionDlg {
public:
    static constexpr const char* kQuestion = "确定要退出吗？";

    S2D_CREATE_FUNC(QuitDlg)
    const char* className() const override { return "QuitDlg"; }

protected:
    const char* question() const override { return kQuestion; }
    void confirmed() override;
};
