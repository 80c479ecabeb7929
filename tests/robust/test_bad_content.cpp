// Every data and content file the game reads, missing, empty, cut in half and with flipped
// bytes: the game runs headless from launch through a stage attempt under the autopilot
// without a crash, a hang or a sanitizer report, and its log names the file.
//
// The ordinary run takes every data file with short attempts and a seeded sample of the
// content with full ones, plus full attempts on the files whose loss once left a stage that
// could not be won. VELK_BAD_CONTENT=full (the soak) takes every file with full attempts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "robust/BadContent.h"

namespace {

using badcontent::Case;
using badcontent::Damage;

const Damage kDamages[] = {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Flipped};
// Content files the ordinary run samples; a sanitizer build, about five times slower, takes
// fewer of them and two of the four damages of each data file (chosen by the seed).
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kContentSample = 5;
constexpr bool kHalfTheDamages = true;
#else
constexpr std::size_t kContentSample = 10;
constexpr bool kHalfTheDamages = false;
#endif
constexpr uint32_t kSeed = 20261223;
// Game seconds of a short attempt and of a full one (stage 1 takes about 90 s under the bot).
constexpr double kShortSeconds = 30;
constexpr double kFullSeconds = 300;

// Files the stage attempt never reads (the menus and result screens it skips): their loss
// cannot show in its log.
const std::set<std::string>& unreadByTheAttempt() {
    static const std::set<std::string> files = {
#include "robust/unread_by_attempt.inc"
    };
    return files;
}

// Files whose loss left stage 1 unwinnable before (the boss warning, the boss's animation, the
// bullet sheet): these get full attempts in the ordinary run too.
const std::vector<std::string> kRegressions = {
    "sprites/enemy/boss01/boss01.ExportJson",
    "ui/animation/ani_jinggao/jinggao.ExportJson",
    "sprites/bullets/bullets.plist",
};

bool fullMatrix() {
    const char* v = std::getenv("VELK_BAD_CONTENT");
    return v && std::string(v) == "full";
}

std::vector<Case> cases() {
    std::vector<Case> out;
    const std::vector<std::string> files = badcontent::listFiles(VELK_RESOURCES_DIR);
    std::vector<std::string> chosen, content;
    for (const std::string& f : files) {
        // The regressions get their full attempts below; sampled again they would be twins.
        const bool regression =
            !fullMatrix() && std::count(kRegressions.begin(), kRegressions.end(), f) > 0;
        if (!regression) (badcontent::isDataFile(f) ? chosen : content).push_back(f);
    }
    const bool full = fullMatrix();
    if (full) {
        chosen.insert(chosen.end(), content.begin(), content.end());
    } else {
        std::mt19937 rng(kSeed);
        std::shuffle(content.begin(), content.end(), rng);
        content.resize(std::min(content.size(), kContentSample));
        chosen.insert(chosen.end(), content.begin(), content.end());
    }
    uint32_t n = 0;
    std::mt19937 pick(kSeed);
    for (const std::string& f : chosen) {
        const std::size_t skip = pick() % 2;  // with kHalfTheDamages: damages skip, skip + 2
        for (std::size_t k = 0; k < 4; ++k) {
            const Damage d = kDamages[k];
            if (!full && kHalfTheDamages && badcontent::isDataFile(f) && k % 2 != skip) continue;
            Case c;
            c.file = f;
            c.damage = d;
            c.seed = kSeed + n++;
            // Data is read at the start of a battle; some content only at its result.
            c.battleSeconds = full || !badcontent::isDataFile(f) ? kFullSeconds : kShortSeconds;
            out.push_back(c);
        }
    }
    if (!full) {
        for (const std::string& f : kRegressions) {
            Case c;
            c.file = f;
            c.damage = Damage::Missing;
            c.battleSeconds = kFullSeconds;
            out.push_back(c);
        }
    }
    return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.file + "_" + badcontent::damageName(info.param.damage) +
                       (info.param.battleSeconds >= kFullSeconds ? "_full" : "");
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class BadContent : public ::testing::TestWithParam<Case> {};

TEST_P(BadContent, GameGoesOnAndSaysWhichFile) {
    const Case& c = GetParam();
    const badcontent::Outcome o =
        badcontent::run(std::string(VELK_BINARY_DIR) + "/velkarion", VELK_RESOURCES_DIR, c);
    const std::string tail = o.log.size() > 3000 ? o.log.substr(o.log.size() - 3000) : o.log;
    ASSERT_TRUE(o.started);
    ASSERT_FALSE(o.timedOut) << "hung; log tail:\n" << tail;
    ASSERT_FALSE(o.signaled) << "crashed; log tail:\n" << tail;
    ASSERT_NE(o.exitStatus, badcontent::kCannotStart) << "the program could not be started";
    EXPECT_FALSE(o.sanitizerReport) << tail;
    EXPECT_EQ(o.exitStatus, 0) << tail;
    EXPECT_NE(o.answers.find("\"wait\":\"result\""), std::string::npos)
        << "the attempt did not run to its end:\n"
        << o.answers;
    // A language's missing picture gives way to the Chinese one of the same name: nothing to
    // name in the log.
    const bool fallsBack = c.damage == Damage::Missing && badcontent::sourceName(c.file) != c.file;
    if ((c.damage == Damage::Missing || c.damage == Damage::Empty) && !fallsBack &&
        !unreadByTheAttempt().count(badcontent::sourceName(c.file))) {
        EXPECT_TRUE(o.namesFile) << "the log does not name " << c.file << ":\n" << tail;
    }
    if (c.battleSeconds >= kFullSeconds && !badcontent::emptiesTheStage(c.file)) {
        EXPECT_FALSE(o.result.empty()) << "the stage could not be finished";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadContent, ::testing::ValuesIn(cases()), caseName);

}  // namespace
