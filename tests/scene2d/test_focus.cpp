// The keyboard focus: which items it can take, where the direction keys move it, what confirm
// and back press, focus scopes over a screen, showing and hiding, the key pad delegates'
// share of the keys, and the frame drawn around it.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene2d/nodes/Layer.h"
#include "scene2d/nodes/Menu.h"
#include "scene2d/nodes/MenuItem.h"
#include "scene2d/runtime/FocusNavigator.h"
#include "scene2d/runtime/KeypadDispatcher.h"
#include "scene2d/runtime/TouchDispatcher.h"
#include "test_node_fixture.h"

namespace {

using s2d::KeyDirection;

// A key pad delegate layer that records what it was given.
class KeyLayer : public s2d::Layer {
public:
    S2D_CREATE_FUNC(KeyLayer)
    bool init() override {
        if (!s2d::Layer::init()) return false;
        // Without this the layer is not given any keys and `said` would stay empty.
        setKeypadEnabled(true);
        return true;
    }
    void keyBackClicked() override { said += "B"; }
    // Records the key even when it does not take it. Returning true takes the key, and the focus
    // then stays where it is.
    bool keyDirectionClicked(KeyDirection d) override {
        said += "D";
        return takeLeftRight && (d == KeyDirection::Left || d == KeyDirection::Right);
    }
    void keyConfirmClicked() override { said += "C"; }
    std::string said;
    bool takeLeftRight = false;
};

// Builds small screens of named buttons and drives them through the key pad dispatcher, as real
// keys would. Tests read the result from `pressed`, which grows with each press in order, and from
// focusedName().
class FocusTest : public s2dtest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // Frame and design size are equal, so the positions in these tests are screen positions
        // without scaling, and an x beyond 480 is off the screen.
        director()->setFrameSize(s2d::Size(480, 800));
        director()->setDesignResolutionSize(480, 800, s2d::ResolutionPolicy::ShowAll);
        scene = runScene();
    }

    // A 60 x 40 button centred at (x, y) in a menu of its own under `parent`; pressing it
    // appends `name` to `pressed`.
    s2d::MenuItem* button(s2d::Node* parent, const std::string& name, float x, float y) {
        s2d::MenuItem* item = s2d::MenuItem::create([this, name](s2d::Ref*) { pressed += name; });
        item->setContentSize(s2d::Size(60, 40));
        item->setAnchorPoint(s2d::Vec2(0.5f, 0.5f));
        item->setPosition(x, y);
        // A menu for each button lets a test hide, disable or move one button through its parent
        // without touching the others. With the menu at (0, 0) the item's position is also its
        // position in `parent`.
        s2d::Menu* menu = s2d::Menu::create(item);
        menu->setPosition(0, 0);
        parent->addChild(menu);
        names[item] = name;
        return item;
    }
    // Gives "-" when no item has the focus or the item was not made by button(). It does not tell
    // whether the focus is shown; tests ask isShown() for that.
    std::string focusedName() {
        const s2d::MenuItem* item = focus().focusedItem();
        auto it = names.find(item);
        return item && it != names.end() ? it->second : std::string("-");
    }
    static s2d::KeypadDispatcher* keys() { return director()->getKeypadDispatcher(); }
    static s2d::FocusNavigator& focus() { return keys()->focus(); }
    // A tap in the corner, at x = 1, left of every button these tests place on the screen: it
    // hides the focus and presses nothing.
    static void touch() {
        director()->getTouchDispatcher()->touchBegan(0, s2d::Vec2(1, 1));
        director()->getTouchDispatcher()->touchEnded(0, s2d::Vec2(1, 1));
    }
    // The main menu's shape: three in a row, two columns of two at the bottom corners.
    void mainMenuShape() {
        // The rows and columns are deliberately not quite aligned (75 against 70, 405 against
        // 410), so moving down has to accept an item slightly to the side.
        button(scene, "upgrade", 75, 250);
        button(scene, "stage", 240, 250)->setPreferredFocus(true);
        button(scene, "boss", 405, 250);
        button(scene, "options", 70, 110);
        button(scene, "help", 70, 50);
        button(scene, "music", 410, 110);
        button(scene, "quit", 410, 50)->setBackItem(true);
    }

    s2d::Scene* scene = nullptr;
    std::string pressed;
    std::map<const s2d::MenuItem*, std::string> names;
};

