/*
 * Stores the rate that the derived classes read in ease().
 */
#include "scene2d/actions/EaseRateAction.h"

namespace s2d {

bool EaseRateAction::init(ActionInterval* inner, float rate) {
    rate_ = rate;
    return ActionEase::init(inner);
}

}  // namespace s2d
