#pragma once
// Picture decoding with SDL2_image from memory (PNG, JPEG and whatever else it was built
// with), converted to RGBA32. Needs no window. Thread-safe: the decoders it uses keep no
// shared state once the constructor has loaded them.
#include "scene2d/backend/Backend.h"

namespace s2d {
namespace sdl {

class SdlImageCodec : public ImageCodec {
public:
    SdlImageCodec();
    ~SdlImageCodec() override;
    SdlImageCodec(const SdlImageCodec&) = delete;
    SdlImageCodec& operator=(const SdlImageCodec&) = delete;

    // False (and `out` untouched) for bytes that are not a picture it can read.
    bool decode(const std::vector<uint8_t>& bytes, ImageData& out) override;
};

}  // namespace sdl
}  // namespace s2d
