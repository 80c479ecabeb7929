#include "hosts/desktop/DesktopInput.h"

#include <set>

namespace {
constexpr int kMouseFinger = 0;
}

DesktopInput::DesktopInput(InputSink& sink, std::function<s2d::Vec2(const s2d::Vec2&)> toDesign,
                           std::function<s2d::Size()> windowSize)
    : sink_(sink), toDesign_(std::move(toDesign)), windowSize_(std::move(windowSize)) {}

int DesktopInput::freeId() const {
    std::set<int> used;
    if (mouseDown_) used.insert(kMouseFinger);
    for (const auto& f : fingers_) used.insert(f.second.first);
    int id = 0;
    while (used.count(id)) ++id;
    return id;
}

s2d::Vec2 DesktopInput::fingerPoint(float nx, float ny) const {
    s2d::Size win = windowSize_();
    return toDesign_(s2d::Vec2(nx * win.width, ny * win.height));
}

bool DesktopInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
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
            int id = freeId();
            s2d::Vec2 p = fingerPoint(e.tfinger.x, e.tfinger.y);
            fingers_[e.tfinger.fingerId] = {id, p};
            sink_.touchBegan(id, p);
            return true;
        }
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            auto it = fingers_.find(e.tfinger.fingerId);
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
            fingers_.erase(it);
            sink_.touchEnded(id, fingerPoint(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) return false;
            switch (e.key.keysym.sym) {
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
                default:
                    return false;
            }
        default:
            return false;
    }
}

void DesktopInput::cancelAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        sink_.touchCancelled(kMouseFinger, mouseLast_);
    }
    auto fingers = std::move(fingers_);
    fingers_.clear();
    for (const auto& f : fingers) sink_.touchCancelled(f.second.first, f.second.second);
}
