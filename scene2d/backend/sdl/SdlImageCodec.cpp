#include "scene2d/backend/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "scene2d/core/Log.h"

namespace s2d {
namespace sdl {

SdlImageCodec::SdlImageCodec() {
    // Load the decoders now, on this thread: IMG_Load_RW would otherwise load them lazily
    // from whichever worker thread decodes first.
    int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(wanted) & wanted) != wanted)
        logOnce("sdl-img-init", std::string("IMG_Init: ") + IMG_GetError());
}

// IMG_Quit is left to the end of the process: other codecs may still be decoding.
SdlImageCodec::~SdlImageCodec() = default;

namespace {
// SDL keeps a failed decode's error text in storage per thread and frees it only for threads
// SDL made itself: on the texture cache's workers it is freed when the thread ends.
struct SdlThreadStorage {
    ~SdlThreadStorage() { SDL_TLSCleanup(); }
};
}  // namespace

bool SdlImageCodec::decode(const std::vector<uint8_t>& bytes, ImageData& out) {
    static thread_local SdlThreadStorage storage;
    (void)&storage;
    if (bytes.empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;

    bool ok = rgba->w > 0 && rgba->h > 0;
    if (ok) {
        const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
        out.width = rgba->w;
        out.height = rgba->h;
        out.rgba.resize(row * rgba->h);
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(out.rgba.data() + row * y, src + static_cast<std::size_t>(rgba->pitch) * y,
                        row);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return ok;
}

}  // namespace sdl
}  // namespace s2d
