#pragma once
// Reader of a bullet file (root "Bullets", one "bullet_id_%d" element per definition, all
// data in attributes): "scripts/enemy_bs.d" for every enemy, "scripts/player_bs_%d.d" per
// plane type. The text is parsed once when the reader is made, and each id is looked up in it
// once: later finds of the same id copy the record kept from the first. Main thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/gameplay/BulletType.h"
#include "game/gameplay/EnemyParams.h"

class TiXmlDocument;
class TiXmlElement;

class BulletReader {
public:
    static constexpr const char* kEnemyFileName = "scripts/enemy_bs.d";
    static constexpr int kPlayerDefinitionCount = 8;  // ids 0..7, record i is definition i

    // "scripts/player_bs_%d.d" with the plane type.
    static std::string playerFileName(int planeType);
    // Reads a file's text through the file utilities; false (and empty text) when missing.
    static bool readFile(const std::string& name, std::string* out);

    // `source` names the file in log lines. Text that is not XML or has no "Bullets" root
    // reads as a file without definitions.
    BulletReader(const std::string& document, const std::string& source);
    ~BulletReader();
    BulletReader(const BulletReader&) = delete;
    BulletReader& operator=(const BulletReader&) = delete;

    bool hasRoot() const { return root_ != nullptr; }
    // The first element named exactly "bullet_id_%d" with `id`, in document order; later
    // duplicates are not looked at. False (and *out untouched) when there is none.
    bool find(int id, BulletType* out) const;
    // Whether find(id) finds one (and its log line, as find).
    bool has(int id) const;

    // One definition per slot 0..9 from the enemy's bullet ids: entry i belongs to slot i.
    // A slot whose id the file lacks gets an empty definition (and a log line), so the
    // later slots keep their places.
    std::vector<BulletType> readEnemySlots(const EnemyParams_1& enemy) const;
    // Definitions 0..7 of a plane, entry i is definition i; one the file lacks is absent
    // (logged), so every other definition keeps its number and its firing channel.
    std::vector<std::optional<BulletType>> readPlayerDefinitions() const;

private:
    static void fill(const TiXmlElement* e, BulletType* b);
    // Logs (once per file and id) a fan wider than a volley may send.
    void warnAboutFan(int id, const BulletType& b) const;
    BulletType definitionOrEmpty(int id, int enemyType) const;
    // find without the copy: the record kept for `id`, or null.
    const BulletType* lookUp(int id) const;

    // The first look-up of each id: the record, or nothing when the file lacks it.
    mutable std::map<int, std::optional<BulletType>> found_;
    std::unique_ptr<TiXmlDocument> doc_;
    const TiXmlElement* root_ = nullptr;  // inside doc_
    std::string source_;
};
