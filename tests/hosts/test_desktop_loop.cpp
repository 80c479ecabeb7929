// The desktop host's parts that need no window: the command line, the fixed-step clock
// and the translation of SDL input into fingers and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/DesktopInput.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/FixedStepClock.h"

namespace {

// Runs the parser as main() would. The program's name goes in front, since argument 0 is not an
// option. The result is returned even when parsing failed; a caller who wants to know passes ok
// and err, which may both be null.
DesktopOptions parse(std::vector<std::string> args, bool* ok = nullptr,
                     std::string* err = nullptr) {
    args.insert(args.begin(), "velkarion");
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change from here until
    // parse() has returned.
    for (auto& a : args) argv.push_back(a.data());
    DesktopOptions o;
    std::string error;
    bool good = o.parse(static_cast<int>(argv.size()), argv.data(), error);
    if (ok) *ok = good;
    if (err) *err = error;
    return o;
}

TEST(DesktopOptions, ReadsEveryOption) {
    bool ok = false;
    DesktopOptions o =
        parse({"--resources", "/r", "--settings", "/s.xml", "--sound", "off", "--seed", "42",
               "--screenshot", "/tmp/x.png", "--frames", "30", "--window", "640x360", "--record",
               "/tmp/in.txt", "--status=st.json", "--verbose", "--version"},
              &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.settings, "/s.xml");
    EXPECT_FALSE(o.sound);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.screenshot, "/tmp/x.png");
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.windowWidth, 640);
    EXPECT_EQ(o.windowHeight, 360);
    EXPECT_EQ(o.record, "/tmp/in.txt");
    EXPECT_EQ(o.status, "st.json");
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.version);
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(parse({"--sound", "on", "--help"}, &ok).help);
    EXPECT_TRUE(parse({"-h"}, &ok).help);
    EXPECT_EQ(parse({"--seed=7"}, &ok).seed, 7u) << "--name=value reads as --name value";

    // Without arguments parsing succeeds and the defaults stay: sound on, no seed, and a width of
    // 0 because no window size was asked for.
    DesktopOptions d = parse({}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(d.sound);
    EXPECT_FALSE(d.hasSeed);
    EXPECT_TRUE(d.resources.empty());
    EXPECT_EQ(d.windowWidth, 0);
}

