#include "game/gameplay/EnemyReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/gameplay/EnemyPaths.h"
#include "game/gameplay/LeadingNumber.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/XmlText.h"
#include "scene2d/core/Log.h"

namespace {
// Text that is not XML counts as a document without the root.
const TiXmlElement* rootOf(const TiXmlDocument& doc) {
    return doc.Error() ? nullptr : doc.FirstChildElement("Enemys");
}

void parseDocument(TiXmlDocument* doc, const std::string& text) {
    doc->Parse(s2d::readableXml(text).c_str());
    if (doc->Error())
        s2d::logLevel(s2d::LogLevel::Warning, "enemy definitions: %s", doc->ErrorDesc());
}

void slotName(char* buf, size_t size, const char* format, int slot) {
    std::snprintf(buf, size, format, slot);
}
}  // namespace

void EnemyReader::applyElement(const TiXmlElement* e, EnemyParams_1* r) {
    using N = LeadingNumber;
    N::queryInt(e, "enemy_type", &r->enemy_type);
    N::queryText(e, "enemy_ani_name", &r->enemy_ani_name);
    N::queryInt(e, "enemy_kind", &r->enemy_kind);
    char name[64];
    for (int i = 0; i < EnemyParams_1::kSlotCount; ++i) {
        slotName(name, sizeof name, "enemy_bullet_type_%d", i);
        N::queryInt(e, name, &r->enemy_bullet_type[i]);
        slotName(name, sizeof name, "enemy_bullet_id_%d", i);
        N::queryInt(e, name, &r->enemy_bullet_id[i]);
        slotName(name, sizeof name, "enemy_bullet_delay_%d", i);
        N::queryFloat(e, name, &r->enemy_bullet_delay[i]);
        slotName(name, sizeof name, "enemy_bullet_pause_%d", i);
        N::queryFloat(e, name, &r->enemy_bullet_pause[i]);
        slotName(name, sizeof name, "bullet_posdis_x_%d", i);
        N::queryFloat(e, name, &r->bullet_posdis_x[i]);
        slotName(name, sizeof name, "bullet_posdis_y_%d", i);
        N::queryFloat(e, name, &r->bullet_posdis_y[i]);
        slotName(name, sizeof name, "bullet_posdis_t_x_%d", i);
        N::queryFloat(e, name, &r->bullet_posdis_t_x[i]);
        slotName(name, sizeof name, "bullet_posdis_t_y_%d", i);
        N::queryFloat(e, name, &r->bullet_posdis_t_y[i]);
    }
    N::queryInt(e, "enemy_hp", &r->enemy_hp);
    N::queryInt(e, "enemy_speed", &r->enemy_speed);
    N::queryInt(e, "enemy_move_type", &r->enemy_move_type);
    N::queryInt(e, "enemy_is_speed", &r->enemy_is_speed);
    N::queryFloat(e, "enemy_stay_time", &r->enemy_stay_time);
    N::queryInt(e, "enemy_score_value", &r->enemy_score_value);
    N::queryInt(e, "enemy_block_w", &r->enemy_block_w);
    N::queryInt(e, "enemy_block_h", &r->enemy_block_h);
    N::queryInt(e, "enemy_ani_time_0", &r->enemy_ani_time_0);
    N::queryInt(e, "enemy_ani_posy_0", &r->enemy_ani_posy_0);
    N::queryInt(e, "enemy_ani_time_1", &r->enemy_ani_time_1);
    N::queryInt(e, "enemy_ani_posy_1", &r->enemy_ani_posy_1);
    N::queryInt(e, "enemy_ani_time_2", &r->enemy_ani_time_2);
    N::queryInt(e, "enemy_ani_posy_2", &r->enemy_ani_posy_2);
    N::queryInt(e, "property_id_0", &r->property_id_0);
    N::queryInt(e, "property_rate_0", &r->property_rate_0);
    N::queryInt(e, "property_count_0", &r->property_count_0);
    N::queryInt(e, "property_id_1", &r->property_id_1);
    N::queryInt(e, "property_rate_1", &r->property_rate_1);
    N::queryInt(e, "property_count_1", &r->property_count_1);
}

