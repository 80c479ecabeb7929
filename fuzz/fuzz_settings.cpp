// The settings file: opened (a file that cannot be parsed is kept aside), read, changed and
// written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "scene2d/services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    fuzz::clearFolder();
    fuzz::writeFile("settings.xml", data, size);
    s2d::Settings& s = s2d::Settings::instance();
    s.open(fuzz::folder() + "/settings.xml");
    s.getBool("open_pass_0", false);
    s.getInt("diamond_count", 500);
    s.getFloat("volume", 1.0f);
    s.getString("name", "");
    for (const auto& kv : s.values()) s.has(kv.first);
    s.setInt("diamond_count", s.getInt("diamond_count", 0) + 1);
    s.flush();
    s.reload();
    fuzz::endInput();
    return 0;
}
