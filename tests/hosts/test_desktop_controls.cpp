// The desktop controls beyond the pointer: keys and game controllers as the fingers a
// player would use (steering drags, taps on the battle's buttons), the recorder that writes
// all input as a replay script, and the remembered window size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/game/constants/Language.h"
#include "hosts/desktop/DesktopInput.h"
#include "hosts/desktop/InputRecorder.h"
#include "hosts/desktop/WindowMemory.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

namespace {

// Keys are kept in the same form as touches, with id -1 and a zero point, so one list shows the
// order of both.
struct Event {
    std::string what;
    int id;
    s2d::Vec2 at;
};

// Keeps what reaches the game, with exact points.
struct ControlsSink : InputSink {
    std::vector<Event> events;
    void touchBegan(int id, const s2d::Vec2& p) override { events.push_back({"began", id, p}); }
    void touchMoved(int id, const s2d::Vec2& p) override { events.push_back({"moved", id, p}); }
    void touchEnded(int id, const s2d::Vec2& p) override { events.push_back({"ended", id, p}); }
    void touchCancelled(int id, const s2d::Vec2& p) override {
        events.push_back({"cancelled", id, p});
    }
    void keyBack() override { events.push_back({"back", -1, {}}); }
    void keyMenu() override { events.push_back({"menu", -1, {}}); }
    void keyDirection(s2d::KeyDirection d) override {
        // Indexed by the number of the direction, so the names must stay in the order of
        // s2d::KeyDirection: left 0, right 1, up 2, down 3.
        static const char* const names[] = {"left", "right", "up", "down"};
        events.push_back({names[static_cast<int>(d)], -1, {}});
    }
    void keyConfirm() override { events.push_back({"confirm", -1, {}}); }
    // "began 1 240,640" with points rounded to whole design points.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const Event& e : events) {
            std::string l = e.what;
            // A key has id -1 and is written as its name alone, such as "back"; only touches get
            // an id and a point.
            if (e.id >= 0)
                l += " " + std::to_string(e.id) + " " + std::to_string(std::lround(e.at.x)) + "," +
                     std::to_string(std::lround(e.at.y));
            out.push_back(l);
        }
        return out;
    }
};

class ControlsTest : public ::testing::Test {
protected:
    // A 480 x 800 window showing the design area 1:1 (y flipped).
    ControlsTest()
        : input_(
              sink_, [](const s2d::Vec2& p) { return s2d::Vec2(p.x, 800 - p.y); },
              [] { return s2d::Size(480, 800); }) {
        // The lambda reads battle_ through the fixture each time it is asked, so a test can begin
        // or end a battle between two steps by setting the flag.
        input_.setBattleCheck([this] { return battle_; });
    }

    // A repeat other than 0 stands for the system repeating a held key. The result is what
    // handle() returned for the event.
    bool press(SDL_Keycode sym, bool down = true, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return input_.handle(e);
    }
    void release(SDL_Keycode sym) { press(sym, false); }
    // The pad number tells controllers apart. Tests that use a single controller leave it at 7;
    // others pass a second number to check that the state is kept for each one.
    void button(Uint8 b, bool down = true, SDL_JoystickID pad = 7) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = b;
        input_.handle(e);
    }
    void axis(Uint8 a, Sint16 value, SDL_JoystickID pad = 7) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = a;
        e.caxis.value = value;
        input_.handle(e);
    }
    // x and y are window points with y growing downwards, so a press at 200,300 is expected in the
    // sink at 200,500.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        input_.handle(e);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) input_.step();
    }

    // Both are declared before input_, which takes the sink in its constructor and asks for
    // battle_ later.
    bool battle_ = true;
    ControlsSink sink_;
    DesktopInput input_;
};

