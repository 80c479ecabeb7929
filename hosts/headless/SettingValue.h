#pragma once
// Typed reads of the settings store for the driver's `get`.
//
// The game's keys hold a bool or an int, each with the default every reader passes (the
// register below mirrors the game's progress store). A key the store holds answers its stored
// value; a key the game knows but the store does not hold yet answers its default, as the game
// would read it; any other key answers null. Main thread only.
#include <string>

#include <nlohmann/json.hpp>

namespace headless {

enum class SettingType { Bool, Int };

struct SettingKey {
    SettingType type;
    int defaultValue;  // 0 / 1 for bools
};

// Keys a script may write: 1 to 64 ASCII letters, digits, '_', '-' or '.'. The game's own keys
// are such words; anything else (a 10 MB key, bytes that are no UTF-8, markup) is refused.
constexpr std::size_t kMaxScriptKeyLength = 64;
bool isScriptKey(const std::string& key);

// The game's register entry for `key` ("open_pass_3", "Drop_Property_1_4", ...); null when the
// game does not use the key.
const SettingKey* findSettingKey(const std::string& key);

// The value `get` answers: true/false, an integer, or null.
nlohmann::ordered_json readSetting(const std::string& key);

}  // namespace headless
