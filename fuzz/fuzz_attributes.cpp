// The upgrade-attribute table "scripts/attribute_conf.d" and the values derived from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/constants/Config.h"
#include "scene2d/services/Settings.h"

// The settings are opened once per process, before the first table is read, while the table file
// is rewritten and read again for each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    static bool opened = false;
    if (!opened) {
        s2d::Settings::instance().open(fuzz::folder() + "/settings.xml");
        opened = true;
    }
    fuzz::writeFile("scripts/attribute_conf.d", data, size);
    Config* config = Config::sharedConfig();
    config->initUpgradeParams();
    for (const UpgradeInfo& info : config->getWeaponBoxUpgradeInfos()) {
        // Levels from -1 to kLevelCount + 1 take the look-up past both ends of the table as well
        // as through it.
        for (int level = -1; level <= UpgradeInfo::kLevelCount + 1; ++level)
            Config::getLevelValue(info, level);
        // Each level's type and amount come from the input and are applied to a fixed base of 100.
        for (const UpgradeLevel& l : info.levels)
            Config::getUpgradeValue(l.a_level_value_type, static_cast<int>(l.a_level_dimond), 100);
    }
    config->getBishaLastT();
    config->initBaoZouParams();
    config->initExtraDiamond();
    fuzz::endInput();
    return 0;
}
