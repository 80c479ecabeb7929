/*
 * Turns SDL events into touches, focus moves and confirm, back and menu calls on an InputSink.
 * handle() passes mouse and touch on at once, but keeps held direction keys, d-pad buttons and
 * stick positions for step(). In battle step() drags a made-up finger by their sum; elsewhere it
 * moves the menu focus by the controllers' share alone. Mouse, touches, steering and taps draw on
 * one range of finger ids, which freeId() keeps from clashing. cancelAll() drops the whole held
 * state at once.
 */
#include "hosts/desktop/DesktopInput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMouseFinger = 0;
// The keyboard's and controllers' fingers leave id 0 to the mouse.
constexpr int kFirstPadFinger = 1;

enum class Direction { None, Left, Right, Up, Down };

Direction keyDirection(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LEFT:
        case SDLK_a:
            return Direction::Left;
        case SDLK_RIGHT:
        case SDLK_d:
            return Direction::Right;
        case SDLK_UP:
        case SDLK_w:
            return Direction::Up;
        case SDLK_DOWN:
        case SDLK_s:
            return Direction::Down;
        default:
            return Direction::None;
    }
}

Direction padDirection(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Direction::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Direction::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Direction::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Direction::Down;
        default:
            return Direction::None;
    }
}

// Up is +y, as in the design space; opposite directions add up to zero.
s2d::Vec2 unit(Direction d) {
    switch (d) {
        case Direction::Left:
            return {-1, 0};
        case Direction::Right:
            return {1, 0};
        case Direction::Up:
            return {0, 1};
        case Direction::Down:
            return {0, -1};
        default:
            return {0, 0};
    }
}

// None would come out as Down, so callers rule it out first.
s2d::KeyDirection toKey(Direction d) {
    switch (d) {
        case Direction::Left:
            return s2d::KeyDirection::Left;
        case Direction::Right:
            return s2d::KeyDirection::Right;
        case Direction::Up:
            return s2d::KeyDirection::Up;
        default:
            return s2d::KeyDirection::Down;
    }
}

// The way a combined push points: the longer axis wins (None for no push).
Direction dominant(const s2d::Vec2& v) {
    if (v == s2d::Vec2()) return Direction::None;
    // A tie goes to the vertical: (1, 1) gives Up and (-1, -1) gives Down.
    if (std::fabs(v.x) > std::fabs(v.y)) return v.x < 0 ? Direction::Left : Direction::Right;
    return v.y < 0 ? Direction::Down : Direction::Up;
}

// A stick axis (-32768 ... 32767) as -1 ... 1 with the dead zone cut out.
float axisValue(int raw) {
    const float magnitude = static_cast<float>(std::abs(raw));
    if (magnitude <= DesktopInput::kStickDeadZone) return 0;
    // Rescaled from the edge of the dead zone, so the value grows from 0 there instead of jumping;
    // a raw value halfway between that edge and 32767 gives 0.5.
    float v = (magnitude - DesktopInput::kStickDeadZone) /
              static_cast<float>(32767 - DesktopInput::kStickDeadZone);
    // -32768 has a magnitude one above 32767 and would end slightly past 1.
    v = std::min(v, 1.0f);
    return raw < 0 ? -v : v;
}

}  // namespace

DesktopInput::DesktopInput(InputSink& sink, std::function<s2d::Vec2(const s2d::Vec2&)> toDesign,
                           std::function<s2d::Size()> windowSize)
    : sink_(sink), toDesign_(std::move(toDesign)), windowSize_(std::move(windowSize)) {}

DesktopInput::~DesktopInput() {
    for (auto& c : controllers_) SDL_GameControllerClose(c.second);
}

// Finds the lowest id from `from` upwards that no finger down now is using. With the mouse on 0
// and steering on 1, a new touch gets 2.
int DesktopInput::freeId(int from) const {
    std::set<int> used;
    if (mouseDown_) used.insert(kMouseFinger);
    if (steerId_ >= 0) used.insert(steerId_);
    for (const auto& f : fingers_) used.insert(f.second.first);
    int id = from;
    while (used.count(id)) ++id;
    return id;
}

