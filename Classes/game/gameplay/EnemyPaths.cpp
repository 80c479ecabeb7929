/*
 * Turns a movement type into a flight, in two stages. plan works out a list of plain steps from
 * the enemy's position, box, speed and window, without touching a node; build then turns each step
 * into one action and joins them in a sequence. Marker steps such as Stop, Sway, Leave and Release
 * carry no motion and become calls to the caller's hooks. Some types draw random offsets while
 * being planned, so planning twice can give different paths. endPoint and ending read a step list
 * back, and plan itself uses them to add the exit.
 */
#include "game/gameplay/EnemyPaths.h"

#include <cmath>
#include <cstdlib>

#include "scene2d/actions/Actions.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"

using s2d::Vec2;
using Step = EnemyPathStep;
using Kind = EnemyPathStep::Kind;
using Ease = EnemyPathStep::Ease;

namespace {

Step wait(float seconds) {
    Step s;
    s.kind = Kind::Wait;
    s.seconds = seconds;
    return s;
}

Step moveBy(const Vec2& d, float seconds) {
    Step s;
    s.kind = Kind::MoveBy;
    s.move = d;
    s.seconds = seconds;
    return s;
}

// Shares the field `move` with moveBy, but here it holds a point and not a displacement; the kind
// tells readers which it is.
Step moveTo(const Vec2& p, float seconds) {
    Step s;
    s.kind = Kind::MoveTo;
    s.move = p;
    s.seconds = seconds;
    return s;
}

Step curve(const s2d::BezierConfig& c, float seconds) {
    Step s;
    s.kind = Kind::Curve;
    s.curve = c;
    s.seconds = seconds;
    return s;
}

// Sets nothing but the kind, which is all build looks at for the hook steps.
Step mark(Kind kind) {
    Step s;
    s.kind = kind;
    return s;
}

// Seconds to cover `d` at `speed` points per second, in double precision.
float secondsAtSpeed(const Vec2& d, int speed) {
    // The speed is above 0 here because plan returns early otherwise. A move of (300, 400) at
    // speed 250 is 500 long and takes 2 s.
    const double dx = d.x, dy = d.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy) / speed);
}

// Must match the cases in plan that call speedMove: a type timed by distance but left out here
// could divide by a speed of 0.
bool timedBySpeed(int type) {
    return type >= 0 && type <= 7;
}

// Each part uniform in [-50, 50), x drawn first.
Vec2 jitter() {
    // Two statements fix the order of the draws. With a kJitter of 50, a random value of 0.75
    // gives -50 + 75 = 25.
    const double jx = -EnemyPaths::kJitter + 2 * EnemyPaths::kJitter * EnemyPaths::randomUnit();
    const double jy = -EnemyPaths::kJitter + 2 * EnemyPaths::kJitter * EnemyPaths::randomUnit();
    return {static_cast<float>(jx), static_cast<float>(jy)};
}

s2d::BezierConfig points(Vec2 c1, Vec2 c2, Vec2 end) {
    s2d::BezierConfig c;
    c.control1 = c1;
    c.control2 = c2;
    c.end = end;
    return c;
}

// Straight moves timed by distance (types 0 ... 7); the release follows every one of them.
void speedMove(EnemyPath& path, const Vec2& d, int speed, Ease ease) {
    Step s = moveBy(d, secondsAtSpeed(d, speed));
    if (ease != Ease::None) {
        s.ease = ease;
        s.rate = s.seconds;  // the rate is the move's duration in seconds
    }
    path.steps.push_back(s);
    path.steps.push_back(mark(Kind::Release));
}

void curvePath(EnemyPath& path, const s2d::BezierConfig& c, float seconds, bool expEase,
               bool release) {
    // The curve is stored twice: in the step, for build, and on the path, where the manager picks
    // it up to hand to the enemy. Without a release the path has no closing marker, so ending
    // gives Wait and a stay time can still add an exit.
    Step s = curve(c, seconds);
    if (expEase) s.ease = Ease::ExponentialIn;
    path.steps.push_back(s);
    path.hasCurve = true;
    path.curve = c;
    if (release) path.steps.push_back(mark(Kind::Release));
}