TEST_F(ControlsTest, DirectionKeysSteerAsADragOfTheirOwnFinger) {
    // A diagonal splits the speed over both axes: 7 / sqrt(2) is about 4.95 points on each, which
    // together make a way of 7 points again.
    const float diagonal = DesktopInput::kSteerSpeed / std::sqrt(2.0f);
    struct Case {
        const char* name;
        std::vector<SDL_Keycode> keys;
        s2d::Vec2 perStep;
    };
    // The last two cases press keys that overlap. Opposite keys cancel out to no direction at all,
    // and two keys for the same direction count once, so D with the right arrow stays at 7 and
    // does not become 14.
    const std::vector<Case> cases = {
        {"right arrow", {SDLK_RIGHT}, {7, 0}},
        {"left arrow", {SDLK_LEFT}, {-7, 0}},
        {"up arrow", {SDLK_UP}, {0, 7}},
        {"down arrow", {SDLK_DOWN}, {0, -7}},
        {"W and D: a diagonal at the same speed", {SDLK_w, SDLK_d}, {diagonal, diagonal}},
        {"S and A", {SDLK_s, SDLK_a}, {-diagonal, -diagonal}},
        {"A with the right arrow: no way to go", {SDLK_a, SDLK_RIGHT}, {0, 0}},
        {"D with the right arrow: not twice as fast", {SDLK_d, SDLK_RIGHT}, {7, 0}},
    };
    const s2d::Vec2 home(DesktopInput::kSteerX, DesktopInput::kSteerY);
    for (const Case& c : cases) {
        sink_.events.clear();
        for (SDL_Keycode k : c.keys) EXPECT_TRUE(press(k)) << c.name;
        // A press only notes the key as held. The finger is put down and moved by step(), which
        // ties the speed to the game's steps and not to the rate of the key events.
        EXPECT_TRUE(sink_.events.empty()) << c.name << ": nothing moves between steps";
        steps(3);
        for (SDL_Keycode k : c.keys) release(k);
        steps(1);
        // With no direction no finger goes down at all, so not even a "began" at the home point
        // may show up.
        if (c.perStep == s2d::Vec2()) {
            EXPECT_TRUE(sink_.events.empty()) << c.name;
            continue;
        }
        // The five events are one "began", three "moved" and one "ended". The first step sends
        // both the "began" at home and the first move, the next two steps one move each, and the
        // step after the release lifts the finger.
        ASSERT_EQ(sink_.events.size(), 5u) << c.name;
        EXPECT_EQ(sink_.events[0].what, "began") << c.name;
        EXPECT_EQ(sink_.events[0].at, home) << c.name;
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(sink_.events[i].what, "moved") << c.name;
            // Each move lies one step further from home: for the right arrow 7, 14 and 21 points.
            // The tolerance leaves room for the rounding of summed floats on the diagonals.
            EXPECT_NEAR(sink_.events[i].at.x, home.x + c.perStep.x * i, 1e-3) << c.name;
            EXPECT_NEAR(sink_.events[i].at.y, home.y + c.perStep.y * i, 1e-3) << c.name;
        }
        EXPECT_EQ(sink_.events[4].what, "ended") << c.name;
        EXPECT_EQ(sink_.events[4].at, sink_.events[3].at) << c.name << ": lifted where it was";
        for (const Event& e : sink_.events) EXPECT_EQ(e.id, 1) << c.name << ": 0 is the mouse's";
    }
}

TEST_F(ControlsTest, ALongSteerIsPutDownAgainAtHomeAndNeverLiftedOverTheButtons) {
    press(SDLK_DOWN);
    // At 7 points a step the finger would end 1400 points below home if it were not put down again
    // on the way.
    const int n = 200;  // 1400 points down: several times the box
    steps(n);
    release(SDLK_DOWN);
    steps(1);
    float travelled = 0;
    int putDown = 0;
    s2d::Vec2 last;
    for (const Event& e : sink_.events) {
        // This covers every kind of event, the lift included. y grows upwards here, so the lower
        // edge of the box is the smallest y the finger may reach; the special-attack and shield
        // buttons lie near the bottom, where a lift could count as a tap.
        EXPECT_GE(e.at.y, DesktopInput::kSteerY - DesktopInput::kSteerHalfHeight) << e.what;
        if (e.what == "began") {
            ++putDown;
            EXPECT_EQ(e.at, s2d::Vec2(DesktopInput::kSteerX, DesktopInput::kSteerY));
        }
        // Only the moves are summed. A "began" sets last back to home without adding anything, so
        // the jump from the box's edge to home does not count as travel. The first move has a
        // valid last too, since a "began" comes before it.
        if (e.what == "moved") travelled += last.y - e.at.y;
        last = e.at;
    }
    EXPECT_GT(putDown, 1);
    // Putting the finger down again must not cost a step's movement. If one step were used up by
    // the lift alone, the sum would be 7 points short, far beyond the tolerance.
    EXPECT_NEAR(travelled, n * DesktopInput::kSteerSpeed, 0.01)
        << "every step's movement reaches the game";
    EXPECT_EQ(sink_.events.back().what, "ended");
    EXPECT_EQ(input_.fingersDown(), 0);
}

