/*
 * Parses one XML document of bullet definitions and hands out its records by id. The constructor
 * finds the root element; lookUp() searches the root's children at the first request for an id and
 * keeps the outcome in found_, so later requests need no search. find(), has() and both list
 * readers rest on it. Without a root, as after an empty or malformed document, each id counts as
 * missing, yet the list readers still return lists of full length.
 */
#include "game/gameplay/BulletReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>

#include "game/gameplay/LeadingNumber.h"
#include "game/sprites/EnemyShots.h"
#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/XmlText.h"
#include "scene2d/core/Log.h"

std::string BulletReader::playerFileName(int planeType) {
    // The fixed text takes 20 characters and a 32-bit int at most 11, so the name fits without
    // being cut.
    char name[64];
    std::snprintf(name, sizeof name, "scripts/player_bs_%d.d", planeType);
    return name;
}

// An empty file is a success with a warning; false means that the file could not be read, and then
// `out` is empty.
bool BulletReader::readFile(const std::string& name, std::string* out) {
    out->clear();
    if (s2d::FileUtils::instance().getStringFromFile(name, *out)) {
        if (out->empty())
            s2d::logLevel(s2d::LogLevel::Warning, "bullets: %s is empty", name.c_str());
        return true;
    }
    out->clear();
    s2d::logLevel(s2d::LogLevel::Warning, "bullets: cannot read %s", name.c_str());
    return false;
}

BulletReader::BulletReader(const std::string& document, const std::string& source)
    : doc_(new TiXmlDocument), source_(source) {
    if (document.empty()) return;  // no bytes: nothing is parsed
    doc_->Parse(s2d::readableXml(document).c_str());
    if (doc_->Error()) {
        s2d::logLevel(s2d::LogLevel::Warning, "bullets: %s: %s", source_.c_str(),
                      doc_->ErrorDesc());
        return;
    }
    // Null when no top-level element has this name, which lookUp() treats like a failed parse. The
    // element belongs to doc_ and lives as long as it does.
    root_ = doc_->FirstChildElement("Bullets");
}

BulletReader::~BulletReader() = default;

void BulletReader::fill(const TiXmlElement* e, BulletType* b) {
    using N = LeadingNumber;
    N::queryInt(e, "bullet_id", &b->bullet_id);
    N::queryText(e, "bullet_ani", &b->bullet_ani);
    // The field is a float but the attribute is read as an int, hence the detour. Copying only on
    // success keeps the value the record already had when the query fails.
    int speed = 0;
    if (N::queryInt(e, "bullet_speed", &speed)) b->bullet_speed = static_cast<float>(speed);
    N::queryInt(e, "bullet_attack", &b->bullet_attack);
    N::queryInt(e, "bullet_style", &b->bullet_style);
    N::queryInt(e, "bullet_angle_dis", &b->bullet_angle_dis);
    N::queryInt(e, "bullet_angle_min", &b->bullet_angle_min);
    N::queryInt(e, "bullet_angle_max", &b->bullet_angle_max);
    N::queryInt(e, "bullet_delay", &b->bullet_delay);
    N::queryInt(e, "bullet_last_time", &b->bullet_last_time);
    N::queryInt(e, "bullet_block_w", &b->bullet_block_w);
    N::queryInt(e, "bullet_block_h", &b->bullet_block_h);
    N::queryInt(e, "b_rotation", &b->b_rotation);
    // The two times are read in double precision and stored as floats.
    N::queryFloat(e, "b_rotation_time", &b->b_rotation_time);
    N::queryInt(e, "b_track", &b->b_track);
    N::queryFloat(e, "b_track_d_time", &b->b_track_d_time);
    N::queryInt(e, "b_particle", &b->b_particle);
    N::queryText(e, "b_particle_name", &b->b_particle_name);
}

