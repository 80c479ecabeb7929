/*
 * Registers the application object in a global pointer on construction and clears it on
 * destruction if it still points there.
 */
#include "scene2d/runtime/Application.h"

#include "scene2d/core/Log.h"

namespace s2d {
namespace {
Application* g_app = nullptr;
}

Application::Application() {
    assertLog(g_app == nullptr, "a second Application was made: make one per process");
    g_app = this;
}

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

}  // namespace s2d
