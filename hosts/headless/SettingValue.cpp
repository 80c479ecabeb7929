/*
 * Answers a settings key as typed JSON, looking first in a fixed register of the game's keys. A
 * registered key goes through the store's typed getter with its registered default; any other key
 * is read as raw text and typed by its spelling. The key check for scripts stands apart: it tests
 * spelling only, not whether the game uses the key.
 */
#include "hosts/headless/SettingValue.h"

#include <map>

#include "hosts/headless/ParseInt.h"
#include "scene2d/services/Settings.h"

namespace headless {
namespace {

using Json = nlohmann::ordered_json;

std::map<std::string, SettingKey> buildRegister() {
    const SettingKey boolFalse{SettingType::Bool, 0}, boolTrue{SettingType::Bool, 1};
    auto integer = [](int v) { return SettingKey{SettingType::Int, v}; };
    std::map<std::string, SettingKey> keys = {
        {"life_count", integer(1)},      {"audio_on", boolTrue},
        {"effect_on", boolTrue},         {"touch_on", boolTrue},
        {"diamond_count", integer(500)}, {"pass_diamond_count", integer(500)},
        {"hp_max", integer(0)},          {"pass_index", integer(1)},
        {"skill_count", integer(2)},     {"safe_count", integer(2)},
        {"baozou_timer", integer(3)},    {"extra_diamond", integer(0)},
        {"game_style", integer(-1)},     {"playerid", integer(0)},
        {"passid", integer(1)},          {"selected_once", boolFalse},
        {"step_teach", integer(0)},      {"have_teach", boolTrue},
        {"weapon_teach", integer(0)},    {"over_teacher", boolTrue},
        {"p_son_count", integer(0)},     {"p_son_attack_extra", integer(0)},
    };
    // The numbered families differ in range: level_success_ runs from 1 to 8, open_pass_ from 0 to
    // 8.
    for (int i = 0; i <= 4; ++i) keys["skill_update_" + std::to_string(i)] = integer(0);
    for (int i = 1; i <= 8; ++i) keys["level_success_" + std::to_string(i)] = integer(0);
    for (int i = 0; i <= 8; ++i) keys["open_pass_" + std::to_string(i)] = boolFalse;
    for (int a = 0; a <= 1; ++a)
        for (int b = 0; b <= 4; ++b)
            keys["Drop_Property_" + std::to_string(a) + "_" + std::to_string(b)] = integer(0);
    return keys;
}

// A key the game does not know, stored by a script or an older version: typed by its text.
Json fromStoredText(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    // "12" becomes the number 12, while "2147483648" does not fit an int and stays a string.
    int v = 0;
    if (parseInt(text, v)) return v;
    return text;
}

}  // namespace

bool isScriptKey(const std::string& key) {
    if (key.empty() || key.size() > kMaxScriptKeyLength) return false;
    for (char c : key) {
        // Explicit ASCII ranges keep the result independent of the locale and refuse every byte of
        // a multi-byte UTF-8 character.
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!word) return false;
    }
    return true;
}

const SettingKey* findSettingKey(const std::string& key) {
    // Built once, on the first call, and never changed, so the returned pointers stay valid;
    // callers do not own them.
    static const std::map<std::string, SettingKey> keys = buildRegister();
    auto it = keys.find(key);
    return it == keys.end() ? nullptr : &it->second;
}

Json readSetting(const std::string& key) {
    s2d::Settings& settings = s2d::Settings::instance();
    // A registered key never answers null: life_count answers 1 while the store does not hold it.
    if (const SettingKey* known = findSettingKey(key)) {
        if (known->type == SettingType::Bool)
            return settings.getBool(key, known->defaultValue != 0);
        return settings.getInt(key, known->defaultValue);
    }
    if (!settings.has(key)) return nullptr;
    const auto& values = settings.values();
    auto it = values.find(key);
    return it == values.end() ? Json(nullptr) : fromStoredText(it->second);
}

}  // namespace headless