TEST_F(FocusTest, DirectionKeysMoveToTheNearestItemThatWay) {
    mainMenuShape();
    struct Case {
        std::vector<KeyDirection> keys;
        const char* expected;
    };
    using K = KeyDirection;
    // The fourth-last kind of path, Right, Down, Down, Left, goes boss, music, quit and then
    // across the whole screen to help, since nothing nearer lies that way. Left, Down, Down, Up,
    // Up goes down to help and back up the same column to upgrade.
    const std::vector<Case> cases = {
        {{}, "stage"},  // shown by the first key, on the preferred item
        {{K::Right}, "boss"},
        {{K::Left}, "upgrade"},
        {{K::Left, K::Left}, "upgrade"},  // nothing further: it stays
        {{K::Up}, "stage"},
        {{K::Left, K::Down}, "options"},
        {{K::Left, K::Down, K::Down}, "help"},
        {{K::Right, K::Down}, "music"},
        {{K::Right, K::Down, K::Down, K::Left}, "help"},
        {{K::Right, K::Right}, "boss"},  // the music switch is below, not to the right
        {{K::Left, K::Down, K::Down, K::Up, K::Up}, "upgrade"},
    };
    // Each row begins with a hidden focus, so the extra Down is used up by showing it on "stage"
    // and does not move it. Without these two steps a row would start where the one before it
    // ended.
    for (const Case& c : cases) {
        touch();                        // hidden again
        keys()->keyDirection(K::Down);  // only shows it
        for (K k : c.keys) keys()->keyDirection(k);
        EXPECT_EQ(focusedName(), c.expected) << c.keys.size() << " keys";
        EXPECT_TRUE(focus().isShown());
    }
}

TEST_F(FocusTest, ConfirmPressesTheShownItemOrElseThePreferredOne) {
    mainMenuShape();
    keys()->keyConfirm();
    EXPECT_EQ(pressed, "stage") << "nothing shown: the screen's preferred button";
    EXPECT_TRUE(focus().isShown()) << "a key shows the focus";
    keys()->keyDirection(KeyDirection::Right);
    keys()->keyConfirm();
    EXPECT_EQ(pressed, "stageboss");
    touch();
    EXPECT_FALSE(focus().isShown()) << "a finger hides it";
    // The hidden focus was last on boss, yet confirm goes to the preferred button: the old place
    // is not used once it is out of sight.
    keys()->keyConfirm();
    EXPECT_EQ(pressed, "stagebossstage") << "what is not shown is not pressed";
}

// Each row spoils a fresh button in one way and expects `plain` to be the one candidate left. The
// state of the menu counts as much as that of the item.
TEST_F(FocusTest, OnlyItemsThatCouldBePressedTakeTheFocus) {
    s2d::MenuItem* plain = button(scene, "plain", 100, 100);
    struct Case {
        const char* name;
        std::function<void(s2d::MenuItem*)> spoil;
    };
    const std::vector<Case> cases = {
        {"hidden", [](s2d::MenuItem* i) { i->setVisible(false); }},
        {"in a hidden menu", [](s2d::MenuItem* i) { i->getParent()->setVisible(false); }},
        {"disabled", [](s2d::MenuItem* i) { i->setEnabled(false); }},
        {"in a disabled menu",
         [](s2d::MenuItem* i) { static_cast<s2d::Menu*>(i->getParent())->setEnabled(false); }},
        {"not focusable", [](s2d::MenuItem* i) { i->setFocusable(false); }},
        {"parked off the screen", [](s2d::MenuItem* i) { i->setPosition(720, 410); }},
    };
    for (const Case& c : cases) {
        s2d::MenuItem* item = button(scene, c.name, 300, 300);
        c.spoil(item);
        std::vector<s2d::MenuItem*> items = focus().candidates();
        EXPECT_EQ(items, std::vector<s2d::MenuItem*>{plain}) << c.name;
        // Removes the button's whole menu, so the next row starts with `plain` alone again.
        item->getParent()->removeFromParent();
    }
}

