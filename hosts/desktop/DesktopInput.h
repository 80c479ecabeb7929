#pragma once
// Turns SDL input events into the game's fingers and keys. The left mouse button is finger
// 0 while held; SDL touch fingers get the smallest free ids. The mouse events SDL makes up
// from touches, and the touches it makes up from the mouse, are ignored, so one physical
// finger is never two. Escape, Backspace, the Android back key and a controller's Back are
// the back key; F1 and the Menu key are the menu key.
//
// While a battle is played the keyboard and game controllers play through the same paths a
// finger takes: the arrow keys, WASD, a controller's left stick and its d-pad steer the
// plane as a drag of a finger of their own; Q / controller X tap the special-attack button,
// E / controller B tap the shield button, P / controller Start tap the pause button.
// Everywhere else (menus, the pause menu, dialogs, result screens) they move the keyboard
// focus: the arrow keys, WASD, the d-pad and the stick are the four directions (a held
// d-pad or stick repeats), Enter, Space, controller A and Start the confirm key, controller
// B the back key. Main thread only.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "scene2d/core/Geometry.h"
#include "scene2d/runtime/Touch.h"

// Where the translated input goes (the director's dispatchers in the host).
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void touchBegan(int id, const s2d::Vec2& designPoint) = 0;
    virtual void touchMoved(int id, const s2d::Vec2& designPoint) = 0;
    virtual void touchEnded(int id, const s2d::Vec2& designPoint) = 0;
    virtual void touchCancelled(int id, const s2d::Vec2& designPoint) = 0;
    virtual void keyBack() = 0;
    virtual void keyMenu() = 0;
    virtual void keyDirection(s2d::KeyDirection direction) = 0;
    virtual void keyConfirm() = 0;
};

class DesktopInput {
public:
    // Where the keyboard's and controllers' taps land, in design points (the hit rectangles
    // of the battle's buttons are (0, 0, 100, 100) and (380, 0, 100, 100); the pause button
    // is 64 x 64 in the top-right corner).
    static constexpr float kSpecialX = 50, kSpecialY = 50;
    static constexpr float kShieldX = 430, kShieldY = 50;
    static constexpr float kPauseX = 448, kPauseY = 768;
    // The steering finger goes down here: no button of the battle, its pause menu or its
    // result forms is under it. It is lifted and put down here again whenever it would
    // leave the box around it, so it is never lifted over the battle's buttons.
    static constexpr float kSteerX = 240, kSteerY = 640;
    static constexpr float kSteerHalfWidth = 200, kSteerHalfHeight = 400;
    // Design points per logic step at full deflection.
    static constexpr float kSteerSpeed = 7;
    // Stick deflections up to this (of 32767) count as none.
    static constexpr int kStickDeadZone = 8000;
    // In the menus a stick points a way when pushed this far (0 ... 1 past the dead zone).
    static constexpr float kStickMenuPush = 0.5f;
    // A d-pad or stick held one way in the menus moves again after this many logic steps,
    // then every kMenuRepeatSteps.
    static constexpr int kMenuFirstRepeatSteps = 24;
    static constexpr int kMenuRepeatSteps = 8;

    // `toDesign` maps a window point (window coordinates, origin top-left) to design
    // points; `windowSize` gives the window size in window coordinates (fingers come in
    // 0..1 of it).
    DesktopInput(InputSink& sink, std::function<s2d::Vec2(const s2d::Vec2&)> toDesign,
                 std::function<s2d::Size()> windowSize);
    // Closes the controllers it opened.
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Whether a battle is being played (steering and the battle's buttons act only then;
    // otherwise the keys move the focus); without it, never.
    void setBattleCheck(std::function<bool()> inBattle) { inBattle_ = std::move(inBattle); }

    // True when the event was input and went to the sink (or changed what is held).
    bool handle(const SDL_Event& event);
    // Once before every logic step: moves the steering finger while a direction is held,
    // lifts it when none is; outside a battle, repeats a held d-pad or stick direction.
    void step();
    // Ends every finger still down with a cancel and forgets the keys and sticks held
    // (focus lost, window hidden: their releases may never come).
    void cancelAll();
    int fingersDown() const;
    // The direction held now (design axes, length at most 1).
    s2d::Vec2 steering() const;

private:
    int freeId(int from) const;
    s2d::Vec2 fingerPoint(float nx, float ny) const;
    bool battle() const { return inBattle_ && inBattle_(); }
    void tap(float x, float y);
    void liftSteering();
    bool handleKey(const SDL_KeyboardEvent& key, bool down);
    bool handleControllerButton(const SDL_ControllerButtonEvent& button, bool down);
    // The way the controllers' d-pads and sticks point in the menus (None: no way).
    int controllerMenuDirection() const;
    void stepMenus();

    InputSink& sink_;
    std::function<s2d::Vec2(const s2d::Vec2&)> toDesign_;
    std::function<s2d::Size()> windowSize_;
    std::function<bool()> inBattle_;
    bool mouseDown_ = false;
    s2d::Vec2 mouseLast_;
    // SDL finger id -> our id, and the last point of each.
    std::map<int64_t, std::pair<int, s2d::Vec2>> fingers_;
    // The steering finger's id (-1: up) and point.
    int steerId_ = -1;
    s2d::Vec2 steerAt_;
    // Direction keys held, and per controller its stick (-1..1 each, design axes) and the
    // d-pad buttons held.
    std::set<SDL_Keycode> keysHeld_;
    std::map<SDL_JoystickID, s2d::Vec2> sticks_;
    std::set<std::pair<SDL_JoystickID, int>> padHeld_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    // The controllers' way in the menus last step, and steps until it repeats.
    int menuDirection_ = 0;
    int menuRepeatIn_ = 0;
};
