/*
 * Turns the XML text of the enemy definitions into EnemyParams_1 records. parse() fills defs_ with
 * a record per id, while readEnemyInfo() builds a single record straight from the text; both go
 * through parseDocument, rootOf, applyElement and checkDefinition, which is why they agree on a
 * given id. Attribute names are resolved by one table of member pointers, built on first use and
 * shared by later calls. readFile() only fetches the text, so the caller has to hand it on to
 * parse() before definition() can find anything.
 */
#include "game/gameplay/EnemyReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <type_traits>
#include <utility>

#include "game/gameplay/EnemyPaths.h"
#include "game/gameplay/LeadingNumber.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/XmlText.h"
#include "scene2d/core/Log.h"

namespace {
// Text that is not XML counts as a document without the root.
const TiXmlElement* rootOf(const TiXmlDocument& doc) {
    // An error anywhere in the text drops the whole document, including elements TinyXML had read
    // before it.
    return doc.Error() ? nullptr : doc.FirstChildElement("Enemys");
}

void parseDocument(TiXmlDocument* doc, const std::string& text) {
    doc->Parse(s2d::readableXml(text).c_str());
    if (doc->Error())
        s2d::logLevel(s2d::LogLevel::Warning, "enemy definitions: %s", doc->ErrorDesc());
}

}  // namespace

namespace {

// Where one attribute of an "Enemy%d" element goes: a whole field or one slot of a slot array.
struct Target {
    // `kind` tells which one of the five member pointers below is set. The others stay null, so a
    // target has to be used by its kind alone.
    enum Kind { Int, Float, Text, IntSlot, FloatSlot } kind = Int;
    int EnemyParams_1::*intField = nullptr;
    float EnemyParams_1::*floatField = nullptr;
    std::string EnemyParams_1::*textField = nullptr;
    int (EnemyParams_1::*intSlots)[EnemyParams_1::kSlotCount] = nullptr;
    float (EnemyParams_1::*floatSlots)[EnemyParams_1::kSlotCount] = nullptr;
    int slot = 0;

    // Member pointers name a field without naming a record, which lets one shared table write into
    // whichever record `r` points to.
    void apply(const char* value, EnemyParams_1* r) const {
        switch (kind) {
            case Int:
                LeadingNumber::parseInt(value, &(r->*intField));
                break;
            case Float:
                LeadingNumber::parseFloat(value, &(r->*floatField));
                break;
            case Text:
                r->*textField = value;
                break;
            case IntSlot:
                // The parentheses are needed: [] binds tighter than ->*, so the array member must
                // be reached before the slot is picked.
                LeadingNumber::parseInt(value, &(r->*intSlots)[slot]);
                break;
            case FloatSlot:
                LeadingNumber::parseFloat(value, &(r->*floatSlots)[slot]);
                break;
        }
    }
};

// Every attribute name the file may use and its target. The names of the slot attributes are
// those "%d" gives (no leading zeros): "enemy_bullet_id_07" is no attribute of slot 7.
class AttributeTable {
public:
    AttributeTable() {
        using R = EnemyParams_1;
        text("enemy_ani_name", &R::enemy_ani_name);
        for (const auto& [name, field] : std::initializer_list<std::pair<const char*, int R::*>>{
                 {"enemy_type", &R::enemy_type},
                 {"enemy_kind", &R::enemy_kind},
                 {"enemy_hp", &R::enemy_hp},
                 {"enemy_speed", &R::enemy_speed},
                 {"enemy_move_type", &R::enemy_move_type},
                 {"enemy_is_speed", &R::enemy_is_speed},
                 {"enemy_score_value", &R::enemy_score_value},
                 {"enemy_block_w", &R::enemy_block_w},
                 {"enemy_block_h", &R::enemy_block_h},
                 {"enemy_ani_time_0", &R::enemy_ani_time_0},
                 {"enemy_ani_posy_0", &R::enemy_ani_posy_0},
                 {"enemy_ani_time_1", &R::enemy_ani_time_1},
                 {"enemy_ani_posy_1", &R::enemy_ani_posy_1},
                 {"enemy_ani_time_2", &R::enemy_ani_time_2},
                 {"enemy_ani_posy_2", &R::enemy_ani_posy_2},
                 {"property_id_0", &R::property_id_0},
                 {"property_rate_0", &R::property_rate_0},
                 {"property_count_0", &R::property_count_0},
                 {"property_id_1", &R::property_id_1},
                 {"property_rate_1", &R::property_rate_1},
                 {"property_count_1", &R::property_count_1},
             }) {
            Target t;
            t.kind = Target::Int;
            t.intField = field;
            add(name, t);
        }
        Target stay;
        stay.kind = Target::Float;
        stay.floatField = &R::enemy_stay_time;
        add("enemy_stay_time", stay);
        // Each slot gets its own entry per array, so slot 3 adds "enemy_bullet_type_3",
        // "enemy_bullet_id_3" and so on. An attribute with a slot number of kSlotCount or more has
        // no entry and is ignored.
        for (int i = 0; i < R::kSlotCount; ++i) {
            slot("enemy_bullet_type_%d", &R::enemy_bullet_type, i);
            slot("enemy_bullet_id_%d", &R::enemy_bullet_id, i);
            slot("enemy_bullet_delay_%d", &R::enemy_bullet_delay, i);
            slot("enemy_bullet_pause_%d", &R::enemy_bullet_pause, i);
            slot("bullet_posdis_x_%d", &R::bullet_posdis_x, i);
            slot("bullet_posdis_y_%d", &R::bullet_posdis_y, i);
            slot("bullet_posdis_t_x_%d", &R::bullet_posdis_t_x, i);
            slot("bullet_posdis_t_y_%d", &R::bullet_posdis_t_y, i);
        }
    }

