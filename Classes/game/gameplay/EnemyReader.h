#pragma once
// Reader of the enemy definition file "scripts/enemy.d" (root "Enemys", one "Enemy%d"
// element per enemy id, all data in attributes). Parse the text once per battle with
// parse() and copy records out with definition(); readEnemyInfo() is the same rule applied
// to one id straight from the text. Main thread.
#include <map>
#include <string>

#include "game/gameplay/EnemyParams.h"

class TiXmlElement;

class EnemyReader {
public:
    static constexpr const char* kFileName = "scripts/enemy.d";
    // The most items one drop of an enemy may bring.
    static constexpr int kMaxDropCount = 100;

    // A fresh record filled from every element named exactly "Enemy%d" with `enemyId`, in
    // document order (a later duplicate overwrites the attributes it has). No root, no such
    // element or text that is not XML: the default record. born_x/born_y stay 0. Damaged
    // values are logged with the element and the value (see checkDefinition).
    static EnemyParams_1 readEnemyInfo(const std::string& document, int enemyId);
    // Reads the file text through the file utilities; false (and empty text) when missing.
    static bool readFile(std::string* out);

    // Parses the whole document once; every id gets the record readEnemyInfo would give.
    // False when the text is not XML or has no "Enemys" root (no definitions then).
    bool parse(const std::string& document);
    bool hasDefinition(int enemyId) const { return defs_.count(enemyId) != 0; }
    // The definition for `enemyId`; the default record for an id the file lacks.
    EnemyParams_1 definition(int enemyId) const;
    const std::map<int, EnemyParams_1>& definitions() const { return defs_; }

    // Logs the values of definition `enemyId` that no stage can use as they stand: a kind
    // other than 0 and 1 (its wave counts as a boss wave, the enemy is no boss), a path
    // outside 0 ... 27 (the enemy stays where it is born); drop counts outside
    // 0 ... kMaxDropCount are held to that range.
    static void checkDefinition(int enemyId, EnemyParams_1* r);

private:
    // Overwrites the fields whose attributes `e` has, in the file's reading order.
    static void applyElement(const TiXmlElement* e, EnemyParams_1* r);
    // The id of an element named exactly "Enemy%d" (no leading zeros, no sign but '-').
    static bool elementId(const char* name, int* enemyId);

    std::map<int, EnemyParams_1> defs_;
};