// Taps are not counted: they begin and end within one call.
int DesktopInput::fingersDown() const {
    return static_cast<int>(fingers_.size()) + (mouseDown_ ? 1 : 0) + (steerId_ >= 0 ? 1 : 0);
}

// SDL gives touch positions as fractions of the window, so they are scaled to window units first
// and then take the same conversion as the mouse.
s2d::Vec2 DesktopInput::fingerPoint(float nx, float ny) const {
    s2d::Size win = windowSize_();
    return toDesign_(s2d::Vec2(nx * win.width, ny * win.height));
}

// Adds up every held key, d-pad button and stick, so Left and Right together cancel out. The
// result is never longer than 1: Right with Up gives (1, 1), cut to about (0.71, 0.71), so
// diagonals are no faster. A half-pushed stick keeps its shorter length and steers more slowly.
s2d::Vec2 DesktopInput::steering() const {
    s2d::Vec2 d;
    for (SDL_Keycode k : keysHeld_) d += unit(keyDirection(k));
    for (const auto& b : padHeld_) d += unit(padDirection(b.second));
    for (const auto& s : sticks_) d += s.second;
    d.x = std::clamp(d.x, -1.0f, 1.0f);
    d.y = std::clamp(d.y, -1.0f, 1.0f);
    float length = d.length();
    return length > 1 ? d / length : d;
}

// Begins and ends a touch at one point in the same call, so its id is free again afterwards.
// Steering and real touches may stay down meanwhile, since freeId() avoids theirs. Outside battle
// it does nothing.
void DesktopInput::tap(float x, float y) {
    if (!battle()) return;
    int id = freeId(kFirstPadFinger);
    s2d::Vec2 at(x, y);
    sink_.touchBegan(id, at);
    sink_.touchEnded(id, at);
}

void DesktopInput::liftSteering() {
    if (steerId_ < 0) return;
    int id = steerId_;
    // Cleared before the sink is told, so the steering finger no longer counts as down during that
    // call.
    steerId_ = -1;
    sink_.touchEnded(id, steerAt_);
}

// The keyboard is left out because handleKey() already moves the focus on key presses; counting it
// here would move it twice. Each stick axis has to reach kStickMenuPush by itself, so a slight
// lean does not move the focus.
int DesktopInput::controllerMenuDirection() const {
    s2d::Vec2 d;
    for (const auto& b : padHeld_) d += unit(padDirection(b.second));
    for (const auto& s : sticks_) {
        if (std::fabs(s.second.x) >= kStickMenuPush) d.x += s.second.x;
        if (std::fabs(s.second.y) >= kStickMenuPush) d.y += s.second.y;
    }
    return static_cast<int>(dominant(d));
}

// Gives controllers the repeat that a keyboard gets from the system. A new direction moves the
// focus at once, again after kMenuFirstRepeatSteps steps, and from then on every kMenuRepeatSteps
// steps while it is held. Any change of direction, including letting go, restarts the count.
void DesktopInput::stepMenus() {
    const int way = controllerMenuDirection();
    if (way != menuDirection_) {
        menuDirection_ = way;
        menuRepeatIn_ = kMenuFirstRepeatSteps;
        if (way != static_cast<int>(Direction::None))
            sink_.keyDirection(toKey(static_cast<Direction>(way)));
        return;
    }
    if (way == static_cast<int>(Direction::None) || --menuRepeatIn_ > 0) return;
    menuRepeatIn_ = kMenuRepeatSteps;
    sink_.keyDirection(toKey(static_cast<Direction>(way)));
}

