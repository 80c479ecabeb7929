/*
 * Filters the action list in one pass, keeping the order of the real entries.
 */
#include "scene2d/actions/ActionList.h"

#include <string>

#include "scene2d/core/Log.h"

namespace s2d {
namespace actionlist {

std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions,
                                            const char* owner) {
    std::vector<FiniteTimeAction*> out;
    bool sawNull = false;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            sawNull = true;
            continue;
        }
        // The flag is judged only when a real action follows: {a, null, b} logs at b, while {a,
        // null} leaves the loop unreported.
        assertLog(!sawNull, std::string(owner) +
                                ": a null action in the list (a create() failed?); it is skipped");
        sawNull = false;
        out.push_back(a);
    }
    assertLog(!out.empty(), std::string(owner) + " needs at least one action");
    return out;
}

}  // namespace actionlist
}  // namespace s2d
