// Every XML reader given a data file cut inside a Chinese character, as a short write or a
// bad copy leaves it. TinyXML steps over a character by the length its first byte announces,
// past the end of the text, and goes on reading whatever lies behind it (the fuzzer saw it
// read past the buffer). Here the bytes behind the end are ones that would complete the
// document, so a reader that lets TinyXML past the end finds data the file does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/constants/Config.h"
#include "game/gameplay/BulletReader.h"
#include "game/gameplay/EnemyReader.h"
#include "game/gameplay/TriggerReader.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/core/Log.h"

namespace {

// The text up to the first byte of a three-byte character, the end of the text, then one
// byte and the rest of a document: where TinyXML lands when it jumps over the character.
// The declaration is the one the real files carry: it makes TinyXML read the text as UTF-8.
std::string cutWithTail(const std::string& head, const std::string& tail) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + head + "\xE6" + std::string(1, '\0') +
           "x" + tail;
}

TEST(TruncatedData, ReadersStopAtTheEndOfACutCharacter) {
    s2d::LogCapture quiet;
    EXPECT_FALSE(Config::sharedConfig()->initAttributesXML(
        cutWithTail("<Attributes><a_id_0 a_id=\"0\" a_name=\"", "\"/></Attributes>"), 0));

    EnemyReader enemies;
    EXPECT_FALSE(enemies.parse(
        cutWithTail("<Enemys><Enemy7 enemy_type=\"7\" enemy_ani_name=\"", "\"/></Enemys>")));
    EXPECT_FALSE(enemies.hasDefinition(7));

    TriggerReader waves(
        cutWithTail("<Triggers><Trigger0 wave_enemy_count=\"1\" g_id_0=\"", "\"/></Triggers>"));
    EXPECT_FALSE(waves.hasRoot());

    BulletReader bullets(cutWithTail("<Bullets><bullet_id_0 bullet_ani=\"", "\"/></Bullets>"),
                         "cut");
    BulletType b;
    EXPECT_FALSE(bullets.find(0, &b));

    s2d::PlistValue plist;
    EXPECT_FALSE(s2d::PlistValue::parse(
        cutWithTail("<plist><dict><key>", "</key><string>1</string></dict></plist>"), plist));
}

}  // namespace
