/*
 * Keeps the stored progress and switches, routes the sound and turns the attribute table into
 * durations and bonuses. A getter of a stored value reads the settings again, so its field is just
 * a copy of the last value read or written. At start-up the table must be filled first, since the
 * rampage and crystal figures are looked up in it by style. A level picks an entry of the record
 * found, and getUpgradeValue applies that entry to a base; the crystal bonus takes the entry's
 * value as it is.
 */
#include "game/constants/Config.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/DLog.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/XmlText.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/SafeInt.h"
#include "scene2d/services/AudioEngine.h"
#include "scene2d/services/Settings.h"

namespace {

// Set by sharedConfig alone; an instance constructed directly does not become the shared one.
Config* g_config = nullptr;

constexpr const char* kAttributeFile = "scripts/attribute_conf.d";
constexpr const char* kButtonSound = "music/button_effect.ogg";

s2d::Settings& store() {
    return s2d::Settings::instance();
}
s2d::AudioEngine& audio() {
    return s2d::AudioEngine::instance();
}

// The format must hold exactly one int conversion: "skill_update_%d" with 2 gives
// "skill_update_2". A key longer than 63 characters would be cut off.
std::string indexedKey(const char* format, int i) {
    char key[64];
    std::snprintf(key, sizeof key, format, i);
    return key;
}

// Numeric attributes that are missing or not a number leave the field as it is (0).
void queryInt(const TiXmlElement* e, const std::string& name, int& out) {
    // Parsed into a local first, so a failed query cannot disturb the caller's value.
    int v = 0;
    if (e->QueryIntAttribute(name.c_str(), &v) == TIXML_SUCCESS) out = v;
}

void queryFloat(const TiXmlElement* e, const std::string& name, float& out) {
    float v = 0;
    if (e->QueryFloatAttribute(name.c_str(), &v) == TIXML_SUCCESS) out = v;
}

void queryText(const TiXmlElement* e, const std::string& name, std::string& out) {
    // Attribute() gives null when the name is absent, and a std::string must not be assigned from
    // null.
    if (const char* s = e->Attribute(name.c_str())) out = s;
}

// Level values are used as whole numbers everywhere: one outside any sensible range (or not a
// number) is brought into it, so that turning it into an int is always defined.
float saneLevelValue(float v) {
    constexpr float kLimit = 1000000.0f;
    // This test has to come first: fmin and fmax return the other operand when one is NaN, so NaN
    // would otherwise turn into 1000000.
    if (std::isnan(v)) return 0.0f;
    return std::fmax(-kLimit, std::fmin(kLimit, v));
}

UpgradeInfo readUpgradeInfo(const TiXmlElement* e) {
    UpgradeInfo info;
    queryInt(e, "a_id", info.a_id);
    queryInt(e, "a_style", info.a_style);
    queryText(e, "a_name", info.a_name);
    queryText(e, "a_name_pic", info.a_name_pic);
    queryText(e, "a_icon", info.a_icon);
    // The suffix in the file counts from 0 and levels count from 1: a_level_value_0 belongs to
    // level 1. Readers of the array therefore subtract one from the level.
    for (int k = 0; k < UpgradeInfo::kLevelCount; ++k) {
        UpgradeLevel& level = info.levels[static_cast<std::size_t>(k)];
        queryFloat(e, indexedKey("a_level_value_%d", k), level.a_level_value);
        level.a_level_value = saneLevelValue(level.a_level_value);
        queryInt(e, indexedKey("a_level_value_type_%d", k), level.a_level_value_type);
        queryInt(e, indexedKey("a_level_dimond_%d", k), level.a_level_dimond);
        queryText(e, indexedKey("a_level_dis_%d", k), level.a_level_dis);
    }
    return info;
}

// The value an attribute adds to `base` at `level` (1 ... 6); `base` at level 0,
// `otherwise` for any other level.
int raisedValue(const UpgradeInfo& info, int level, int base, int otherwise) {
    if (level == 0) return base;
    if (level < 1 || level > UpgradeInfo::kLevelCount) return otherwise;
    // The value is cut to a whole number before it is applied, so 2.9 counts as 2.
    const UpgradeLevel& entry = info.levels[static_cast<std::size_t>(level - 1)];
    return Config::getUpgradeValue(entry.a_level_value_type, static_cast<int>(entry.a_level_value),
                                   base);
}

}  // namespace

