/*
 * Reads a stage's wave text into trigger records and works out where formation slots lie. fileName
 * and readFile get the text, and the constructor parses it once and keeps the root element.
 * readTriggerInfo then walks that root's children, letting applyElement take the attributes and
 * holdBornTimes limit the intervals. Without a root it returns default records. The grid functions
 * are static and need no parsed file.
 */
#include "game/gameplay/TriggerReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>

#include "game/gameplay/LeadingNumber.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/XmlText.h"
#include "scene2d/core/Log.h"

std::string TriggerReader::fileName(int stage, int gameStyle) {
    char name[64];
    if (gameStyle == 0) {
        std::snprintf(name, sizeof name, "scripts/trigger%d.d", stage);
    } else if (gameStyle == 1) {
        std::snprintf(name, sizeof name, "scripts/trigger_boss_%d.d", stage);
    } else {
        s2d::assertLog(false, "game style is wrong !");
        // The empty name makes readFile fail with its warning instead of trying to open a file.
        return std::string();
    }
    return name;
}

bool TriggerReader::readFile(const std::string& name, std::string* out) {
    out->clear();
    if (!name.empty() && s2d::FileUtils::instance().getStringFromFile(name, *out)) {
        // An empty file still counts as read: the caller gets true, and only the log tells.
        if (out->empty()) s2d::logLevel(s2d::LogLevel::Warning, "waves: %s is empty", name.c_str());
        return true;
    }
    // A failed read may have left text behind; the caller must see none.
    out->clear();
    s2d::logLevel(s2d::LogLevel::Warning, "waves: cannot read %s", name.c_str());
    return false;
}

TriggerReader::TriggerReader(const std::string& document, const std::string& source)
    : doc_(new TiXmlDocument), source_(source) {
    doc_->Parse(s2d::readableXml(document).c_str());
    if (doc_->Error()) {
        s2d::logLevel(s2d::LogLevel::Warning, "waves: %s", doc_->ErrorDesc());
        return;
    }
    root_ = doc_->FirstChildElement("Triggers");
}

// Defined here because the header only declares TiXmlDocument, and unique_ptr needs the full type
// to delete it.
TriggerReader::~TriggerReader() = default;

void TriggerReader::applyElement(const TiXmlElement* e, TriggerInfo* t) {
    using N = LeadingNumber;
    N::queryInt(e, "enemy_index", &t->enemy_index);
    N::queryInt(e, "wave_enemy_count", &t->wave_enemy_count);
    char name[64];
    for (int g = 0; g < TriggerInfo::kGroupCount; ++g) {
        TriggerGroup& group = t->group[g];
        std::snprintf(name, sizeof name, "g_id_%d", g);
        N::queryInt(e, name, &group.g_id);
        std::snprintf(name, sizeof name, "g_enemy_id_%d", g);
        const char* ids = e->Attribute(name);
        // The list is replaced even when the attribute is absent, so with two elements of the same
        // name the later one decides the ids.
        group.g_enemy_id = ids ? parseGroundEnemyId(ids) : std::vector<int>();
        std::snprintf(name, sizeof name, "g_enemy_count_%d", g);
        N::queryInt(e, name, &group.g_enemy_count);
        std::snprintf(name, sizeof name, "g_enemy_born_time_%d", g);
        N::queryFloat(e, name, &group.g_enemy_born_time);
        std::snprintf(name, sizeof name, "g_pos_x_%d", g);
        N::queryInt(e, name, &group.g_pos_x);
        std::snprintf(name, sizeof name, "g_pos_y_%d", g);
        N::queryInt(e, name, &group.g_pos_y);
        std::snprintf(name, sizeof name, "g_enemy_dis_%d", g);
        N::queryInt(e, name, &group.g_enemy_dis);
    }
    N::queryInt(e, "trigger_conditions", &t->trigger_conditions);
}

TriggerInfo TriggerReader::readTriggerInfo(int index) const {
    TriggerInfo trigger;
    if (!root_) return trigger;
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "Trigger%d", index);
    for (const TiXmlElement* e = root_->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // The search goes on after a match, so a repeated element is applied over the same record.
        if (std::strcmp(e->Value(), wanted) != 0) continue;
        applyElement(e, &trigger);
        holdBornTimes(e, &trigger);
    }
    return trigger;
}

void TriggerReader::holdBornTimes(const TiXmlElement* e, TriggerInfo* t) const {
    char name[64];
    for (int g = 0; g < TriggerInfo::kGroupCount; ++g) {
        float& seconds = t->group[g].g_enemy_born_time;
        if (seconds >= 0 && seconds <= kLongestBornTime) continue;  // NaN fails both
        std::snprintf(name, sizeof name, "g_enemy_born_time_%d", g);
        // -2 and NaN become 0 and 75 becomes 60: NaN is not greater than the limit either.
        const float held = seconds > kLongestBornTime ? kLongestBornTime : 0.0f;
        const char* text = e->Attribute(name);
        s2d::logLevel(s2d::LogLevel::Warning,
                      "waves: %s: %s %s %s is not a release interval of 0 ... %g s; read as %g",
                      source_.c_str(), e->Value(), name, text ? text : "?",
                      static_cast<double>(kLongestBornTime), static_cast<double>(held));
        seconds = held;
    }
}

std::vector<int> TriggerReader::parseGroundEnemyId(const std::string& text) {
    std::vector<int> ids;
    size_t start = 0;
    // "5,,7" gives {5, 7}: the middle field has no length and is skipped, so 7 lands in slot 1,
    // not slot 2. An empty slot between two enemies therefore needs an explicit -1. The start may
    // equal the size, after a trailing comma or with empty text; that last field is skipped too.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) {
            std::string field = text.substr(start, comma - start);
            int id = 0;
            LeadingNumber::parseInt(field.c_str(), &id);
            ids.push_back(id);
        }
        start = comma + 1;
    }
    return ids;
}

std::vector<int> TriggerReader::getGroupEnemyVector(const TriggerInfo& trigger, int group) {
    if (group < 0 || group >= TriggerInfo::kGroupCount) return {};
    return trigger.group[group].g_enemy_id;
}

s2d::Vec2 TriggerReader::getGroupEnemyPoint(int slot, const s2d::Vec2& centre, int spacing) {
    if (slot < 0 || slot >= TriggerGroup::kSlotCount) {
        s2d::assertLog(false, "formation slot must be 0..15");
        return centre;
    }
    // The inner pitch uses the integer half spacing, the outer one 1.5 x spacing: an odd
    // spacing makes the inner pair one point narrower than the outer steps.
    const float h = static_cast<float>(spacing / 2);
    // With spacing 25, h is 12 and q is 37.5: the inner pair is 24 apart and the outer steps are
    // 25.5.
    const float q = 1.5f * static_cast<float>(spacing);
    const float xOffset[4] = {-q, -h, h, q};
    const float yOffset[4] = {q, h, -h, -q};
    // Slot 6 is column 2, row 1: around (100, 300) with spacing 40 it lies at (120, 320).
    return {centre.x + xOffset[slot % 4], centre.y + yOffset[slot / 4]};
}

s2d::Vec2 TriggerReader::getEveryEnemyPoint(const TriggerInfo& trigger, int group, int slot) {
    // The group is checked before the array is indexed; the slot is checked in getGroupEnemyPoint.
    if (group < 0 || group >= TriggerInfo::kGroupCount) return {};
    const TriggerGroup& g = trigger.group[group];
    return getGroupEnemyPoint(
        slot, s2d::Vec2(static_cast<float>(g.g_pos_x), static_cast<float>(g.g_pos_y)),
        g.g_enemy_dis);
}
