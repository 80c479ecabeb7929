#pragma once
// Reader of the plane parameter script "scripts/player.lua": runs it in its own Lua state
// and reads the table of "getPlayer0Params" ... "getPlayer3Params". Main thread.
//
// Missing file or failing script: nothing is stored (all 0). A key the table should not
// have stops the reading of the remaining keys (the walk order is Lua's) and is reported.
#include <string>

#include "game/gameplay/PlayerParams.h"

class PlayerParamsReader {
public:
    static constexpr const char* kFileName = "scripts/player.lua";

    // Reads the file through the file utilities; false when the file or the function fails.
    static bool load(int planeType, PlayerParams* out);
    // The same from script text, with the instructions a run may take (0: the Lua engine's
    // default).
    static bool read(const std::string& code, int planeType, PlayerParams* out,
                     int instructionLimit = 0);
};