bool Config::isWriteThroughKey(const std::string& key) {
    static const char* const kPrefixes[] = {"skill_update_", "open_pass_", "level_success_"};
    static const char* const kKeys[] = {"step_teach", "have_teach", "weapon_teach", "over_teacher"};
    // A key shorter than the prefix simply compares unequal, so no length check is needed.
    // Prefixes cover numbered keys such as "open_pass_3", while the names in kKeys must match in
    // full.
    for (const char* prefix : kPrefixes)
        if (key.compare(0, std::strlen(prefix), prefix) == 0) return true;
    for (const char* k : kKeys)
        if (key == k) return true;
    return false;
}

Config* Config::sharedConfig() {
    if (!g_config) g_config = new Config();
    return g_config;
}

Config::Config() {
    // In sharedConfig the constructor runs before g_config is assigned, so the first shared
    // instance passes this check.
    s2d::assertLog(g_config == nullptr, "Attempted to allocate a second instance of a singleton.");
    // The rule is a static function that uses no instance, so it stays callable after this object
    // is gone.
    store().setWriteThrough(&Config::isWriteThroughKey);
}

Config::~Config() {
    globalLists.release();
    // An instance that is not the shared one must leave the pointer alone. Once the shared one
    // clears it, the next sharedConfig() makes a new object.
    if (g_config == this) g_config = nullptr;
    DLog::d("release config");
}

// The order matters: both derived values search the table that initUpgradeParams fills.
void Config::initGameConfig() {
    initUpgradeParams();
    initBaoZouParams();
    initExtraDiamond();
    store().setBool("open_pass_0", true);
    store().flush();
    gameResult = -1;
}

// Player health, timer and stage result are not touched here.
void Config::resetConfig() {
    score = 0;
    lifeCount = getLifeCount();
    killEnemyCount = 0;
}

// --- persistent values ---

int Config::getLifeCount() {
    // The assignment refreshes the field and yields the result in one step, as in the getters
    // below. The second argument is what a player without the key gets.
    return lifeCount = store().getInt("life_count", 1);
}

void Config::subLifeCount(int n) {
    // Starts from the stored count and not from the field. With 2 lives, taking 5 gives -3, which
    // is stored as 0.
    int left = s2d::subClamped(getLifeCount(), n);
    lifeCount = left < 0 ? 0 : left;
    store().setInt("life_count", lifeCount);
    store().flush();
}

void Config::addLifeCount(int n) {
    lifeCount = s2d::addClamped(getLifeCount(), n);
    store().setInt("life_count", lifeCount);
    store().flush();
}

bool Config::getAudioState() {
    return audioOn = store().getBool("audio_on", true);
}

void Config::updateAudioState(bool on) {
    audioOn = on;
    store().setBool("audio_on", on);
    store().flush();
}

bool Config::getEffectState() {
    return effectOn = store().getBool("effect_on", true);
}

void Config::updateEffectState(bool on) {
    effectOn = on;
    store().setBool("effect_on", on);
    store().flush();
}

bool Config::getTouchState() {
    return touchOn = store().getBool("touch_on", true);
}

int Config::getDiamondCount() {
    return diamondCount = store().getInt("diamond_count", 500);
}

void Config::updateDiamondCount(int delta) {
    // The total is not stopped at zero: 500 with a delta of -600 is stored as -100. Callers that
    // spend crystals must check the balance themselves.
    diamondCount = s2d::addClamped(getDiamondCount(), delta);
    store().setInt("diamond_count", diamondCount);
    store().flush();
}

int Config::getPassDiaCount() {
    return passDiamondCount = store().getInt("pass_diamond_count", 500);
}

void Config::updatePassDiaCount(int value) {
    passDiamondCount = value;
    store().setInt("pass_diamond_count", value);
    store().flush();
}

int Config::getSkillUpgrade(int i) {
    // Keeps the index inside the array and stops keys for attributes that do not exist from being
    // read.
    if (i < 0 || i >= kSkillCount) return 0;
    return skillUpgrade[i] = store().getInt(indexedKey("skill_update_%d", i), 0);
}

void Config::updateSkillUpgrade(int i) {
    if (i >= 0 && i < kSkillCount) {
        // Counts up from the field, not from the store. If the stored level is 3 but the field
        // still holds its initial 0, this would store 1, hence the need to call getSkillUpgrade(i)
        // first.
        skillUpgrade[i] = s2d::addClamped(skillUpgrade[i], 1);
        store().setInt(indexedKey("skill_update_%d", i), skillUpgrade[i]);
    }
    store().flush();
}

int Config::getHPMax() {
    return hpMax = store().getInt("hp_max", 0);
}

void Config::updateHPMax(int value) {
    hpMax = value;
    store().setInt("hp_max", value);
}

int Config::getLevelSuccess(int stage) {
    if (stage < 1 || stage > kStageCount) return 0;
    // Keys count stages from 1 and the array from 0: stage 8 uses "level_success_8" and slot 7.
    return levelSuccess[stage - 1] = store().getInt(indexedKey("level_success_%d", stage), 0);
}

