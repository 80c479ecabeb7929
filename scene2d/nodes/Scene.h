#pragma once
// The root of a screen. Its content size is the design size; its origin sits at its position.
#include "scene2d/nodes/Node.h"

namespace s2d {

class Scene : public Node {
public:
    S2D_CREATE_FUNC(Scene)
    bool init() override;
    const char* className() const override { return "Scene"; }

    // Called by the director when this scene replaces `outgoing`. A transition returns true
    // and takes over the outgoing scene's exit; a plain scene returns false (the director
    // then exits the outgoing scene at once).
    virtual bool adoptOutgoingScene(Scene* outgoing);
};

}  // namespace s2d
