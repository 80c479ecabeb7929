#pragma once
// Reader of a stage's wave file (root "Triggers", one "Trigger%d" element per trigger, all
// data in attributes) and the formation grid arithmetic. The text is parsed once when the
// reader is made; readTriggerInfo() then looks triggers up in the parsed tree. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "game/gameplay/TriggerInfo.h"
#include "scene2d/core/Geometry.h"

class TiXmlDocument;
class TiXmlElement;

class TriggerReader {
public:
    // "scripts/trigger%d.d" for game style 0, "scripts/trigger_boss_%d.d" for style 1; any
    // other style reports "game style is wrong !" and gives an empty name.
    static std::string fileName(int stage, int gameStyle);
    // Reads a file's text through the file utilities; false (and empty text) when missing.
    static bool readFile(const std::string& name, std::string* out);

    // The longest release interval a group may have, in seconds; a born time outside
    // 0 ... this (or not a number) is held to it, with a log line.
    static constexpr float kLongestBornTime = 60.0f;

    // Text that is not XML or has no "Triggers" root reads as a file without triggers.
    // `source` names the file in log lines.
    explicit TriggerReader(const std::string& document, const std::string& source = "waves");
    ~TriggerReader();
    TriggerReader(const TriggerReader&) = delete;
    TriggerReader& operator=(const TriggerReader&) = delete;

    bool hasRoot() const { return root_ != nullptr; }
    // A fresh record filled from every element named exactly "Trigger%d" with `index`, in
    // document order; the default record when there is none.
    // Born times outside 0 ... kLongestBornTime are held to that range (logged).
    TriggerInfo readTriggerInfo(int index) const;

    // Comma-separated ids: empty fields are skipped, each field is read as a leading decimal
    // integer (0 when it has none).
    static std::vector<int> parseGroundEnemyId(const std::string& text);
    // Copy of the id list of group 0..2; any other group: empty.
    static std::vector<int> getGroupEnemyVector(const TriggerInfo& trigger, int group);
    // Position of slot 0..15 of a grid: row slot / 4 from the top, column slot % 4 from the
    // left; with h = spacing / 2 (integer) and q = 1.5 * spacing the x offsets are -q, -h,
    // +h, +q and the y offsets +q, +h, -h, -q. Not truncated.
    static s2d::Vec2 getGroupEnemyPoint(int slot, const s2d::Vec2& centre, int spacing);
    // getGroupEnemyPoint with the group's centre and spacing; any other group: (0, 0).
    static s2d::Vec2 getEveryEnemyPoint(const TriggerInfo& trigger, int group, int slot);

private:
    static void applyElement(const TiXmlElement* e, TriggerInfo* t);
    // Holds the born times `e` gave to 0 ... kLongestBornTime, with a log line.
    void holdBornTimes(const TiXmlElement* e, TriggerInfo* t) const;

    std::unique_ptr<TiXmlDocument> doc_;
    const TiXmlElement* root_ = nullptr;  // inside doc_
    std::string source_;
};
