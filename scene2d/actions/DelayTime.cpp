/*
 * Creates the timed wait; its empty update leaves the target untouched.
 */
#include "scene2d/actions/DelayTime.h"

namespace s2d {

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

}  // namespace s2d