// Types 10 ... 13: three jittered corners visited one second each, back to the first.
void trianglePath(EnemyPath& path, Vec2 a, Vec2 b, Vec2 c, bool swapLast) {
    // Each corner is jittered once and kept, so the last move returns to exactly the point the
    // first one reached. The draws come in the order a, b, c even with swapLast, which only
    // changes the tour from A, B, C, A to A, C, B, A.
    const Vec2 A = a + jitter();
    const Vec2 B = b + jitter();
    const Vec2 C = c + jitter();
    path.steps.push_back(moveTo(A, 1));
    path.steps.push_back(moveTo(swapLast ? C : B, 1));
    path.steps.push_back(moveTo(swapLast ? B : C, 1));
    path.steps.push_back(moveTo(A, 1));
}

// Types 19, 20: a is 0 ... 29, b is 0 ... 9, a drawn first.
Vec2 diveOffset() {
    // The cast drops the fraction: draws of 0.5 and 0.99 give the offset (15, 9).
    const int a = static_cast<int>(30 * EnemyPaths::randomUnit());
    const int b = static_cast<int>(10 * EnemyPaths::randomUnit());
    return {static_cast<float>(a), static_cast<float>(b)};
}

}  // namespace

double EnemyPaths::randomUnit() {
    // The divisor is 2 to the power 31, so a 31-bit number always gives a result below 1. The
    // upper limits of jitter and diveOffset rest on that.
    return s2d::random31() / 2147483648.0;
}

bool EnemyPaths::staysWhereBorn(int moveType, int speed) {
    // Only types timed by speed need one: type 8 with speed 0 still flies, as its duration is
    // fixed.
    return moveType < 0 || moveType >= kPathCount || (timedBySpeed(moveType) && speed <= 0);
}

