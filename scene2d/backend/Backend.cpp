/*
 * Holds the one set of platform services in a function-local static, filled with the null backend
 * if backend() is called before any install. installBackend runs the hook first, while the old
 * services still exist.
 */
#include "scene2d/backend/Backend.h"

#include "scene2d/backend/null/NullBackend.h"

namespace s2d {
namespace {
Backend& storage() {
    static Backend b;
    return b;
}
bool g_installed = false;
void (*g_beforeChange)() = nullptr;
}  // namespace

void setBackendChangeHook(void (*beforeChange)()) {
    g_beforeChange = beforeChange;
}

Backend& backend() {
    if (!g_installed) {
        storage() = makeNullBackend();
        g_installed = true;
    }
    return storage();
}

void installBackend(Backend b) {
    if (g_beforeChange) g_beforeChange();
    storage() = std::move(b);
    g_installed = true;
}

}  // namespace s2d