TEST_F(FocusTest, AScopeOverTheScreenKeepsTheKeysAndBackPressesItsBackItem) {
    mainMenuShape();
    auto* screenKeys = KeyLayer::create();
    scene->addChild(screenKeys);
    // The first key shows the focus on stage and the second moves it to boss. Both were also
    // offered to the screen's layer, which is why its record is cleared before the dialog opens.
    keys()->keyDirection(KeyDirection::Right);
    keys()->keyDirection(KeyDirection::Right);
    ASSERT_EQ(focusedName(), "boss");
    screenKeys->said.clear();

    auto* dialog = KeyLayer::create();
    dialog->setFocusScope(true);
    scene->addChild(dialog, 100);
    button(dialog, "ok", 340, 250)->setPreferredFocus(true);
    button(dialog, "cancel", 140, 250)->setBackItem(true);
    EXPECT_EQ(focus().candidates().size(), 2u);
    // The focus moves into the new scope during a step, without a key; candidates() above already
    // answers for the dialog before that.
    steps(1);
    EXPECT_EQ(focusedName(), "ok") << "the dialog's preferred button, at once";

    keys()->keyDirection(KeyDirection::Left);
    EXPECT_EQ(focusedName(), "cancel");
    keys()->keyDirection(KeyDirection::Right);
    keys()->keyDirection(KeyDirection::Right);  // the screen's boss button is not that way now
    EXPECT_EQ(focusedName(), "ok");
    // Three direction keys were sent since the dialog opened, and each was offered to its layer
    // first, even the last one, which had nowhere to go.
    EXPECT_EQ(dialog->said, "DDD");
    EXPECT_EQ(screenKeys->said, "") << "only the delegates inside the scope";

    keys()->keyBack();
    EXPECT_EQ(pressed, "cancel");
    EXPECT_EQ(screenKeys->said, "") << "a back item took the back key";

    dialog->removeFromParent();
    // The step after the dialog has gone brings the focus back to the screen. It lands on stage,
    // not on boss where it was before, so the old place is not remembered.
    steps(1);
    EXPECT_EQ(focusedName(), "stage") << "a new look at the screen: its preferred button";
    keys()->keyBack();
    EXPECT_EQ(pressed, "cancelquit");
}

// The banner is a scope without any button, so there is nothing to press for either key. The two
// keys then differ: back goes to both layers, confirm to the banner's alone.
TEST_F(FocusTest, BackWithoutABackItemAndConfirmWithoutItemsGoToTheDelegates) {
    auto* screenKeys = KeyLayer::create();
    scene->addChild(screenKeys);
    auto* banner = KeyLayer::create();
    banner->setFocusScope(true);
    scene->addChild(banner);
    keys()->keyBack();
    keys()->keyConfirm();
    EXPECT_EQ(screenKeys->said, "B") << "the back key still reaches every delegate";
    EXPECT_EQ(banner->said, "BC") << "confirm only inside the scope";
}

TEST_F(FocusTest, AScreenThatTakesADirectionKeepsTheFocus) {
    auto* screenKeys = KeyLayer::create();
    screenKeys->takeLeftRight = true;
    scene->addChild(screenKeys);
    button(scene, "back", 130, 60);
    button(scene, "start", 350, 60)->setPreferredFocus(true);
    // Even without moving anything, this first Left brings up the focus on start. The second is
    // taken by the layer and leaves it there; the third, no longer taken, moves it to back.
    keys()->keyDirection(KeyDirection::Left);
    EXPECT_TRUE(focus().isShown()) << "a key the screen took shows the focus too";
    keys()->keyDirection(KeyDirection::Left);
    EXPECT_EQ(focusedName(), "start");
    screenKeys->takeLeftRight = false;
    keys()->keyDirection(KeyDirection::Left);
    EXPECT_EQ(focusedName(), "back");
}

TEST_F(FocusTest, AnItemThatGoesAwayHandsTheFocusToTheNearestOne) {
    button(scene, "continue", 240, 510)->setPreferredFocus(true);
    s2d::MenuItem* soundOff = button(scene, "sound off", 240, 410);
    s2d::MenuItem* soundOn = button(scene, "sound on", 720, 410);  // parked
    button(scene, "main menu", 240, 310);
    // The first Down shows the focus on continue at 510, the second takes it to 410. The parked
    // button at x = 720 is off the screen and plays no part yet.
    keys()->keyDirection(KeyDirection::Down);
    keys()->keyDirection(KeyDirection::Down);
    ASSERT_EQ(focusedName(), "sound off");
    // An item's place is its own plus its menu's: 240 + 480 = 720 is off the screen and 720 - 480
    // = 240 is back on it. The new button thus stands exactly where the lost one was, nearer than
    // the two 100 away.
    soundOff->getParent()->setPositionX(480);
    soundOn->getParent()->setPositionX(-480);  // the two switch places
    steps(1);
    EXPECT_EQ(focusedName(), "sound on");
}

