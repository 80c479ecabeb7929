/*
 * Detaches the target through its parent in one update, whatever the progress value.
 */
#include "scene2d/actions/RemoveSelf.h"

#include "scene2d/nodes/Node.h"

namespace s2d {

void RemoveSelf::update(float /*t*/) {
    Node* target = target_;
    if (target && target->getParent()) target->removeFromParentAndCleanup(true);
}

}  // namespace s2d