EnemyPath EnemyPaths::plan(const EnemyPathInput& in) {
    EnemyPath path;
    const int type = in.moveType;
    // An unknown type returns without a log line, which leaves a bad speed as the only reason for
    // the warning below.
    if (type < 0 || type >= kPathCount) return path;
    if (staysWhereBorn(type, in.speed)) {
        s2d::logLevel(s2d::LogLevel::Warning,
                      "enemy path %d needs a speed above 0 (got %d); the enemy stays where it is",
                      type, in.speed);
        return path;
    }

    const float W = in.window.width, H = in.window.height;
    const float w = in.box.width, h = in.box.height;
    const Vec2 P = in.born;
    const int v = in.speed;
    const bool E = in.eased;
    // First in every path, so the birth delay holds back the whole flight, hooks included.
    path.steps.push_back(wait(in.delay));

    switch (type) {
        case 0:  // straight down until h below the bottom edge
            // Born at y 800 with h 60, the enemy moves by -860 and ends at y -60, just out of
            // sight.
            speedMove(path, {0, -P.y - h}, v, E ? Ease::RateOut : Ease::None);
            break;
        case 1:
            speedMove(path, {0, P.y + h + H}, v, Ease::None);
            break;
        case 2:
            // Doubling the distance from x 0 puts the end at W + w or beyond, whatever the sign of
            // P.x: from -50 with W 480 and w 60 the move is 640 and ends at 590.
            speedMove(path, {2 * std::fabs(P.x) + W + w, 0}, v, Ease::None);
            break;
        case 3:
            speedMove(path, {-(2 * std::fabs(P.x) + W + w), 0}, v, Ease::None);
            break;
        case 4:  // the height, not the width, as the x of the goal
            speedMove(path, Vec2(H + w, 0) - P, v, Ease::None);
            break;
        case 5:
            // speedMove wants a displacement, so the born point is taken off the goal. From (0,
            // 395) to (540, 800) that is (540, 405), 675 long, or 3 s at speed 225.
            speedMove(path, Vec2(W + w, H) - P, v, E ? Ease::RateIn : Ease::None);
            break;
        case 6:
            speedMove(path, Vec2(-w - 100, 0.5f * H) - P, v, Ease::None);
            break;
        case 7:
            // The same goal as type 5, but the eased flag has no effect.
            speedMove(path, Vec2(W + w, H) - P, v, Ease::None);
            break;
        case 8:
            // Types 8 and 9 use the same three points in opposite order, after a start at the born
            // point. The flag selects the exponential ease here, not the rate ease of the straight
            // moves.
            curvePath(path, points({400, 600}, {240, 200}, {80, 600}), 2, E, false);
            break;
        case 9:
            curvePath(path, points({80, 600}, {240, 200}, {400, 600}), 2, E, false);
            break;
        case 10:
            trianglePath(path, {240, 600}, {400, 400}, {80, 400}, false);
            break;
        case 11:
            // The corners of type 10 toured the other way round; 12 and 13 form the same kind of
            // pair.
            trianglePath(path, {240, 600}, {400, 400}, {80, 400}, true);
            break;
        case 12:
            trianglePath(path, {100, 600}, {400, 600}, {240, 400}, false);
            break;
        case 13:
            trianglePath(path, {100, 600}, {400, 600}, {240, 400}, true);
            break;
        case 14:
            // A vertical displacement to three quarters of the height that keeps the born x. With
            // H 800 and a birth at y 860 it is -260.
            path.steps.push_back(moveBy({0, 0.75f * H - P.y}, 1.5f));
            path.steps.push_back(moveBy({-100, 0}, 0.75f));
            path.steps.push_back(mark(Kind::Stop));
            path.steps.push_back(mark(Kind::Sway));
            break;
        case 15:
            path.steps.push_back(moveTo({0.5f * W, 0.75f * H}, 1.5f));
            // The sway first goes 120 to the right, so this step to the left sets its range: with
            // W 480 the enemy swings between x 200 and 320.
            path.steps.push_back(moveBy({-40, 0}, 0.75f));
            path.steps.push_back(mark(Kind::Stop));
            path.steps.push_back(mark(Kind::Sway));
            break;
        case 16:
            curvePath(path, points({500, 600}, {340, 500}, {-150, 300}), 4, false, true);
            break;
        case 17:
            curvePath(path, points({80, 600}, {240, 400}, {600, 300}), 4, false, true);
            break;
        case 18:  // comes in, holds for 4 s, leaves downward
            path.steps.push_back(moveBy({0, 0.75f * H - P.y}, 1.5f));
            path.steps.push_back(mark(Kind::Stop));
            path.steps.push_back(wait(4));
            // From 0.75 H this ends h below the bottom edge: with H 800 and h 60, 600 - 660 = -60.
            // The release that follows makes ending ignore the earlier Stop.
            path.steps.push_back(moveBy({0, -(0.75f * H + h)}, 2));
            path.steps.push_back(mark(Kind::Release));
            break;
        case 19:
            // The offset is added to the displacement, so x moves by 500 to 529 and y by -450 to
            // -441.
            path.steps.push_back(moveBy(Vec2(500, -450) + diveOffset(), 2.5f));
            path.steps.push_back(mark(Kind::Stop));
            break;
        case 20:
            path.steps.push_back(moveBy(Vec2(-550, -450) + diveOffset(), 1.5f));
            path.steps.push_back(mark(Kind::Stop));
            break;
        case 21:
            curvePath(path, points({80, 200}, {240, 400}, {600, 600}), 4, false, true);
            break;
        case 22:
            path.steps.push_back(moveTo({0.35f * W, 0.7f * H}, 1.5f));
            path.steps.push_back(mark(Kind::Stop));
            break;
        case 23:
            path.steps.push_back(moveTo({0.65f * W, 0.7f * H}, 1.5f));
            path.steps.push_back(mark(Kind::Stop));
            break;
        case 24:
            path.steps.push_back(moveBy({0, 0.75f * H - P.y}, 1.5f));
            path.steps.push_back(mark(Kind::Stop));
            break;
        case 25:
            path.steps.push_back(moveBy({0, -300}, 1.5f));
            path.steps.push_back(mark(Kind::Stop));
            break;
        case 26:  // to three quarters of the height, then to the horizontal centre
            path.steps.push_back(moveBy({0, 0.75f * H - P.y}, 1.5f));
            path.steps.push_back(moveBy({0.5f * W - P.x, 0}, 1));
            path.steps.push_back(mark(Kind::Stop));
            break;
        case 27:
            path.steps.push_back(moveBy({0.5f * W - P.x, 0}, 1.5f));
            path.steps.push_back(mark(Kind::Stop));
            break;
        default:
            break;
    }
    // Covers paths that stop, sway or just run out of steps. Those that already release are left
    // alone, or the enemy would be released a second time.
    if (in.stay > 0 && path.ending() != Kind::Release) {
        // endPoint leaves out the sway, which does no harm because the sway is purely horizontal
        // and only y is used. Ending at y 600 with H 800 and h 60 gives a rise of 260.
        const float rise = H + h - path.endPoint(P).y;  // to the box's height above the top
        path.steps.push_back(wait(in.stay));
        // Must come before the rise, as its hook is what ends a running sway.
        path.steps.push_back(mark(Kind::Leave));
        // An enemy already that high needs no move; skipping it also avoids a negative duration.
        if (rise > 0) path.steps.push_back(moveBy({0, rise}, rise / kLeaveSpeed));
        path.steps.push_back(mark(Kind::Release));
    }
    return path;
}