TEST(DesktopOptions, RejectsMalformedValues) {
    // Besides bad numbers, the list has options whose value is missing at the end of the line, a
    // switch that was given a value, misspelt names and a word that is no option.
    const std::vector<std::vector<std::string>> bad = {
        {"--sound", "maybe"},
        {"--seed", "-3"},
        {"--seed", "12abc"},
        {"--frames", "x"},
        {"--window", "640"},
        {"--window", "0x100"},
        {"--window", "axb"},
        {"--resources"},
        {"--frames"},
        {"--window", "20000x5"},
        {"--settings", ""},
        {"--seed="},
        {"--verbose=yes"},
        {"--unknown"},
        {"--soundd", "on"},
        {"stray"},
        {"-x"},
    };
    for (const auto& args : bad) {
        // Starts as true, so the check below passes only if the parser really reported a failure.
        bool ok = true;
        std::string error;
        parse(args, &ok, &error);
        // Cuts "--seed=" down to "--seed". Without an equals sign find() gives npos and the whole
        // argument is kept. The message must contain this name so that the player can see which
        // option was wrong.
        std::string name = args[0].substr(0, args[0].find('='));
        EXPECT_FALSE(ok) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(DesktopOptions, TheUsageListsEveryOption) {
    DesktopOptions o;
    const std::string usage = o.usage();
    // The names come from the parser's own table, so an option added there is checked here without
    // a change to the test.
    for (const cli::Option& option : o.table()) {
        // A name in the table may hold several spellings parted by '|'; the first is looked up,
        // with the two spaces that begin its line in the usage.
        const std::string name =
            std::string(option.name).substr(0, std::string(option.name).find('|'));
        EXPECT_NE(usage.find("  " + name), std::string::npos) << name;
    }
}

TEST(FixedStepClock, TurnsRealTimeIntoWholeStepsWithACap) {
    struct Case {
        const char* name;
        std::vector<double> frames;  // seconds per frame
        std::vector<int> steps;      // steps due after each
    };
    const double s = 1.0 / 60.0;
    // Time that does not fill a step is carried over. After 2.5 steps two are due and half a step
    // remains, so another half gives one more. Ten seconds would be 600 steps, but only 5 are run
    // and the rest is forgotten, so the next frame is back to one.
    const Case cases[] = {
        {"one step a frame", {s, s, s}, {1, 1, 1}},
        {"sixty sixtieths", std::vector<double>(60, s), std::vector<int>(60, 1)},
        {"fast frames gather", {s / 2, s / 2, s / 3, s / 3, s / 3}, {0, 1, 0, 0, 1}},
        {"slow frame catches up", {2.5 * s, s / 2}, {2, 1}},
        {"a stall runs the cap and drops the rest", {10.0, s}, {5, 1}},
        {"negative time is ignored", {-1.0, s}, {0, 1}},
    };
    for (const Case& c : cases) {
        // A fresh clock for each case with a cap of 5 steps, so no time gathered in one case leaks
        // into the next.
        FixedStepClock clock(s, 5);
        for (size_t i = 0; i < c.frames.size(); ++i)
            ASSERT_EQ(clock.advance(c.frames[i]), c.steps[i]) << c.name << " frame " << i;
    }
    FixedStepClock clock(s, 5);
    // 0.9 and 0.5 of a step would make 1.4 and so one step due. The 0 below shows that the 0.9 was
    // dropped.
    clock.advance(0.9 * s);
    clock.reset();
    EXPECT_EQ(clock.advance(0.5 * s), 0) << "reset forgets the gathered time";
}

// Records what reaches the game.
struct RecordingSink : InputSink {
    std::vector<std::string> events;
    // Points are cut down to whole numbers, not rounded. The tests below choose input that gives
    // whole design points, so nothing is lost.
    void add(const char* what, int id, const s2d::Vec2& p) {
        events.push_back(std::string(what) + " " + std::to_string(id) + " " +
                         std::to_string(static_cast<int>(p.x)) + "," +
                         std::to_string(static_cast<int>(p.y)));
    }
    void touchBegan(int id, const s2d::Vec2& p) override { add("began", id, p); }
    void touchMoved(int id, const s2d::Vec2& p) override { add("moved", id, p); }
    void touchEnded(int id, const s2d::Vec2& p) override { add("ended", id, p); }
    void touchCancelled(int id, const s2d::Vec2& p) override { add("cancelled", id, p); }
    void keyBack() override { events.push_back("back"); }
    void keyMenu() override { events.push_back("menu"); }
    // The direction is kept as its number, which ties the expected lists below to the order left
    // 0, right 1, up 2, down 3.
    void keyDirection(s2d::KeyDirection d) override {
        events.push_back("direction " + std::to_string(static_cast<int>(d)));
    }
    void keyConfirm() override { events.push_back("confirm"); }
};

class DesktopInputTest : public ::testing::Test {
protected:
    // A 240 x 400 window showing the 480 x 800 design area at half scale.
    DesktopInputTest()
        : input_(
              sink_, [](const s2d::Vec2& p) { return s2d::Vec2(p.x * 2, 800 - p.y * 2); },
              [] { return s2d::Size(240, 400); }) {}

    SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events are different members of SDL's event union, so the coordinates
        // must go into the one that fits the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    // SDL gives a finger's place as a share of the window from 0 to 1, not in pixels. At 0.5,0.5
    // in this window that is 120,200, or 240,400 in design points.
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.touchId = touch;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    RecordingSink sink_;
    // No battle check is set here, so the keys take their meaning from the menus.
    DesktopInput input_;
};

TEST_F(DesktopInputTest, TheLeftButtonIsFingerZeroInDesignPoints) {
    input_.handle(mouse(SDL_MOUSEMOTION, 5, 5));  // no button held: nothing
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    input_.handle(mouse(SDL_MOUSEMOTION, 30, 40));
    // The right button is pressed in the middle of the drag and must neither begin a second touch
    // nor disturb finger 0. The motion after the release is ignored like the one before the press.
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 30, 40, SDL_BUTTON_RIGHT));
    input_.handle(mouse(SDL_MOUSEBUTTONUP, 50, 60));
    input_.handle(mouse(SDL_MOUSEMOTION, 70, 70));
    EXPECT_EQ(sink_.events,
              (std::vector<std::string>{"began 0 20,760", "moved 0 60,720", "ended 0 100,680"}));
}

