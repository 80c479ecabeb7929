#pragma once
// A scene change through a colour: the outgoing scene fades to the colour during the first
// half of the duration, the incoming one fades in from it during the second half. Touch
// dispatch is off while it runs. Durations are rounded to whole steps (0.3 s = 18 steps):
// 18 steps after the transition became the running scene, the incoming scene is running.
//
// Lifecycle: the incoming scene gets onEnter when the transition starts and
// onEnterTransitionDidFinish when it ends; the outgoing one gets onExitTransitionDidStart at
// the start and onExit (and cleanup) at the end.
#include "scene2d/core/Color.h"
#include "scene2d/nodes/Scene.h"

namespace s2d {

class TransitionFade : public Scene {
public:
    // Null scene: null.
    static TransitionFade* create(float duration, Scene* scene,
                                  const Color3B& color = Color3B::black());
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    ~TransitionFade() override;
    const char* className() const override { return "TransitionFade"; }

    bool adoptOutgoingScene(Scene* outgoing) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(RenderContext& ctx, const AffineTransform& parentToWorld,
               uint8_t parentOpacity) override;

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    // The colour's current opacity over the scenes, 0 ... 255.
    uint8_t getCoverOpacity() const;
    int getTotalSteps() const { return totalSteps_; }

private:
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    Color3B fadeColor_;
    int totalSteps_ = 0;
    int elapsedSteps_ = 0;
    bool finished_ = false;
};

}  // namespace s2d
