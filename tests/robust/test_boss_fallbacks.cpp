// Boss animations that are broken without being missing: a transformation ("bianshen") or a
// warning ("Animation1") that never ends, or a boss without the transformation movement. The
// boss still fires again, the stage can still be won, and the log says what happened.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "robust/BadContent.h"

namespace {

// The movement `name` of every armature in the animation file `text`, changed by `change`.
std::string editMovement(const std::string& text, const std::string& name,
                         void (*change)(nlohmann::json& movement)) {
    nlohmann::json doc = nlohmann::json::parse(text);
    for (auto& armature : doc["animation_data"])
        for (auto& movement : armature["mov_data"])
            if (movement.value("name", "") == name) change(movement);
    return doc.dump();
}

void neverEnds(nlohmann::json& m) {
    m["dr"] = 10000000;  // frames: days
    m["lp"] = false;
}

void renamed(nlohmann::json& m) {
    m["name"] = std::string(m["name"]) + "_gone";
}

TEST(BossFallbacks, BrokenBossAnimationsStillLetTheStageBeWon) {
    struct Row {
        const char* what;
        const char* file;
        const char* movement;
        void (*change)(nlohmann::json&);
        const char* logged;
    };
    const std::vector<Row> rows = {
        {"transformation never ends", "sprites/enemy/boss01/boss01.ExportJson", "bianshen",
         neverEnds, "the transformation did not end"},
        {"no transformation movement", "sprites/enemy/boss01/boss01.ExportJson", "bianshen",
         renamed, "it transforms without it"},
        {"warning never ends", "ui/animation/ani_jinggao/jinggao.ExportJson", "Animation1",
         neverEnds, "did not end; ended after"},
        {"no warning movement", "ui/animation/ani_jinggao/jinggao.ExportJson", "Animation1",
         renamed, "the boss comes without it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        badcontent::Case c;
        c.file = row.file;
        c.battleSeconds = 300;
        const std::string movement = row.movement;
        auto change = row.change;
        c.edit = [movement, change](const std::string& text) {
            return editMovement(text, movement, change);
        };
        const badcontent::Outcome o =
            badcontent::run(std::string(VELK_BINARY_DIR) + "/velkarion", VELK_RESOURCES_DIR, c);
        ASSERT_FALSE(o.timedOut);
        ASSERT_FALSE(o.signaled);
        EXPECT_EQ(o.exitStatus, 0);
        EXPECT_FALSE(o.sanitizerReport);
        EXPECT_EQ(o.result, "GameSuccessLayer") << "stage 1 is won despite the broken boss";
        EXPECT_NE(o.log.find(row.logged), std::string::npos) << "the log says what happened";
    }
}

}  // namespace