// Each press is tried twice, first in a battle and then with battle_ off. The same controller
// button may then mean something else: B is the shield in a battle and "back" in the menus, Start
// is pause and then "confirm".
TEST_F(ControlsTest, KeysAndControllerButtonsTapTheBattleButtonsOnlyInABattle) {
    struct Case {
        const char* name;
        std::function<void()> press;
        s2d::Vec2 at;
        std::vector<std::string> outside;  // what the press is in the menus
    };
    const s2d::Vec2 special(DesktopInput::kSpecialX, DesktopInput::kSpecialY);
    const s2d::Vec2 shield(DesktopInput::kShieldX, DesktopInput::kShieldY);
    const s2d::Vec2 pause(DesktopInput::kPauseX, DesktopInput::kPauseY);
    const std::vector<Case> cases = {
        {"Q", [&] { press(SDLK_q); }, special, {}},
        {"E", [&] { press(SDLK_e); }, shield, {}},
        {"P", [&] { press(SDLK_p); }, pause, {}},
        {"controller X", [&] { button(SDL_CONTROLLER_BUTTON_X); }, special, {}},
        {"controller B", [&] { button(SDL_CONTROLLER_BUTTON_B); }, shield, {"back"}},
        {"controller Start", [&] { button(SDL_CONTROLLER_BUTTON_START); }, pause, {"confirm"}},
    };
    // Inside the rectangles the battle tests the release against.
    EXPECT_TRUE(s2d::Rect(0, 0, 100, 100).containsPoint(special));
    EXPECT_TRUE(s2d::Rect(380, 0, 100, 100).containsPoint(shield));
    // The corner is a 64-point square starting at 416,736. Its y is counted from the bottom, so
    // this is the top right of the screen.
    EXPECT_TRUE(s2d::Rect(480 - 64, 800 - 64, 64, 64).containsPoint(pause));
    for (const Case& c : cases) {
        sink_.events.clear();
        // No step is run here: "began" and "ended" must both go out while the press itself is
        // handled. The finger is 1 because 0 is kept for the mouse even when the mouse is not
        // down.
        c.press();
        EXPECT_EQ(sink_.lines(),
                  (std::vector<std::string>{"began 1 " + std::to_string(std::lround(c.at.x)) + "," +
                                                std::to_string(std::lround(c.at.y)),
                                            "ended 1 " + std::to_string(std::lround(c.at.x)) + "," +
                                                std::to_string(std::lround(c.at.y))}))
            << c.name;
        // The menus must get no touch from the same press, only the events listed in outside,
        // which for Q, E and P is nothing at all.
        battle_ = false;
        sink_.events.clear();
        c.press();
        EXPECT_EQ(sink_.lines(), c.outside) << c.name << ": only a battle has these buttons";
        // Set back so that the next case starts in a battle again.
        battle_ = true;
    }
    sink_.events.clear();
    // The repeat of 1 marks this as a held key; without that distinction, holding Q would spend
    // one charge after another.
    press(SDLK_q, true, 1);
    EXPECT_TRUE(sink_.events.empty()) << "a held key's repeats are no new taps";
}

TEST_F(ControlsTest, TapsTakeAFingerNoOneHolds) {
    // The window's y of 300 becomes 800 - 300 = 500 in design points.
    mouse(SDL_MOUSEBUTTONDOWN, 200, 300);  // finger 0
    press(SDLK_RIGHT);
    steps(1);  // the steering finger: 1
    press(SDLK_e);
    // The steering finger went down at its home 240,640 and moved 7 points right in the one step.
    // Fingers 0 and 1 are then taken, so the shield's tap gets 2; with a fixed id it would end the
    // steering or the mouse's drag.
    EXPECT_EQ(sink_.lines(),
              (std::vector<std::string>{"began 0 200,500", "began 1 240,640", "moved 1 247,640",
                                        "began 2 430,50", "ended 2 430,50"}));
    sink_.events.clear();
    // A second press without a release in between must not start finger 0 again, as the game would
    // see two beginnings and only one end.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    EXPECT_TRUE(sink_.events.empty()) << "the mouse is down already";
    // The mouse and the steering finger remain; the tap's finger was given back with its "ended".
    EXPECT_EQ(input_.fingersDown(), 2);
}