// Acts on the held push once per call, so steering speed and menu repeat both follow the rate at
// which this is called.
void DesktopInput::step() {
    if (!battle()) {
        // A battle can end with the push still held; the finger must not stay down in the menus.
        liftSteering();
        return stepMenus();
    }
    // Back in the menus later, a push still held counts as a new one.
    menuDirection_ = static_cast<int>(Direction::None);
    s2d::Vec2 d = steering();
    if (d == s2d::Vec2()) return liftSteering();
    const s2d::Vec2 home(kSteerX, kSteerY);
    // A fresh finger begins at home and moves within the same call, so the first step of a push
    // already steers.
    if (steerId_ < 0) {
        steerId_ = freeId(kFirstPadFinger);
        steerAt_ = home;
        sink_.touchBegan(steerId_, steerAt_);
    }
    s2d::Vec2 next = steerAt_ + d * kSteerSpeed;
    if (std::fabs(next.x - home.x) > kSteerHalfWidth ||
        std::fabs(next.y - home.y) > kSteerHalfHeight) {
        // Lift and put down again at home: only the finger's movement steers.
        int id = steerId_;
        // The old touch ends at its last point inside the box, before the new one begins at home,
        // so the jump back never reaches the sink as a move. The id stays the same, and this
        // step's movement is then made from home, so no steering is lost.
        sink_.touchEnded(id, steerAt_);
        steerAt_ = home;
        sink_.touchBegan(id, steerAt_);
        next = home + d * kSteerSpeed;
    }
    steerAt_ = next;
    sink_.touchMoved(steerId_, steerAt_);
}

// Returns whether the key was used. Direction keys are used on press and release alike, since both
// change the held set; the other keys act on the press only.
bool DesktopInput::handleKey(const SDL_KeyboardEvent& key, bool down) {
    const SDL_Keycode sym = key.keysym.sym;
    if (keyDirection(sym) != Direction::None) {
        // A set, so the repeats of a held key add nothing and one release is enough to clear it.
        if (down)
            keysHeld_.insert(sym);
        else
            keysHeld_.erase(sym);
        // In the menus each press (and the system's repeats of a held key) moves the focus.
        if (down && !battle()) sink_.keyDirection(toKey(keyDirection(sym)));
        return true;
    }
    // Repeats stop here: holding Escape goes back once, not through several screens.
    if (!down || key.repeat) return false;
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (battle()) return false;
            sink_.keyConfirm();
            return true;
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            sink_.keyBack();
            return true;
        case SDLK_F1:
        case SDLK_MENU:
        case SDLK_APPLICATION:
            sink_.keyMenu();
            return true;
        case SDLK_q:
            // tap() ignores this outside battle, yet the key still counts as used.
            tap(kSpecialX, kSpecialY);
            return true;
        case SDLK_e:
            tap(kShieldX, kShieldY);
            return true;
        case SDLK_p:
            tap(kPauseX, kPauseY);
            return true;
        default:
            return false;
    }
}

// Held d-pad buttons are stored with their controller's id, so letting go of Left on one pad does
// not release Left on another.
bool DesktopInput::handleControllerButton(const SDL_ControllerButtonEvent& button, bool down) {
    if (padDirection(button.button) != Direction::None) {
        if (down)
            padHeld_.insert({button.which, button.button});
        else
            padHeld_.erase({button.which, button.button});
        return true;
    }
    if (!down) return false;
    switch (button.button) {
        case SDL_CONTROLLER_BUTTON_BACK:
            sink_.keyBack();
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            if (battle())
                tap(kPauseX, kPauseY);
            else
                sink_.keyConfirm();
            return true;
        case SDL_CONTROLLER_BUTTON_A:
            if (battle()) return false;
            sink_.keyConfirm();
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            tap(kSpecialX, kSpecialY);
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            if (battle())
                tap(kShieldX, kShieldY);
            else
                sink_.keyBack();
            return true;
        default:
            return false;
    }
}