bool EnemyReader::elementId(const char* name, int* enemyId) {
    static const char kPrefix[] = "Enemy";
    if (!name || std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return false;
    const char* digits = name + sizeof kPrefix - 1;
    if (*digits != '-' && (*digits < '0' || *digits > '9')) return false;
    char* end = nullptr;
    long id = std::strtol(digits, &end, 10);
    if (*end != '\0' || id < -2147483647L - 1 || id > 2147483647L) return false;
    // Exactly the name "Enemy%d" would give: rejects "Enemy07", "Enemy-0" and the like.
    char canonical[32];
    std::snprintf(canonical, sizeof canonical, "Enemy%ld", id);
    if (std::strcmp(canonical, name) != 0) return false;
    *enemyId = static_cast<int>(id);
    return true;
}

EnemyParams_1 EnemyReader::readEnemyInfo(const std::string& document, int enemyId) {
    EnemyParams_1 record;
    TiXmlDocument doc;
    parseDocument(&doc, document);
    const TiXmlElement* root = rootOf(doc);
    if (!root) return record;
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "Enemy%d", enemyId);
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), wanted) == 0) applyElement(e, &record);
    }
    checkDefinition(enemyId, &record);
    return record;
}

void EnemyReader::checkDefinition(int enemyId, EnemyParams_1* r) {
    const auto warn = [enemyId](const char* what, int value, const char* effect) {
        s2d::logLevel(s2d::LogLevel::Warning, "enemy definitions: %s: Enemy%d %s %d %s", kFileName,
                      enemyId, what, value, effect);
    };
    if (r->enemy_kind != 0 && r->enemy_kind != 1)
        warn("enemy_kind", r->enemy_kind,
             "is neither 0 (ordinary) nor 1 (boss): its wave counts as a boss wave, and the enemy "
             "is no boss");
    if (r->enemy_move_type < 0 || r->enemy_move_type >= EnemyPaths::kPathCount)
        warn("enemy_move_type", r->enemy_move_type,
             "is not a path (0 ... 27): the enemy stays where it is born");
    for (int* count : {&r->property_count_0, &r->property_count_1}) {
        if (*count >= 0 && *count <= kMaxDropCount) continue;
        const int held = *count < 0 ? 0 : kMaxDropCount;
        char effect[96];
        std::snprintf(effect, sizeof effect, "is not a count of 0 ... %d items; read as %d",
                      kMaxDropCount, held);
        warn(count == &r->property_count_0 ? "property_count_0" : "property_count_1", *count,
             effect);
        *count = held;
    }
}

bool EnemyReader::readFile(std::string* out) {
    out->clear();
    if (s2d::FileUtils::instance().getStringFromFile(kFileName, *out)) {
        if (out->empty())
            s2d::logLevel(s2d::LogLevel::Warning, "enemy definitions: %s is empty", kFileName);
        return true;
    }
    out->clear();
    s2d::logLevel(s2d::LogLevel::Warning, "enemy definitions: cannot read %s", kFileName);
    return false;
}

bool EnemyReader::parse(const std::string& document) {
    defs_.clear();
    TiXmlDocument doc;
    parseDocument(&doc, document);
    const TiXmlElement* root = rootOf(doc);
    if (!root) return false;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        int id = 0;
        if (elementId(e->Value(), &id)) applyElement(e, &defs_[id]);
    }
    for (auto& [id, record] : defs_) checkDefinition(id, &record);
    return true;
}

EnemyParams_1 EnemyReader::definition(int enemyId) const {
    auto it = defs_.find(enemyId);
    return it == defs_.end() ? EnemyParams_1() : it->second;
}