    // Null for an unknown name. The pointer stays good because the map is not changed once the
    // constructor is done.
    const Target* find(const char* name) const {
        auto it = targets_.find(name);
        return it == targets_.end() ? nullptr : &it->second;
    }

private:
    // emplace keeps the first target if a name is added twice.
    void add(const std::string& name, const Target& t) { targets_.emplace(name, t); }
    void text(const char* name, std::string EnemyParams_1::*field) {
        Target t;
        t.kind = Target::Text;
        t.textField = field;
        add(name, t);
    }
    // Slot `i` of an int or float slot array, named `format` with the slot.
    template <typename T>
    void slot(const char* format, T (EnemyParams_1::*slots)[EnemyParams_1::kSlotCount], int i) {
        Target t;
        // The branch must be chosen at compile time: for a float array the assignment to intSlots
        // would not compile, and the other way round.
        if constexpr (std::is_same_v<T, int>) {
            t.kind = Target::IntSlot;
            t.intSlots = slots;
        } else {
            t.kind = Target::FloatSlot;
            t.floatSlots = slots;
        }
        t.slot = i;
        add(slotName(format, i), t);
    }
    static std::string slotName(const char* format, int slot) {
        char name[64];
        std::snprintf(name, sizeof name, format, slot);
        return name;
    }

    // std::less<> lets find() compare a plain C string with the keys without building a
    // std::string for every attribute looked up.
    std::map<std::string, Target, std::less<>> targets_;
};

}  // namespace

void EnemyReader::applyElement(const TiXmlElement* e, EnemyParams_1* r) {
    // TinyXML refuses an element naming one attribute twice, so each field is written at most
    // once and one walk over the attributes reads what a look-up per field would.
    static const AttributeTable table;
    // Unknown attributes are skipped without a word, and fields the element does not name keep
    // their value. That is how duplicates merge: enemy_hp 10 and enemy_speed 5 followed by a
    // second element with only enemy_hp 20 leave 20 and 5.
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
        if (const Target* t = table.find(a->Name())) t->apply(a->Value(), r);
}

