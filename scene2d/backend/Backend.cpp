#include "scene2d/backend/Backend.h"

#include "scene2d/backend/null/NullBackend.h"

namespace s2d {
namespace {
Backend& storage() {
    static Backend b;
    return b;
}
bool g_installed = false;
}  // namespace

Backend& backend() {
    if (!g_installed) {
        storage() = makeNullBackend();
        g_installed = true;
    }
    return storage();
}

void installBackend(Backend b) {
    storage() = std::move(b);
    g_installed = true;
}

}  // namespace s2d