// Adds in double and rounds once at the end. The sway is endless and its length is not part of the
// sum.
float EnemyPath::totalSeconds() const {
    double sum = 0;
    for (const Step& s : steps) sum += s.seconds;
    return static_cast<float>(sum);
}

// MoveBy adds to the position, while MoveTo and Curve replace it. For type 26 born at (100, 860)
// in a 480 by 800 window: (0, -260) leads to (100, 600), then (140, 0) to (240, 600).
s2d::Vec2 EnemyPath::endPoint(const s2d::Vec2& born) const {
    Vec2 p = born;
    for (const Step& s : steps) {
        if (s.kind == Kind::MoveBy) p += s.move;
        if (s.kind == Kind::MoveTo) p = s.move;
        if (s.kind == Kind::Curve) p = s.curve.end;
    }
    return p;
}

// Searches from the back, so the last marker decides: type 14 has Stop and then Sway and counts as
// Sway. Wait stands for none found, as with types 8 to 13 before an exit is added.
EnemyPathStep::Kind EnemyPath::ending() const {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (it->kind == Kind::Release || it->kind == Kind::Stop || it->kind == Kind::Sway)
            return it->kind;
    return Kind::Wait;
}

namespace {

// The rate matters only to the two rate eases; without an ease the move itself is returned
// unwrapped.
s2d::FiniteTimeAction* eased(s2d::ActionInterval* move, const Step& s) {
    switch (s.ease) {
        case Ease::RateIn:
            return s2d::EaseIn::create(move, s.rate);
        case Ease::RateOut:
            return s2d::EaseOut::create(move, s.rate);
        case Ease::ExponentialIn:
            return s2d::EaseExponentialIn::create(move);
        case Ease::None:
            break;
    }
    return move;
}

s2d::FiniteTimeAction* hook(const std::function<void(s2d::Node*)>& fn) {
    // A missing hook still takes its place in the sequence, doing nothing.
    return s2d::CallFuncN::create(fn ? fn : [](s2d::Node*) {});
}

}  // namespace

// Null for an empty path, which the caller must check before running it. Otherwise each step gives
// exactly one action, in the same order.
s2d::FiniteTimeAction* EnemyPaths::build(const EnemyPath& path, const EnemyPathHooks& hooks) {
    if (path.steps.empty()) return nullptr;
    std::vector<s2d::FiniteTimeAction*> actions;
    actions.reserve(path.steps.size());
    for (const Step& s : path.steps) {
        switch (s.kind) {
            case Kind::Wait:
                actions.push_back(s2d::DelayTime::create(s.seconds));
                break;
            case Kind::MoveBy:
                actions.push_back(eased(s2d::MoveBy::create(s.seconds, s.move), s));
                break;
            case Kind::MoveTo:
                actions.push_back(eased(s2d::MoveTo::create(s.seconds, s.move), s));
                break;
            case Kind::Curve:
                actions.push_back(eased(s2d::BezierTo::create(s.seconds, s.curve), s));
                break;
            case Kind::Release:
                actions.push_back(hook(hooks.release));
                break;
            case Kind::Stop:
                actions.push_back(hook(hooks.stop));
                break;
            case Kind::Sway:
                // The hook only starts the sway, so the sequence goes straight on and a stay time
                // runs while the enemy sways.
                actions.push_back(hook(hooks.sway));
                break;
            case Kind::Leave:
                actions.push_back(hook(hooks.leave));
                break;
        }
    }
    return s2d::Sequence::create(actions);
}

s2d::Action* EnemyPaths::sway() {
    s2d::Action* sway = s2d::RepeatForever::create(s2d::Sequence::create(
        s2d::DelayTime::create(0.5f), s2d::MoveBy::create(0.75f, Vec2(120, 0)),
        s2d::DelayTime::create(0.5f), s2d::MoveBy::create(0.75f, Vec2(-120, 0))));
    sway->setTag(kSwayTag);
    return sway;
}