TEST_F(FocusTest, FocusCallbackRunsWhenTheFocusComes) {
    std::vector<std::string> seen;
    s2d::MenuItem* a = button(scene, "a", 100, 400);
    s2d::MenuItem* b = button(scene, "b", 300, 400);
    a->setFocusCallback([&](s2d::MenuItem*) { seen.push_back("a"); });
    b->setFocusCallback([&](s2d::MenuItem*) { seen.push_back("b"); });
    // No button is preferred here. The first key shows the focus on a, which counts as the focus
    // coming; the second moves it to b; the third finds nothing further right. Neither that key
    // nor the two steps may run a callback again.
    keys()->keyDirection(KeyDirection::Right);
    keys()->keyDirection(KeyDirection::Right);
    keys()->keyDirection(KeyDirection::Right);
    steps(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    // Setting the focus from code runs the callback at once, without a key or a step.
    focus().setFocus(a);
    EXPECT_EQ(seen.back(), "a");
}

TEST_F(FocusTest, AScreenWithNothingToFocusHidesItAndAButtonComingBackIsNotFramedUnasked) {
    s2d::MenuItem* go = button(scene, "go", 240, 400);
    keys()->keyDirection(KeyDirection::Up);
    ASSERT_TRUE(focus().isShown());
    go->getParent()->setVisible(false);  // the battle's field: nothing to press
    // Hiding the menu alone does not change the focus; the step is where the lost item is noticed
    // and the focus hidden.
    steps(1);
    EXPECT_FALSE(focus().isShown()) << "nothing to focus: hidden";
    go->getParent()->setVisible(true);
    steps(1);
    EXPECT_FALSE(focus().isShown()) << "until the next key";
    keys()->keyDirection(KeyDirection::Up);
    EXPECT_TRUE(focus().isShown());
    EXPECT_EQ(focusedName(), "go");
}

TEST_F(FocusTest, NoKeyActsWhileTheScreenChanges) {
    button(scene, "go", 240, 400);
    // No step follows, so the keys arrive while the replacement is still pending. During that time
    // there is no scope, and the old screen's button must not be pressed.
    director()->replaceScene(s2d::Scene::create());
    keys()->keyConfirm();
    keys()->keyDirection(KeyDirection::Up);
    EXPECT_EQ(pressed, "");
    EXPECT_EQ(focus().scope(), nullptr);
}

TEST_F(FocusTest, TheShownFocusIsFramedOverTheScreen) {
    button(scene, "a", 100, 400);
    // The buttons draw nothing themselves, as the first render confirms, so whatever is recorded
    // after the key belongs to the focus frame.
    s2dtest::RecordingRenderer renderer;
    director()->render(renderer);
    EXPECT_TRUE(renderer.calls.empty()) << "hidden: nothing drawn";
    keys()->keyDirection(KeyDirection::Up);
    director()->render(renderer);
    ASSERT_FALSE(renderer.calls.empty());
    // Start values far beyond any real position, so the first vertex replaces them all and the
    // four end up as the box around everything drawn.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const s2dtest::DrawCall& call : renderer.calls)
        for (const s2d::Vertex& v : call.vertices) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            bottom = std::min(bottom, v.y);
            top = std::max(top, v.y);
        }
    // Around the 60 x 40 box centred at (100, 400), standing off it.
    EXPECT_LT(left, 70);
    // The button spans 70 to 130 across and 380 to 420 up. The frame must lie outside all four
    // edges, and the two checks at the end keep it less than 20 away on the left and at the top.
    EXPECT_GT(right, 130);
    EXPECT_LT(bottom, 380);
    EXPECT_GT(top, 420);
    EXPECT_GT(left, 50);
    EXPECT_LT(top, 440);
}

}  // namespace
