/*
 * Plays bone animations by posing sprites. init finds the armature's data by name, makes a hidden
 * sprite for each display of each bone and measures the first pose; play then picks a movement and
 * rewinds it. On each update the ArmatureAnimation moves its frame on, and applyPose samples the
 * bones' keys at that frame, chains the bone matrices and sets the sprites. Events travel from the
 * animation through fireEvent to the callback.
 */
#include "scene2d/nodes/Armature.h"

#include <algorithm>
#include <cmath>

#include "scene2d/core/Log.h"
#include "scene2d/nodes/SpriteFrameCache.h"

namespace s2d {

// --- ArmatureAnimation ---

int ArmatureAnimation::getMovementCount() const {
    return data_ ? static_cast<int>(data_->movements.size()) : 0;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (data_)
        for (const auto& m : data_->movements) names.push_back(m.name);
    return names;
}

// The two unnamed durations have no effect. A negative `loop` takes the movement's own setting, 0
// plays once, and any other value loops.
void ArmatureAnimation::play(const std::string& movement, int, int, int loop) {
    const ArmatureMovementData* m = data_ ? data_->movement(movement) : nullptr;
    if (!m) {
        // The key joins armature and movement names, so each missing pair is reported once.
        // Whatever was playing goes on.
        logOnce("movement:" + (owner_ ? owner_->getName() : std::string()) + ":" + movement,
                "animation " + (owner_ ? owner_->getName() : std::string()) + " has no movement " +
                    movement);
        return;
    }
    movement_ = m;
    current_ = m->name;
    frame_ = 0;
    loop_ = loop < 0 ? m->loop : loop != 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    if (owner_) {
        // Posed before the event, so a Start handler already sees the new movement's first frame.
        owner_->applyPose();
        owner_->fireEvent(MovementEventType::Start, current_);
    }
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop) {
    if (!data_ || index < 0 || index >= static_cast<int>(data_->movements.size())) {
        assertLog(false, "playByIndex: movement index out of range");
        return;
    }
    play(data_->movements[static_cast<size_t>(index)].name, durationTo, durationTween, loop);
}

void ArmatureAnimation::stop() {
    // movement_ and frame_ stay, so update keeps showing the pose where it stopped.
    playing_ = false;
    paused_ = false;
}

void ArmatureAnimation::advance(float dt) {
    if (!movement_ || !playing_ || paused_) return;
    // Frames count at 60 per second: half a second with both speeds at 1 is 30 frames.
    frame_ += dt * 60.0f * speed_ * movement_->speed;
    const float last = static_cast<float>(movement_->duration);
    if (frame_ < last) return;
    // A copy, because a handler may call play(), which overwrites current_ while the event's name
    // is still in use.
    const std::string name = current_;
    if (loop_) {
        // The overshoot carries over: frame 62.5 of a 60-frame movement becomes 2.5. One event is
        // sent even if a long dt covers several loops.
        frame_ = std::fmod(frame_, last);
        if (owner_) owner_->fireEvent(MovementEventType::LoopComplete, name);
    } else {
        // The state is settled before the event, so a handler that starts another movement is not
        // undone afterwards.
        frame_ = last;
        playing_ = false;
        complete_ = true;
        if (owner_) owner_->fireEvent(MovementEventType::Complete, name);
    }
}

// --- Armature ---

namespace {
// The export's bone transform: scale and skew (radians), x skew turning the y axis.
AffineTransform boneMatrix(float x, float y, float sx, float sy, float kx, float ky) {
    AffineTransform t;
    // With ky = r and kx = -r this is a plain counter-clockwise rotation by r; equal signs would
    // shear instead.
    t.a = sx * std::cos(ky);
    t.b = sx * std::sin(ky);
    t.c = sy * std::sin(kx);
    t.d = sy * std::cos(kx);
    t.tx = x;
    t.ty = y;
    return t;
}

// Sample of a bone's key frames at `frame`: the key at or before it, eased linearly
// towards the next when the key tweens.
ArmatureFrameData sample(const std::vector<ArmatureFrameData>& keys, float frame) {
    if (keys.empty()) return {};
    // Relies on keys sorted by frameIndex. A frame before the first key takes that key unchanged,
    // and one past the last key holds the last.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frameIndex <= frame) ++i;
    // Fields not mixed below, such as displayIndex and z, keep this key's value until the next key
    // is reached.
    ArmatureFrameData out = keys[i];
    if (i + 1 < keys.size() && keys[i].tween && frame > keys[i].frameIndex) {
        const ArmatureFrameData& b = keys[i + 1];
        const float span = static_cast<float>(b.frameIndex - keys[i].frameIndex);
        // Between keys at frames 10 and 20, frame 15 gives t = 0.5, so x going from 0 to 8 reads
        // 4.
        const float t = span > 0 ? (frame - keys[i].frameIndex) / span : 0;
        auto mix = [t](float p, float q) { return p + (q - p) * t; };
        out.x = mix(out.x, b.x);
        out.y = mix(out.y, b.y);
        out.scaleX = mix(out.scaleX, b.scaleX);
        out.scaleY = mix(out.scaleY, b.scaleY);
        out.skewX = mix(out.skewX, b.skewX);
        out.skewY = mix(out.skewY, b.skewY);
        out.alpha = mix(out.alpha, b.alpha);
    }
    return out;
}
}  // namespace

Armature* Armature::create(const std::string& name) { return createAutoreleased<Armature>(name); }

Armature::~Armature() = default;

bool Armature::init(const std::string& name) {
    file_ = ArmatureDataManager::instance().fileForArmature(name);
    if (!file_) {
        logOnce("armature-name:" + name, "no animation file defines the armature " + name);
        return false;
    }
    // data_, animation_.data_ and each bone's data point into the file's own lists, so those lists
    // must stay in place while the armature lives. If a name occurs twice, the last entry wins.
    for (const auto& a : file_->armatures)
        if (a.name == name) data_ = &a;
    if (!data_) return false;
    name_ = name;
    animation_.owner_ = this;
    for (const auto& an : file_->animations)
        if (an.name == name) animation_.data_ = &an;
    // With no animation entry of this name, the file's first one is used.
    if (!animation_.data_ && !file_->animations.empty()) animation_.data_ = &file_->animations[0];

    // The sprites hang from this inner node, so the shift at the end of init moves them all
    // without touching bone coordinates.
    root_ = Node::create();
    addChild(root_);
    bones_.resize(data_->bones.size());
    for (size_t i = 0; i < data_->bones.size(); ++i) {
        Bone& b = bones_[i];
        b.data = &data_->bones[i];
        // Only earlier bones are searched, so a parent's index is always below its child's.
        // applyPose needs this to build the matrices in one pass.
        for (size_t p = 0; p < i; ++p)
            if (data_->bones[p].name == b.data->parent) b.parent = static_cast<int>(p);
        for (const std::string& frame : b.data->displays) {
            Sprite* s = Sprite::createWithSpriteFrameName(frame);
            // An empty sprite fills the place of a missing frame, so displayIndex still matches
            // the positions in `displays`.
            if (!s) s = Sprite::create();
            s->setVisible(false);
            root_->addChild(s, b.data->z);
            b.displays.push_back(s);
        }
    }
    // The first pose gives the content box.
    if (animation_.data_ && !animation_.data_->movements.empty())
        animation_.movement_ = &animation_.data_->movements[0];
    applyPose();
    // The movement was set only for measuring; null makes update do nothing until play() is
    // called.
    animation_.movement_ = nullptr;
    bool any = false;
    Rect box;
    for (const Bone& b : bones_) {
        if (b.shown < 0) continue;
        Rect r = b.displays[static_cast<size_t>(b.shown)]->getBoundingBox();
        // The first box is taken whole, as merging with the empty starting Rect would pull the
        // origin into the bounds.
        if (!any) {
            box = r;
            any = true;
        } else {
            float x0 = std::min(box.getMinX(), r.getMinX()), y0 = std::min(box.getMinY(), r.getMinY());
            float x1 = std::max(box.getMaxX(), r.getMaxX()), y1 = std::max(box.getMaxY(), r.getMaxY());
            box = Rect(x0, y0, x1 - x0, y1 - y0);
        }
    }
    setContentSize(box.size);
    // For a box at (-20, -10) sized 100 by 50, the root moves to (20, 10) and the anchor becomes
    // (0.2, 0.2), so the armature's own origin sits on the anchor point.
    root_->setPosition(-box.origin.x, -box.origin.y);
    if (box.size.width > 0 && box.size.height > 0)
        setAnchorPoint({-box.origin.x / box.size.width, -box.origin.y / box.size.height});
    return true;
}

void Armature::applyPose() {
    const ArmatureMovementData* m = animation_.movement_;
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        const ArmatureBoneData& d = *b.data;
        ArmatureFrameData f;
        // Without a movement, or when it has no keys for this bone, the default frame data is
        // used.
        const ArmatureMovementBoneData* mb = m ? m->bone(d.name) : nullptr;
        if (mb) f = sample(mb->frames, animation_.frame_);
        AffineTransform local = boneMatrix(d.x + f.x, d.y + f.y, d.scaleX * f.scaleX,
                                           d.scaleY * f.scaleY, d.skewX + f.skewX,
                                           d.skewY + f.skewY);
        b.world = b.parent >= 0 ? bones_[static_cast<size_t>(b.parent)].world.concat(local) : local;
        const int show = b.displays.empty() ? -1 : f.displayIndex;
        for (size_t k = 0; k < b.displays.size(); ++k)
            b.displays[k]->setVisible(static_cast<int>(k) == show);
        // An index outside the list hides every display and is stored as -1, which init and
        // getBoneDisplay test for.
        b.shown = show >= 0 && show < static_cast<int>(b.displays.size()) ? show : -1;
        // The world matrix is already set, so children of a hidden bone still follow it.
        if (b.shown < 0) continue;
        Sprite* s = b.displays[static_cast<size_t>(b.shown)];
        // Decompose the bone matrix into the sprite's position, scale and clockwise rotation.
        const AffineTransform& w = b.world;
        const float sx = std::sqrt(w.a * w.a + w.b * w.b);
        const float det = w.a * w.d - w.b * w.c;
        // The determinant keeps the sign: a = 1, d = -1 with b = c = 0 gives sy = -1, a vertical
        // mirror.
        const float sy = sx > 0 ? det / sx : std::sqrt(w.c * w.c + w.d * w.d);
        s->setPosition(w.tx, w.ty);
        s->setScale(sx, sy);
        s->setRotation(-radToDeg(std::atan2(w.b, w.a)));
        // Clamped first, since casting a float outside the range of uint8_t is undefined.
        s->setOpacity(static_cast<uint8_t>(std::clamp(f.alpha, 0.0f, 255.0f)));
        // A bone with no keys in this movement keeps the z order it last had.
        if (mb && s->getZOrder() != d.z + f.z) s->setZOrder(d.z + f.z);
    }
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    if (!animation_.movement_) return;
    RefPtr<Armature> keep(this);  // an event handler may remove this node
    animation_.advance(dt);
    // Runs after the events, so a movement started by a handler is posed in this same step.
    applyPose();
}

void Armature::fireEvent(MovementEventType type, const std::string& movement) {
    if (animation_.callback_) animation_.callback_(this, type, movement);
}

Sprite* Armature::getBoneDisplay(const std::string& bone) const {
    // Finds only a display now showing; an unknown or hidden bone gives null.
    for (const Bone& b : bones_)
        if (b.data->name == bone && b.shown >= 0) return b.displays[static_cast<size_t>(b.shown)];
    return nullptr;
}

void Armature::describe(std::vector<std::pair<std::string, std::string>>& fields) const {
    fields.emplace_back("armature", name_);
    fields.emplace_back("movement", animation_.current_);
}

}  // namespace s2d