TEST_F(ControlsTest, TheStickSteersBeyondItsDeadZoneAndTheDPadLikeKeys) {
    struct Case {
        const char* name;
        std::function<void()> set, clear;
        s2d::Vec2 perStep;
    };
    // The stick's travel that is left outside the dead zone. The speed is measured over this part,
    // so it grows from zero at the zone's edge and does not jump. For 12383 beyond the edge it is
    // 12383 / 24767, about half, which gives close to 3.5 points a step.
    const float beyond = static_cast<float>(32767 - DesktopInput::kStickDeadZone);
    const std::vector<Case> cases = {
        {"stick within its dead zone",
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 8000); },
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 0); },
         {0, 0}},
        {"stick fully right",
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); },
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 0); },
         {7, 0}},
        {"stick fully left",
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); },
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 0); },
         {-7, 0}},
        {"stick half way up (its y grows downwards)",
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTY, -(8000 + 12383)); },
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTY, 0); },
         {0, 7 * 12383 / beyond}},
        {"right stick: not for steering",
         [&] { axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767); },
         [&] { axis(SDL_CONTROLLER_AXIS_RIGHTX, 0); },
         {0, 0}},
        {"d-pad down",
         [&] { button(SDL_CONTROLLER_BUTTON_DPAD_DOWN); },
         [&] { button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false); },
         {0, -7}},
        {"two controllers' d-pads: not twice as fast",
         [&] {
             // Both controllers hold left at once. The result stays at 7 points a step, and after
             // both have let go nothing may be left over from either.
             button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, 7);
             button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, 8);
         },
         [&] {
             button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, 7);
             button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, 8);
         },
         {-7, 0}},
    };
    for (const Case& c : cases) {
        c.set();
        // steering() is the direction as a share of the full speed, so it is multiplied by
        // kSteerSpeed to compare it with points. It is read without running a step, which means no
        // finger is involved in this test.
        EXPECT_NEAR(input_.steering().x * DesktopInput::kSteerSpeed, c.perStep.x, 1e-3) << c.name;
        EXPECT_NEAR(input_.steering().y * DesktopInput::kSteerSpeed, c.perStep.y, 1e-3) << c.name;
        c.clear();
        // Compared exactly and not within a tolerance: a tiny remainder would still count as
        // steering and keep a finger down.
        EXPECT_EQ(input_.steering(), s2d::Vec2()) << c.name << ": let go";
    }
    // A controller pulled out lets go of what it held.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767, 9);
    // No event with the stick back at its centre follows when a controller is unplugged. Without
    // this removal the last value would stay and the plane would go on moving right.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 9;
    input_.handle(removed);
    EXPECT_EQ(input_.steering(), s2d::Vec2());
}

TEST_F(ControlsTest, ControllerBackIsTheBackKeyEverywhere) {
    battle_ = false;
    // Press and release of the controller's button give one "back" together, and the Escape key
    // gives the second; the release adds none.
    button(SDL_CONTROLLER_BUTTON_BACK);
    button(SDL_CONTROLLER_BUTTON_BACK, false);
    press(SDLK_ESCAPE);
    EXPECT_EQ(sink_.lines(), (std::vector<std::string>{"back", "back"}));
}

