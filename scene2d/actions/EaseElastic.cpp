/*
 * Settles the period before the base class receives the inner action.
 */
#include "scene2d/actions/EaseElastic.h"

#include "scene2d/core/Log.h"

namespace s2d {

bool EaseElastic::init(ActionInterval* inner, float period) {
    assertLog(period > 0, "an elastic easing needs a period > 0; 0.3 is used");
    // The elastic curves divide by period_, so it must stay above 0; NaN fails this test too.
    period_ = period > 0 ? period : kDefaultPeriod;
    return ActionEase::init(inner);
}

}  // namespace s2d