TEST_F(DesktopInputTest, FingersGetFreeIdsAndMadeUpEventsAreIgnored) {
    input_.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    // SDL can make a mouse event out of a touch and a touch out of a mouse event, marked by these
    // special ids. Taking them in as well would make one finger count twice.
    input_.handle(mouse(SDL_MOUSEBUTTONDOWN, 120, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    input_.handle(finger(SDL_FINGERDOWN, 99, 0.25f, 0.75f));
    input_.handle(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    // SDL's id 99 is matched to the game's finger 1 for as long as it is down. Letting finger 77
    // go frees 0 but does not renumber the one that stays.
    input_.handle(finger(SDL_FINGERMOTION, 99, 0.5f, 0.75f));
    input_.handle(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    input_.handle(finger(SDL_FINGERDOWN, 12, 0.0f, 0.0f));  // takes the freed id 0
    input_.handle(finger(SDL_FINGERUP, 1234, 0.0f, 0.0f));  // never went down
    EXPECT_EQ(sink_.events,
              (std::vector<std::string>{"began 0 240,400", "began 1 120,200", "moved 1 240,200",
                                        "ended 0 240,400", "began 0 0,800"}));
    sink_.events.clear();
    input_.cancelAll();
    // Fingers 99 and 12 are still down at this point, so there is one "cancelled" for each and
    // nothing for those already lifted.
    EXPECT_EQ(sink_.events.size(), 2u);
    EXPECT_EQ(input_.fingersDown(), 0);
}

TEST_F(DesktopInputTest, KeysMapToBackMenuConfirmAndDirectionsOutsideABattle) {
    // Each key pressed, then held (the system's repeat).
    const struct {
        SDL_Keycode sym;
        std::vector<std::string> expected;
    } cases[] = {
        {SDLK_ESCAPE, {"back"}},
        {SDLK_BACKSPACE, {"back"}},
        {SDLK_AC_BACK, {"back"}},
        {SDLK_F1, {"menu"}},
        {SDLK_MENU, {"menu"}},
        {SDLK_RETURN, {"confirm"}},
        {SDLK_KP_ENTER, {"confirm"}},
        {SDLK_SPACE, {"confirm"}},
        // A held direction key moves the focus on with the system's repeats.
        {SDLK_a, {"direction 0", "direction 0"}},
        {SDLK_RIGHT, {"direction 1", "direction 1"}},
        {SDLK_w, {"direction 2", "direction 2"}},
        {SDLK_DOWN, {"direction 3", "direction 3"}},
        {SDLK_z, {}},
    };
    // Every key is handled twice without a step in between. Back, menu and confirm act on the
    // press alone, since repeating them would leave several menus at once; a direction is expected
    // twice, and an unknown key not at all.
    for (const auto& c : cases) {
        sink_.events.clear();
        input_.handle(key(c.sym));
        input_.handle(key(c.sym, 1));
        EXPECT_EQ(sink_.events, c.expected) << c.sym;
    }
}

}  // namespace