TEST_F(ControlsTest, InTheMenusTheDPadAndStickMoveTheFocusAndRepeatWhileHeld) {
    battle_ = false;
    // The first wait is counted from the step that sent the direction at once, the second from
    // each repeat.
    const int first = DesktopInput::kMenuFirstRepeatSteps, then = DesktopInput::kMenuRepeatSteps;
    struct Case {
        const char* name;
        std::function<void()> hold, letGo;
        const char* way;  // null: no way
    };
    const std::vector<Case> cases = {
        {"d-pad up", [&] { button(SDL_CONTROLLER_BUTTON_DPAD_UP); },
         [&] { button(SDL_CONTROLLER_BUTTON_DPAD_UP, false); }, "up"},
        {"d-pad right", [&] { button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); },
         [&] { button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); }, "right"},
        {"stick down (its y grows downwards)", [&] { axis(SDL_CONTROLLER_AXIS_LEFTY, 32767); },
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTY, 0); }, "down"},
        {"stick mostly left, a little up",
         [&] {
             // Both axes are pushed far, but the focus can go only one way at a time, so the axis
             // with the larger push wins: 30000 to the left against 26000 up.
             axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
             axis(SDL_CONTROLLER_AXIS_LEFTY, -26000);
         },
         [&] {
             axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
             axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
         },
         "left"},
        {"stick pushed only a little", [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 12000); },
         [&] { axis(SDL_CONTROLLER_AXIS_LEFTX, 0); }, nullptr},
    };
    // One timeline for all cases: the direction goes out in the first step, again after
    // kMenuFirstRepeatSteps more, and then after kMenuRepeatSteps. The case without a way expects
    // an empty list throughout, although its 12000 would be enough to steer in a battle.
    for (const Case& c : cases) {
        sink_.events.clear();
        c.hold();
        steps(1);
        std::vector<std::string> expected;
        if (c.way) expected.push_back(c.way);
        EXPECT_EQ(sink_.lines(), expected) << c.name << ": at once";
        // Stops one step short of the first repeat, so together with the single step below it pins
        // the wait to the exact step.
        steps(first - 1);
        EXPECT_EQ(sink_.lines(), expected) << c.name << ": no repeat yet";
        steps(1);
        if (c.way) expected.push_back(c.way);
        EXPECT_EQ(sink_.lines(), expected) << c.name << ": the first repeat";
        steps(then);
        if (c.way) expected.push_back(c.way);
        EXPECT_EQ(sink_.lines(), expected) << c.name << ": then faster";
        c.letGo();
        // Twice the longest wait, so a repeat that was still running would show up.
        steps(first * 2);
        EXPECT_EQ(sink_.lines(), expected) << c.name << ": let go, nothing more";
        EXPECT_EQ(input_.fingersDown(), 0) << c.name << ": no steering finger in the menus";
    }
    sink_.events.clear();
    button(SDL_CONTROLLER_BUTTON_A);
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(sink_.lines(), (std::vector<std::string>{"confirm", "back"}));
}

TEST_F(ControlsTest, LosingTheFocusCancelsTheSteeringAndForgetsWhatWasHeld) {
    press(SDLK_LEFT);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    steps(2);
    input_.cancelAll();
    // Left and down together move the finger about 4.95 points on each axis in a step. Two steps
    // make 9.9, so it stands at about 230.1,630.1, which is rounded to 230,630. The stick's
    // positive y means down and thus a smaller design y.
    EXPECT_EQ(sink_.lines().back(), "cancelled 1 230,630");  // two diagonal steps
    sink_.events.clear();
    // cancelAll() must clear the held key and the stick as well as the finger; otherwise the next
    // step would put a new finger down.
    steps(3);
    EXPECT_TRUE(sink_.events.empty()) << "the key's release was never seen: it is not held";
    EXPECT_EQ(input_.fingersDown(), 0);

    // Steering outside a battle does nothing, and a battle's end lifts the finger.
    press(SDLK_UP);
    steps(1);
    // The key is still held when the battle ends. The next step lifts the finger at its last
    // point, so the game is not left with a touch that has no end, and the held key does not turn
    // into a menu direction.
    battle_ = false;
    steps(1);
    EXPECT_EQ(sink_.lines(),
              (std::vector<std::string>{"began 1 240,640", "moved 1 240,647", "ended 1 240,647"}));
}

// --- the recorder ---

std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> out;
    std::string text = testsupport::readFile(path), line;
    // A line counts only once its line break is read. Text after the last break is dropped, so
    // comparing the lines also checks that the recorder closes each one.
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return out;
}