void Config::updateLevelSuccess(int stage, int value) {
    if (stage < 1 || stage > kStageCount) {
        // A bad stage is reported here, whereas the getter answers 0 without a word.
        s2d::assertLog(false, "updateLevelSuccess: stage must be 1 ... 8");
        return;
    }
    levelSuccess[stage - 1] = value;
    store().setInt(indexedKey("level_success_%d", stage), value);
}

int Config::getPassindex() {
    return passIndex = store().getInt("pass_index", 1);
}

void Config::updatePassIndex(int value) {
    passIndex = value;
    store().setInt("pass_index", value);
    store().flush();
}

int Config::getSkillCount() {
    return skillCount = store().getInt("skill_count", 2);
}

void Config::updateSkillCount(int value) {
    skillCount = value;
    store().setInt("skill_count", value);
    store().flush();
}

int Config::getSafeCount() {
    return safeCount = store().getInt("safe_count", 2);
}

void Config::updateSafeCount(int value) {
    safeCount = value;
    store().setInt("safe_count", value);
    store().flush();
}

int Config::getBaoZouTimer() {
    return baoZouTimer = store().getInt("baozou_timer", 3);
}

void Config::updateBaoZouTimer(int seconds) {
    baoZouTimer = seconds;
    store().setInt("baozou_timer", seconds);
    store().flush();
}

int Config::getExtraDiamond() {
    return extraDiamond = store().getInt("extra_diamond", 0);
}

void Config::updateExtraDiamond(int percent) {
    extraDiamond = percent;
    store().setInt("extra_diamond", percent);
    store().flush();
}

int Config::getGameStyle() {
    return gameStyle = store().getInt("game_style", -1);
}

void Config::updateGameStyle(int style) {
    gameStyle = style;
    store().setInt("game_style", style);
    store().flush();
}

// --- audio wrappers ---

void Config::playBackgroundMusic(const std::string& path, bool loop) {
    if (!getAudioState()) return;
    // Music that is playing wins even when another path is asked for.
    if (audio().isBackgroundMusicPlaying()) return;
    audio().playBackgroundMusic(path, loop);
}

void Config::playEffect(const std::string& path) {
    if (getEffectState()) audio().playEffect(path, false);
}

void Config::playButtonSound() {
    playEffect(kButtonSound);
}

void Config::preLoadBackgroundMusic(const std::string& path) {
    audio().preloadBackgroundMusic(path);
}

void Config::preLoadEffect(const std::string& path) {
    audio().preloadEffect(path);
}

void Config::unloadEffect(const std::string& path) {
    audio().unloadEffect(path);
}

void Config::pauseBackgroundMusic() {
    audio().pauseBackgroundMusic();
}

void Config::pauseAllEffects() {
    audio().pauseAllEffects();
}

void Config::resumeBackgroundMusic() {
    // The switch is read when resuming, not when pausing, so music switched off in between stays
    // paused.
    if (getAudioState()) audio().resumeBackgroundMusic();
}

void Config::resumeEffects() {
    if (getEffectState()) audio().resumeAllEffects();
}

void Config::stopBackground() {
    audio().stopBackgroundMusic(false);
}

void Config::stopAllEffects() {
    audio().stopAllEffects();
}

// --- the upgrade-attribute table ---

void Config::initUpgradeParams() {
    // Reading appends records, so a second call without this would double the table.
    upgradeInfos.clear();
    std::string data;
    if (!s2d::FileUtils::instance().getStringFromFile(kAttributeFile, data)) {
        s2d::logLevel(s2d::LogLevel::Warning, "%s not found: no upgrades", kAttributeFile);
        return;
    }
    TiXmlDocument doc;
    doc.Parse(s2d::readableXml(data).c_str(), nullptr, TIXML_ENCODING_UTF8);
    // This test just words the warning, naming the first cause that applies: empty text, a parse
    // error or no root. Leaving the method is done by the null root below.
    if (data.empty() || doc.Error() || !doc.FirstChildElement("Attributes"))
        s2d::logLevel(s2d::LogLevel::Warning, "%s cannot be read (%s): no upgrades", kAttributeFile,
                      data.empty()  ? "empty"
                      : doc.Error() ? doc.ErrorDesc()
                                    : "no <Attributes>");
    // One parse for the whole table: each attribute is looked up in the same document.
    const TiXmlElement* root =
        data.empty() || doc.Error() ? nullptr : doc.FirstChildElement("Attributes");
    if (!root) return;
    // An element that is absent leaves no gap, so a record's position in the table need not equal
    // its index. Look records up by a_style or a_id, not by position.
    for (int index = 0; index < kSkillCount; ++index) readAttribute(root, index);
}