void BulletReader::warnAboutFan(int id, const BulletType& b) const {
    const int style = b.bullet_style;
    // A step angle of 0 must leave here, before it becomes the divisor below.
    if ((style != 1 && style != 3 && style != 4) || b.bullet_angle_dis == 0) return;
    // Widened first, because the difference of two ints can overflow an int. Angles from -30 to 30
    // in steps of 10 give 60 / 10 = 6. The quotient is negative when range and step differ in
    // sign, so both limits are tested.
    const long long steps =
        (static_cast<long long>(b.bullet_angle_max) - b.bullet_angle_min) / b.bullet_angle_dis;
    if (steps >= -EnemyShots::kMaxFanSteps && steps <= EnemyShots::kMaxFanSteps) return;
    char line[256];
    std::snprintf(line, sizeof line,
                  "bullets: %s: bullet_id_%d fans out %lld bullets (bullet_angle_min %d, "
                  "bullet_angle_max %d, bullet_angle_dis %d); a volley sends at most %d",
                  source_.c_str(), id, steps, b.bullet_angle_min, b.bullet_angle_max,
                  b.bullet_angle_dis, EnemyShots::kMaxFanSteps);
    // lookUp() comes here at every successful request; source and id in the key give each
    // definition a report of its own, made once.
    s2d::logOnce("bullet fan " + source_ + " " + std::to_string(id), line);
}

// The result points into the entry kept in found_, so it is not the caller's to delete; find()
// copies it out.
const BulletType* BulletReader::lookUp(int id) const {
    if (!root_) return nullptr;
    auto known = found_.find(id);
    if (known == found_.end()) {
        // Stays empty when no element matches and is stored that way too, so a missing id is
        // searched for just once.
        std::optional<BulletType> record;
        char wanted[32];
        std::snprintf(wanted, sizeof wanted, "bullet_id_%d", id);
        for (const TiXmlElement* e = root_->FirstChildElement(); e; e = e->NextSiblingElement()) {
            // The element's name decides, as in "bullet_id_7" for id 7; its "bullet_id" attribute
            // is merely read as data. The first match wins, and later elements of the same name
            // are ignored.
            if (std::strcmp(e->Value(), wanted) != 0) continue;
            record.emplace();
            fill(e, &*record);
            break;
        }
        known = found_.emplace(id, std::move(record)).first;
    }
    if (!known->second) return nullptr;
    warnAboutFan(id, *known->second);
    return &*known->second;
}

// `out` is left untouched when the id is missing. definitionOrEmpty() relies on this to return a
// default record.
bool BulletReader::find(int id, BulletType* out) const {
    const BulletType* b = lookUp(id);
    if (b) *out = *b;
    return b != nullptr;
}

bool BulletReader::has(int id) const {
    return lookUp(id) != nullptr;
}

BulletType BulletReader::definitionOrEmpty(int id, int enemyType) const {
    BulletType b;
    if (!find(id, &b)) {
        s2d::logLevel(s2d::LogLevel::Warning,
                      "bullets: %s has no bullet_id_%d (enemy %d); an empty definition keeps the "
                      "list aligned",
                      source_.c_str(), id, enemyType);
    }
    return b;
}

std::vector<BulletType> BulletReader::readEnemySlots(const EnemyParams_1& enemy) const {
    std::vector<BulletType> list;
    list.reserve(EnemyParams_1::kSlotCount);
    // Entry i must belong to enemy_bullet_id[i], so a missing definition still takes up its place;
    // skipping it would shift all the slots after it.
    for (int i = 0; i < EnemyParams_1::kSlotCount; ++i)
        list.push_back(definitionOrEmpty(enemy.enemy_bullet_id[i], enemy.enemy_type));
    return list;
}

std::vector<std::optional<BulletType>> BulletReader::readPlayerDefinitions() const {
    // Made at full length with empty entries, so the index is the bullet id. Unlike an enemy slot,
    // a missing definition stays empty here, and the caller can tell it from a default record.
    std::vector<std::optional<BulletType>> list(kPlayerDefinitionCount);
    for (int i = 0; i < kPlayerDefinitionCount; ++i) {
        BulletType b;
        if (find(i, &b)) {
            list[static_cast<size_t>(i)] = b;
        } else {
            s2d::logLevel(s2d::LogLevel::Warning,
                          "bullets: %s has no bullet_id_%d; the plane's channels that use it "
                          "stay idle",
                          source_.c_str(), i);
        }
    }
    return list;
}
