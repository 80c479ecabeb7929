// A stage script ("scripts/pass%d.lua") run as the battle runs it, under a small instruction
// limit so that a script that never ends is stopped quickly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/gameplay/StageScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const std::string code(reinterpret_cast<const char*>(data), size);
    StageScript script;
    script.setInstructionLimit(200000);
    script.run(code, "fuzz", 1 + static_cast<int>(size % 9));
    fuzz::endInput();
    return 0;
}
