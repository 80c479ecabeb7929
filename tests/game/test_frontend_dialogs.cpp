// The return question and the dialog base: touches swallowed ahead of everything underneath,
// the menu pressed only by touches that begin on it, the two answers, a dialog without buttons.
#include "game/screens/DialogLayer.h"
#include "game/screens/PassLayer.h"
#include "game/screens/QuestionDlg.h"
#include "test_frontend_fixture.h"

namespace {

class DialogTest : public FrontendFixture {
protected:
    // Stage selection with stages 1 and 2 open (stage 2 selected) under a new dialog.
    template <class T>
    T* openOverStageSelection() {
        store().setBool("open_pass_1", true);
        goTo(SCENE_PASS);
        pass = layer<PassLayer>();
        T* dialog = T::create();
        pass->addChild(dialog, 10000);
        frames(30);  // the pop-in
        return dialog;
    }
    bool dialogShown() {
        for (s2d::Node* child : pass->getChildren())
            if (dynamic_cast<DialogLayer*>(child)) return true;
        return false;
    }
    // Touches aimed at the screen underneath, each of which would change its selection: its
    // left arrow, a left swipe across its strip. Returns whether the selection stayed.
    bool touchesUnderneathIgnored() {
        const int before = pass->getPassIndex();
        tap(50, 300);
        const bool arrowIgnored = pass->getPassIndex() == before;
        pass->setPassIndex(before);
        drag(300, 200, 180, 200);
        return arrowIgnored && pass->getPassIndex() == before;
    }

    PassLayer* pass = nullptr;
    static constexpr float kOkX = 340, kCancelX = 140, kButtonsY = 250;
};

TEST_F(DialogTest, QuestionSwallowsTouchesAndPressesOnlyFromItsButtons) {
    launchToMainMenu();
    openOverStageSelection<ReturnDlg>();
    ASSERT_EQ(pass->getPassIndex(), 1);
    EXPECT_TRUE(touchesUnderneathIgnored()) << "nothing under the dialog reacts";

    // Begun between the buttons, released on confirm: not a press.
    drag(240, kButtonsY, kOkX, kButtonsY);
    EXPECT_EQ(currentScene(), SCENE_PASS);
    EXPECT_TRUE(dialogShown());

    tap(kCancelX, kButtonsY);
    frames(1);
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(currentScene(), SCENE_PASS);
    EXPECT_FALSE(touchesUnderneathIgnored()) << "the screen takes touches again";
}

TEST_F(DialogTest, ConfirmReturnsToTheMainMenu) {
    launchToMainMenu();
    openOverStageSelection<ReturnDlg>();
    tap(kOkX, kButtonsY);
    frames(1);
    EXPECT_EQ(currentScene(), SCENE_MAIN_MENU);
}

TEST_F(DialogTest, DialogWithoutButtonsHasNoMenuAndStillSwallows) {
    launchToMainMenu();
    DialogLayer* dialog = openOverStageSelection<DialogLayer>();
    EXPECT_EQ(dialog->getMenu(), nullptr);
    EXPECT_TRUE(touchesUnderneathIgnored());
    dialog->removeFromParent();
    frames(1);
    EXPECT_FALSE(touchesUnderneathIgnored()) << "removed by its owner";
}

}  // namespace
