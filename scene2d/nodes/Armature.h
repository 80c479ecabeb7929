#pragma once
// A skeletal animation node: the bones of an armature registered with the
// ArmatureDataManager, each drawn as a sprite of its current display frame, posed by the
// movement being played. Movements play by name or index with their own loop setting unless
// told otherwise, and report start, complete and loop-complete events.
//
// The node's content box is the bones' box in the first pose; its anchor is placed so that
// the armature's origin sits at the node's position (change the anchor to re-centre it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene2d/assets/ArmatureData.h"
#include "scene2d/nodes/Node.h"
#include "scene2d/nodes/Sprite.h"

namespace s2d {

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

using MovementEventCallback =
    std::function<void(Armature* armature, MovementEventType type, const std::string& movement)>;

class ArmatureAnimation {
public:
    // loop: -1 the movement's own setting, 0 once, 1 forever. The other two are accepted
    // for compatibility with exported calls and ignored (no cross-fades).
    void play(const std::string& movement, int durationTo = -1, int durationTween = -1,
              int loop = -1);
    void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1);
    void playWithIndex(int index) { playByIndex(index); }
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPlaying() const { return playing_ && !paused_; }
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const { return current_; }
    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;
    // Current frame, in frames of 1/60 s from the movement's start.
    float getCurrentFrame() const { return frame_; }
    void setSpeedScale(float s) { speed_ = s; }
    float getSpeedScale() const { return speed_; }
    void setMovementEventCallFunc(MovementEventCallback cb) { callback_ = std::move(cb); }

private:
    friend class Armature;
    void advance(float dt);
    Armature* owner_ = nullptr;
    const ArmatureAnimationData* data_ = nullptr;
    const ArmatureMovementData* movement_ = nullptr;
    std::string current_;
    float frame_ = 0;
    float speed_ = 1;
    bool loop_ = true, playing_ = false, paused_ = false, complete_ = false;
    MovementEventCallback callback_;
};

class Armature : public Node {
public:
    // Null when no registered file defines `name`.
    static Armature* create(const std::string& name);
    using Node::init;  // the plain init() stays callable
    bool init(const std::string& name);
    ~Armature() override;
    const char* className() const override { return "Armature"; }

    ArmatureAnimation* getAnimation() { return &animation_; }
    const std::string& getName() const { return name_; }
    // The sprite showing bone `name`'s current display (null when unknown).
    Sprite* getBoneDisplay(const std::string& bone) const;
    std::size_t getBoneCount() const { return bones_.size(); }

    void onEnter() override;
    void update(float dt) override;
    void describe(std::vector<std::pair<std::string, std::string>>& fields) const override;
    // Applies the pose of the current movement at its current frame.
    void applyPose();

private:
    struct Bone {
        const ArmatureBoneData* data = nullptr;
        int parent = -1;
        std::vector<Sprite*> displays;  // children of root_, owned by it
        int shown = -1;
        AffineTransform world;  // in armature space
    };
    friend class ArmatureAnimation;
    void fireEvent(MovementEventType type, const std::string& movement);

    std::string name_;
    std::shared_ptr<const ArmatureFileData> file_;
    const ArmatureData* data_ = nullptr;
    std::vector<Bone> bones_;
    Node* root_ = nullptr;  // holds the bone sprites, offset so the origin is at the anchor
    ArmatureAnimation animation_;
};

}  // namespace s2d