// Reads the number after the prefix, then prints it back and compares, so that each id has exactly
// one spelling. `enemyId` is written only on success.
bool EnemyReader::elementId(const char* name, int* enemyId) {
    static const char kPrefix[] = "Enemy";
    if (!name || std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return false;
    const char* digits = name + sizeof kPrefix - 1;
    // strtol would skip leading blanks and take a '+', so the first character is checked
    // beforehand. This also turns away a bare "Enemy".
    if (*digits != '-' && (*digits < '0' || *digits > '9')) return false;
    char* end = nullptr;
    long id = std::strtol(digits, &end, 10);
    // Rejects trailing text such as "Enemy12b" and ids outside int. The lower bound is written as
    // a subtraction because 2147483648 does not fit a 32-bit long. Where long has 32 bits, strtol
    // caps a larger number at 2147483647, and the comparison of names below rejects it.
    if (*end != '\0' || id < -2147483647L - 1 || id > 2147483647L) return false;
    // Exactly the name "Enemy%d" would give: rejects "Enemy07", "Enemy-0" and the like.
    char canonical[32];
    std::snprintf(canonical, sizeof canonical, "Enemy%ld", id);
    if (std::strcmp(canonical, name) != 0) return false;
    *enemyId = static_cast<int>(id);
    return true;
}

// Parses the whole text on every call, so it suits single look-ups; for many ids parse() does that
// work once.
EnemyParams_1 EnemyReader::readEnemyInfo(const std::string& document, int enemyId) {
    EnemyParams_1 record;
    TiXmlDocument doc;
    parseDocument(&doc, document);
    const TiXmlElement* root = rootOf(doc);
    if (!root) return record;
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "Enemy%d", enemyId);
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // No break after a match: later elements of the same name must still be applied over this
        // one.
        if (std::strcmp(e->Value(), wanted) == 0) applyElement(e, &record);
    }
    checkDefinition(enemyId, &record);
    return record;
}

// A bad kind or path is only logged and stays in the record; the drop counts are the only values
// changed here.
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
    // Both drop counts follow one rule: -3 becomes 0, 250 becomes 100, and 0 and 100 themselves
    // pass untouched.
    for (int* count : {&r->property_count_0, &r->property_count_1}) {
        if (*count >= 0 && *count <= kMaxDropCount) continue;
        const int held = *count < 0 ? 0 : kMaxDropCount;
        char effect[96];
        std::snprintf(effect, sizeof effect, "is not a count of 0 ... %d items; read as %d",
                      kMaxDropCount, held);
        // The warning must come before the store below, or it would show the corrected count
        // instead of the one in the file.
        warn(count == &r->property_count_0 ? "property_count_0" : "property_count_1", *count,
             effect);
        *count = held;
    }
}

bool EnemyReader::readFile(std::string* out) {
    out->clear();
    if (s2d::FileUtils::instance().getStringFromFile(kFileName, *out)) {
        // An empty file still counts as read: it is logged, but the result is true.
        if (out->empty())
            s2d::logLevel(s2d::LogLevel::Warning, "enemy definitions: %s is empty", kFileName);
        return true;
    }
    // Cleared again so that a failed read leaves empty text, whatever the call above put there.
    out->clear();
    s2d::logLevel(s2d::LogLevel::Warning, "enemy definitions: cannot read %s", kFileName);
    return false;
}

bool EnemyReader::parse(const std::string& document) {
    // Emptied before parsing, so a failed parse leaves no definitions of an earlier document
    // behind.
    defs_.clear();
    TiXmlDocument doc;
    parseDocument(&doc, document);
    const TiXmlElement* root = rootOf(doc);
    if (!root) return false;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        int id = 0;
        // defs_[id] creates a default record for a new id and gives back the existing one for a
        // duplicate, which then gets overwritten attribute by attribute.
        if (elementId(e->Value(), &id)) applyElement(e, &defs_[id]);
    }
    // Checked only after the walk, when duplicates have merged, so that the final values are
    // judged and each id is checked once.
    for (auto& [id, record] : defs_) checkDefinition(id, &record);
    return true;
}

// Uses find() because operator[] would add a record for an unknown id, and hasDefinition() would
// then report it.
EnemyParams_1 EnemyReader::definition(int enemyId) const {
    auto it = defs_.find(enemyId);
    return it == defs_.end() ? EnemyParams_1() : it->second;
}
