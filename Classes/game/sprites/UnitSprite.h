#pragma once
// The common base of every combat unit (player plane, wingman, special-attack plane, enemy,
// bullet, laser, item): the four operations through which the battle layer handles any unit.
// A unit is an empty sprite; what it shows are its children. Main thread only.
#include "scene2d/core/Geometry.h"
#include "scene2d/nodes/Sprite.h"

class UnitSprite : public s2d::Sprite {
public:
    const char* className() const override { return "UnitSprite"; }

    // Takes the unit out of the game (each unit says how: leave the parent, lose a life,
    // award score ...). The unit may be released by the call: do not touch it afterwards.
    virtual void destroy() = 0;
    // Applies `damage` (hit points).
    virtual void hurt(int damage) = 0;
    // The collision rectangle in the parent's coordinates (design points).
    virtual s2d::Rect collideRect() const = 0;
    // False once the unit is spent and must be removed by the battle layer.
    virtual bool isActive() const = 0;

    // The window size in design points (480 x 800 for the game).
    s2d::Size getWinSize() const;
};
