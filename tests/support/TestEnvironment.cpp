// Every test program runs without a display or a sound card: SDL gets its offscreen video
// driver and its dummy audio driver unless the caller chose others. Set before main().
#include <cstdlib>

namespace {
const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
