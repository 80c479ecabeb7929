// The golden replays: input recorded from the desktop host in a real window (menus, a boss
// fight, a pause and resume), played back by the headless driver. Each checks the hash of the
// desktop game's state every second of game time and at its end; played back it must give
// every one of those hashes, on every run.
// (tests/hosts/replays/record.sh records them anew after a deliberate change of the rules.)
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "program_run.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

class GoldenReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenReplay, PlaysBackToTheRecordedHashTwice) {
    const std::string script =
        std::string(VELK_SOURCE_DIR) + "/tests/hosts/replays/" + GetParam() + ".txt";
    ASSERT_NE(testsupport::readFile(script).find("\nhash "), std::string::npos)
        << "a replay ends with the hash it must reach";
    for (int run = 1; run <= 2; ++run) {
        testsupport::TempDir dir;
        testsupport::ProgramOutcome out = testsupport::replay(script, dir.path());
        ASSERT_GT(out.lines.size(), 1u) << "run " << run;
        for (std::size_t i = 0; i < out.lines.size(); ++i) {
            json answer = json::parse(out.lines[i]);
            ASSERT_EQ(answer.value("match", false), true)
                << "run " << run << ", check " << i + 1 << ": " << answer.dump()
                << "\nThe game went another way than the recording. After a deliberate change "
                   "of the rules or the content, record anew: tests/hosts/replays/record.sh";
        }
        EXPECT_EQ(out.status, 0) << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, GoldenReplay, ::testing::Values("menus", "boss", "pause"));

}  // namespace