TEST(InputRecorder, WritesEverythingAsADriverScriptAndPassesItOn) {
    testsupport::TempDir dir;
    s2d::Settings& settings = s2d::Settings::instance();
    // The settings are a single shared object, so it is pointed at a file in the temporary folder
    // before values are written to it.
    settings.open(dir.file("settings.xml"));
    settings.setBool("audio_on", false);
    settings.setInt("diamond_count", -12);
    // A text setting has no "set" command in the expected script. The recorder names it in a
    // comment line and leaves it out, while "language" gets a command of its own.
    settings.setString("player_name", "ace");
    settings.setString("language", "en");  // chosen by the player: replayed as a choice
    Language::instance().setSystemLanguage("en_GB.UTF-8");
    ControlsSink next;
    {
        // The recorder lives only inside this block, so it is gone before the file is read back
        // below.
        InputRecorder rec(next, dir.file("replay.txt"));
        ASSERT_TRUE(rec.isRecording());
        rec.begin(42, false);
        // Steps are counted and written as one line when something else has to be written: these
        // two become "frames 2". Writing the count ahead of the event keeps the touch at the right
        // step in the replay.
        rec.stepped();
        rec.stepped();
        rec.touchBegan(0, {1.5f, 2.25f});
        // Nine significant digits are enough to get any float back exactly. One third is therefore
        // written as 0.333333343, and the replay works with the very same points.
        rec.touchMoved(0, {1.0f / 3.0f, 799.9f});
        rec.stepped();
        rec.touchBegan(3, {50, 50});
        rec.touchEnded(3, {50, 50});
        rec.touchBegan(12, {9, 9});  // beyond the driver's fingers: passed on, not written
        rec.touchCancelled(0, {4, 5});
        rec.keyBack();
        rec.keyDirection(s2d::KeyDirection::Left);
        rec.keyDirection(s2d::KeyDirection::Down);
        rec.keyConfirm();
        rec.focusLost();
        rec.stepped();
        rec.background();
        rec.foreground();
        rec.keyMenu();
        // This becomes a setting in the script and sends nothing to the next sink, so it is not
        // part of the event count below.
        rec.fullScreenChanged(true);
        rec.stepped();
        rec.checkpoint("00000000000000aa");
        rec.stepped();
        rec.finish("0123456789abcdef");
        // The closing hash belongs to the state at the end. A step or key written after it would
        // make the script go beyond what was checked, yet the key still reaches the game.
        rec.stepped();  // after the end: nothing more
        rec.keyBack();
    }
    std::vector<std::string> lines = fileLines(dir.file("replay.txt"));
    ASSERT_FALSE(lines.empty());
    // rfind() from position 0 can only match at the very start, which makes this a "starts with"
    // check. The heading is then removed so that the rest can be compared as a whole.
    EXPECT_EQ(lines[0].rfind("# recorded by the desktop host", 0), 0u);
    lines.erase(lines.begin());
    // The starting state comes first, then the input in the order it arrived. Finger 0 is written
    // without an id, as in "touch down 1.5 2.25", while others add theirs at the end, as in "touch
    // down 50 50 3".
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "seed 42",
                         "host music 0",
                         "host language en_GB.UTF-8",
                         "set audio_on false",
                         "set diamond_count -12",
                         "language en",
                         "# not replayable, left out: the setting player_name",
                         "frames 2",
                         "touch down 1.5 2.25",
                         "touch move 0.333333343 799.900024",
                         "frames 1",
                         "touch down 50 50 3",
                         "touch up 50 50 3",
                         "touch cancel 4 5",
                         "key back",
                         "key left",
                         "key down",
                         "key confirm",
                         "unfocus",
                         "frames 1",
                         "background",
                         "foreground",
                         "key menu",
                         "set full_screen true",
                         "frames 1",
                         "hash 00000000000000aa",
                         "frames 1",
                         "hash 0123456789abcdef",
                     }));
    EXPECT_EQ(std::strtof("0.333333343", nullptr), 1.0f / 3.0f) << "points read back exactly";
    EXPECT_EQ(std::strtof("799.900024", nullptr), 799.9f);
    // Six touch events, finger 12 among them, and six keys, including the "back" sent after
    // finish(). Steps, focus, background and full screen are not passed to the sink.
    EXPECT_EQ(next.events.size(), 12u) << "every event reaches the game, the recorded or not";
    // The language object is shared by the whole program, so the system language set above must
    // not reach later tests.
    Language::instance().reset();
}

