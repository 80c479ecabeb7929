#pragma once
// Turns SDL input events into the game's fingers and keys. The left mouse button is finger
// 0 while held; SDL touch fingers get the smallest free ids. The mouse events SDL makes up
// from touches, and the touches it makes up from the mouse, are ignored, so one physical
// finger is never two. Escape, Backspace and the Android back key are the back key; F1 and
// the Menu key are the menu key. Main thread only.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>

#include "scene2d/core/Geometry.h"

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
};

class DesktopInput {
public:
    // `toDesign` maps a window point (window coordinates, origin top-left) to design
    // points; `windowSize` gives the window size in window coordinates (fingers come in
    // 0..1 of it).
    DesktopInput(InputSink& sink, std::function<s2d::Vec2(const s2d::Vec2&)> toDesign,
                 std::function<s2d::Size()> windowSize);

    // True when the event was input and went to the sink.
    bool handle(const SDL_Event& event);
    // Ends every finger still down with a cancel (focus lost, window hidden).
    void cancelAll();
    int fingersDown() const { return static_cast<int>(fingers_.size()) + (mouseDown_ ? 1 : 0); }

private:
    int freeId() const;
    s2d::Vec2 fingerPoint(float nx, float ny) const;

    InputSink& sink_;
    std::function<s2d::Vec2(const s2d::Vec2&)> toDesign_;
    std::function<s2d::Size()> windowSize_;
    bool mouseDown_ = false;
    s2d::Vec2 mouseLast_;
    // SDL finger id -> our id, and the last point of each.
    std::map<int64_t, std::pair<int, s2d::Vec2>> fingers_;
};
