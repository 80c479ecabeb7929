#pragma once
// Helpers for actions built from a list of actions (Sequence, Spawn).
#include <vector>

#include "scene2d/actions/Action.h"

namespace s2d {
namespace actionlist {

// The list without null entries. Trailing nulls are dropped silently (a list may end with
// nullptr); a null before a real action is reported on the assertion log, naming `owner`.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions,
                                            const char* owner);

}  // namespace actionlist
}  // namespace s2d