TEST(InputRecorder, AnEndedGameClosesWithoutAHashAndAnUnwritableFileOnlyPassesInputOn) {
    testsupport::TempDir dir;
    ControlsSink next;
    {
        InputRecorder rec(next, dir.file("replay.txt"));
        rec.stepped();
        rec.finish("");
    }
    std::vector<std::string> lines = fileLines(dir.file("replay.txt"));
    // The heading, the one step and a closing comment line. The step is still written although no
    // input followed it, because finish() writes the pending count.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "frames 1");
    EXPECT_EQ(lines[2].rfind("#", 0), 0u) << "nothing left to check";

    // The folder does not exist, so the file cannot be opened. The calls below must do without a
    // file and still hand the key to the next sink.
    InputRecorder nowhere(next, dir.file("no/such/folder/replay.txt"));
    EXPECT_FALSE(nowhere.isRecording());
    nowhere.begin(1, true);
    nowhere.keyBack();
    EXPECT_EQ(next.events.back().what, "back");
}

// --- the window size ---

TEST(WindowMemory, KeepsTheSizeBesideTheSettingsAndRefusesNonsense) {
    testsupport::TempDir dir;
    // The name is made from the settings file's own name with its ending replaced. Only the text
    // of the path is needed, so the folder does not have to exist.
    EXPECT_EQ(WindowMemory::forSettings("/a/b/settings.xml").path(), "/a/b/settings.window.txt");
    WindowMemory memory = WindowMemory::forSettings(dir.file("new/settings.xml"));
    int w = 1, h = 2;
    EXPECT_FALSE(memory.load(w, h)) << "nothing kept yet";
    ASSERT_TRUE(memory.save(600, 1000)) << "the folder is made";
    ASSERT_TRUE(memory.load(w, h));
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 1000);

    // Exactly two whole numbers within the allowed range are accepted. The list has a missing
    // number, text, zero, a negative, a third value, a size too large and a fraction.
    for (const char* bad :
         {"", "640", "640 x", "0 800", "-5 10", "640 800 1", "99999 10", "640.5 800", "abc def"}) {
        ASSERT_TRUE(dir.write("bad/window.txt", bad));
        WindowMemory broken(dir.file("bad/window.txt"));
        // 7 and 8 stand for the caller's defaults. A refused file must leave both alone, also when
        // its first number was fine, as in "640 x".
        int bw = 7, bh = 8;
        EXPECT_FALSE(broken.load(bw, bh)) << "'" << bad << "'";
        EXPECT_EQ(bw, 7) << bad;
        EXPECT_EQ(bh, 8) << bad;
    }
    // Any white space may surround or part the numbers, a line break included.
    ASSERT_TRUE(dir.write("ok/window.txt", "  320\n540 \n"));
    EXPECT_TRUE(WindowMemory(dir.file("ok/window.txt")).load(w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 540);
}

TEST(WindowMemory, EachSettingsFileKeepsItsOwnSize) {
    testsupport::TempDir dir;
    // Two players' files in one folder: sizes of their own.
    WindowMemory first = WindowMemory::forSettings(dir.file("shared/first.xml"));
    // Only the file name differs from the first one. A name taken from the folder alone would let
    // the second save overwrite the first player's size.
    WindowMemory second = WindowMemory::forSettings(dir.file("shared/second.xml"));
    ASSERT_TRUE(first.save(400, 700));
    ASSERT_TRUE(second.save(300, 500));
    int w = 0, h = 0;
    ASSERT_TRUE(first.load(w, h));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 700);
    ASSERT_TRUE(second.load(w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 500);
    EXPECT_FALSE(WindowMemory::forSettings(dir.file("shared/third.xml")).load(w, h))
        << "a new settings file starts at the default size";

    // The folder's shared window.txt of earlier versions still opens the usual settings
    // file's window, until that file keeps a size of its own; other files never read it.
    ASSERT_TRUE(dir.write("old/window.txt", "350 580"));
    WindowMemory usual = WindowMemory::forSettings(dir.file("old/settings.xml"));
    // There is no settings.window.txt in this folder yet, so the size comes from the shared file.
    // The same folder gives other.xml nothing.
    ASSERT_TRUE(usual.load(w, h));
    EXPECT_EQ(w, 350);
    EXPECT_EQ(h, 580);
    EXPECT_FALSE(WindowMemory::forSettings(dir.file("old/other.xml")).load(w, h));
    // The save goes to the settings file's own window file, and the load that follows must prefer
    // it to the older 350 x 580.
    ASSERT_TRUE(usual.save(420, 700));
    ASSERT_TRUE(usual.load(w, h));
    EXPECT_EQ(w, 420);
    EXPECT_EQ(testsupport::readFile(dir.file("old/window.txt")), "350 580") << "left as it was";
}

}  // namespace