// Parses the whole text for a single element and does not clear the table: calling it twice with
// the same index appends two records.
bool Config::initAttributesXML(const std::string& data, int index) {
    if (data.empty()) return false;
    TiXmlDocument doc;
    doc.Parse(s2d::readableXml(data).c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) return false;
    const TiXmlElement* root = doc.FirstChildElement("Attributes");
    return root && readAttribute(root, index);
}

bool Config::readAttribute(const TiXmlElement* root, int index) {
    const std::string name = indexedKey("a_id_%d", index);
    for (const TiXmlNode* child = root->FirstChild(); child; child = child->NextSibling()) {
        // Null for comments and text between the elements, which are skipped.
        const TiXmlElement* e = child->ToElement();
        if (!e || name != e->Value()) continue;
        upgradeInfos.push_back(readUpgradeInfo(e));
        return true;  // later elements of the same name are ignored
    }
    return false;
}

int Config::getLevelValue(const UpgradeInfo& info, int level) {
    if (level < 1 || level > UpgradeInfo::kLevelCount) return -1;
    return static_cast<int>(info.levels[static_cast<std::size_t>(level - 1)].a_level_value);
}

int Config::getUpgradeValue(int type, int value, int base) {
    // In 64 bits, then held to the int range: no value from the file can overflow.
    int64_t wide = -1;
    if (type == 0) {
        // Multiplied before dividing, and the division drops the fraction: base 3 with value 50
        // gives 3 + 150 / 100 = 4, with value 100 it gives 6.
        wide = base + (static_cast<int64_t>(value) * base) / 100;
    } else if (type == 1) {
        wide = static_cast<int64_t>(base) + value;
    }
    const int result =
        static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, wide)));
    s2d::assertLog(result != -1, "");
    return result;
}

// The result points into `infos`, so clearing or appending to that vector makes it invalid. If two
// records share a style, the first one wins.
const UpgradeInfo* Config::findUpgradeInfoByStyle(const std::vector<UpgradeInfo>& infos,
                                                  int style) {
    for (const UpgradeInfo& info : infos)
        if (info.a_style == style) return &info;
    return nullptr;
}

void Config::initBaoZouParams() {
    constexpr int kBase = 3;
    const UpgradeInfo* info = findUpgradeInfoByStyle(upgradeInfos, UPGRADE_STYLE_RAMPAGE);
    int duration = kBase;
    if (!info) {
        s2d::assertLog(false, "attrID is -1");
        updateBaoZouTimer(duration);
        return;
    }
    // The plain 3 seconds are stored first and replaced once the level has been applied. With a
    // type 1 entry of value 2 the final figure is 3 + 2 = 5.
    updateBaoZouTimer(kBase);
    // The level is read from the fixed key "skill_update_2", whatever a_id the record has, so the
    // rampage attribute has to keep index 2.
    int level = getSkillUpgrade(2);
    duration = raisedValue(*info, level, kBase, kBase);
    updateBaoZouTimer(duration);
    DLog::d("获取暴走攻击数值", duration);
}

void Config::initExtraDiamond() {
    const UpgradeInfo* info = findUpgradeInfoByStyle(upgradeInfos, UPGRADE_STYLE_CRYSTAL_BONUS);
    if (!info) {
        s2d::assertLog(false, "attrID is -1");
        updateExtraDiamond(0);
        return;
    }
    // Clears the bonus of an earlier run first: at level 0 getLevelValue returns -1 and the 0
    // stays.
    updateExtraDiamond(0);
    // The entry's value is itself the percentage, with no base or type applied: an entry of 15
    // stores 15.
    int v = getLevelValue(*info, getSkillUpgrade(0));
    if (v != -1) updateExtraDiamond(v);
}

// Works the duration out on each call and stores nothing, unlike the rampage duration. Without a
// matching record it reports that and returns the base of 3.
int Config::getBishaLastT(const std::vector<UpgradeInfo>& infos) {
    constexpr int kBase = 3;
    const UpgradeInfo* info = findUpgradeInfoByStyle(infos, UPGRADE_STYLE_SPECIAL_ATTACK);
    int seconds = kBase;
    if (!info) {
        s2d::assertLog(false, "attrID is -1");
    } else {
        // Here the record's own a_id chooses the level key. An a_id outside 0 ... 4 reads as level
        // 0, which gives the base.
        seconds = raisedValue(*info, getSkillUpgrade(info->a_id), kBase, 0);
    }
    DLog::d("获取必杀攻击数值", seconds);
    return seconds;
}
