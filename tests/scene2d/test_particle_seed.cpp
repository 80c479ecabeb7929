// Particle systems draw from sources of their own, numbered from the last seeding: two games
// seeded alike in one process make the same effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Random.h"
#include "scene2d/nodes/ParticleSystem.h"
#include "scene2d/runtime/Director.h"
#include "support/TempDir.h"

namespace {

// A burst whose particles live 0.1 ... 0.9 s: how many are alive at each step depends on the
// draws.
const char* kBurst =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
    "<key>maxParticles</key><integer>60</integer>"
    "<key>duration</key><real>0.3</real>"
    "<key>particleLifespan</key><real>0.5</real>"
    "<key>particleLifespanVariance</key><real>0.4</real>"
    "<key>speed</key><real>100</real><key>angle</key><real>90</real>"
    "<key>startParticleSize</key><real>8</real>"
    "<key>textureFileName</key><string>spark.png</string>"
    "</dict></plist>";

std::vector<std::size_t> aliveCounts() {
    s2d::RefPtr<s2d::ParticleSystem> fx(s2d::ParticleSystem::create("fx/burst.plist"));
    EXPECT_NE(fx.get(), nullptr);
    std::vector<std::size_t> counts;
    if (!fx) return counts;
    for (int i = 0; i < 60; ++i) {
        fx->update(1.0f / 60);
        counts.push_back(fx->getParticleCount());
    }
    return counts;
}

TEST(ParticleSeed, ReseedingReplaysTheSameEffects) {
    s2d::installBackend(s2d::makeNullBackend());
    s2d::LogCapture quiet;
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.write("fx/burst.plist", kBurst));
    const std::vector<std::string> saved = s2d::FileUtils::instance().searchPaths();
    s2d::FileUtils::instance().setSearchPaths({dir.path()});

    s2d::setRandomSeed(5);
    const std::vector<std::size_t> first = aliveCounts();
    aliveCounts();  // more effects in the same game
    aliveCounts();
    s2d::setRandomSeed(5);
    EXPECT_EQ(aliveCounts(), first) << "the first effect after the same seeding";

    s2d::FileUtils::instance().setSearchPaths(saved);
    s2d::Director::getInstance()->reset();
}

}  // namespace