// Returns true when the event was used, and false when it was ignored or is of no concern here.
bool DesktopInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as mouse events; skipping those keeps one touch from
            // becoming two fingers. The finger cases skip the reverse, touches made from the
            // mouse.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            if (mouseDown_) return false;
            // A finger may hold id 0 already; the mouse then waits for it.
            for (const auto& f : fingers_)
                if (f.second.first == kMouseFinger) return false;
            mouseDown_ = true;
            mouseLast_ = toDesign_(
                s2d::Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            sink_.touchBegan(kMouseFinger, mouseLast_);
            return true;
        case SDL_MOUSEMOTION:
            // Movement counts only while the button is down; hovering sends nothing.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
            mouseLast_ = toDesign_(
                s2d::Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            sink_.touchMoved(kMouseFinger, mouseLast_);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                return false;
            mouseDown_ = false;
            mouseLast_ = toDesign_(
                s2d::Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            sink_.touchEnded(kMouseFinger, mouseLast_);
            return true;
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            if (fingers_.count(e.tfinger.fingerId)) return false;
            // Starts at 0, so with nothing else down a touch gets the same id the mouse would.
            int id = freeId(0);
            s2d::Vec2 p = fingerPoint(e.tfinger.x, e.tfinger.y);
            fingers_[e.tfinger.fingerId] = {id, p};
            sink_.touchBegan(id, p);
            return true;
        }
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            auto it = fingers_.find(e.tfinger.fingerId);
            // Fingers not in the map are ignored, such as one still on the screen after
            // cancelAll(); it has to be lifted and put down again.
            if (it == fingers_.end()) return false;
            it->second.second = fingerPoint(e.tfinger.x, e.tfinger.y);
            sink_.touchMoved(it->second.first, it->second.second);
            return true;
        }
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) return false;
            int id = it->second.first;
            // Taken out first, so the id is free by the time the sink hears of the end.
            fingers_.erase(it);
            sink_.touchEnded(id, fingerPoint(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_KEYDOWN:
            return handleKey(e.key, true);
        case SDL_KEYUP:
            return handleKey(e.key, false);
        case SDL_CONTROLLERDEVICEADDED:
            // Opened so that its events come; `which` is the device index here.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                // Later events name the controller by its instance id, not by the device index, so
                // the map is keyed by that.
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // A controller announced twice has been opened twice; SDL counts the opens, so the
                // extra one is closed and the first stays valid.
                if (controllers_.count(id))
                    SDL_GameControllerClose(c);
                else
                    controllers_[id] = c;
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // `which` is the instance id here.
            auto it = controllers_.find(e.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            // No release comes from a controller that is gone; without this, a push held while
            // unplugging it would go on steering.
            sticks_.erase(e.cdevice.which);
            for (auto b = padHeld_.begin(); b != padHeld_.end();)
                b = b->first == e.cdevice.which ? padHeld_.erase(b) : std::next(b);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Creates a centred entry on a controller's first axis event, even for an axis not
            // used here; a zero stick adds nothing to the sums.
            s2d::Vec2& stick = sticks_[e.caxis.which];
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick.x = axisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick.y = -axisValue(e.caxis.value);  // the stick's y grows downwards
            else
                return false;
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            return handleControllerButton(e.cbutton, true);
        case SDL_CONTROLLERBUTTONUP:
            return handleControllerButton(e.cbutton, false);
        default:
            return false;
    }
}

// Ends every touch as cancelled, at its last known point, and forgets held keys, buttons and
// sticks, whose releases may never arrive. Controllers stay open. A stick still pushed counts
// again only when its next axis event comes.
void DesktopInput::cancelAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        sink_.touchCancelled(kMouseFinger, mouseLast_);
    }
    if (steerId_ >= 0) {
        int id = steerId_;
        steerId_ = -1;
        sink_.touchCancelled(id, steerAt_);
    }
    // Moved out so that the member is already empty while the sink is called; the clear() is
    // needed because a moved-from map need not be empty.
    auto fingers = std::move(fingers_);
    fingers_.clear();
    for (const auto& f : fingers) sink_.touchCancelled(f.second.first, f.second.second);
    keysHeld_.clear();
    padHeld_.clear();
    sticks_.clear();
    menuDirection_ = static_cast<int>(Direction::None);
}
