// The plane parameter script "scripts/player.lua", read for each plane type, under a small
// instruction limit so that a script that never ends is stopped quickly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/gameplay/PlayerParams.h"
#include "game/gameplay/PlayerParamsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const std::string code(reinterpret_cast<const char*>(data), size);
    PlayerParams params;
    PlayerParamsReader::read(code, static_cast<int>(size % 4), &params, 200000);
    fuzz::endInput();
    return 0;
}
