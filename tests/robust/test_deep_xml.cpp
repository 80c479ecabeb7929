// Elements nested tens of thousands of levels deep, in every file the game reads as XML: the
// parser would recurse once per level (35 000 levels overflow its stack, and even fewer take
// seconds). Each reader refuses the file before parsing it, says so in the log and goes on as
// with any unreadable file; the same file nested as deep as real content could be reads as
// before. The settings file is also set aside, so the next launch starts afresh.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/game/constants/Config.h"
#include "Classes/game/gameplay/BulletReader.h"
#include "Classes/game/gameplay/EnemyReader.h"
#include "Classes/game/gameplay/TriggerReader.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/Settings.h"
#include "support/TempDir.h"

namespace {

std::string nested(int levels, const char* open, const char* close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

// A file with one good record ahead of `levels` nested elements.
struct Reader {
    const char* what;
    std::function<std::string(int levels)> file;
    // Whether the good record was read.
    std::function<bool(const std::string& text)> reads;
};

TEST(DeepXml, EveryReaderRefusesNestingNoFileNeeds) {
    testsupport::TempDir dir;
    const std::string settingsPath = dir.file("settings.xml");
    const std::vector<Reader> readers = {
        {"attribute table",
         [](int n) {
             return "<Attributes><a_id_0 a_id=\"0\" a_style=\"4\"/>" + nested(n, "<x>", "</x>") +
                    "</Attributes>";
         },
         [](const std::string& text) {
             return Config::sharedConfig()->initAttributesXML(text, 0);
         }},
        {"enemy definitions",
         [](int n) {
             return "<Enemys><Enemy1 enemy_type=\"3\"/>" + nested(n, "<x>", "</x>") + "</Enemys>";
         },
         [](const std::string& text) {
             EnemyReader reader;
             return reader.parse(text) && reader.definition(1).enemy_type == 3;
         }},
        {"waves",
         [](int n) {
             return "<Triggers><Trigger1 enemy_index=\"5\"/>" + nested(n, "<x>", "</x>") +
                    "</Triggers>";
         },
         [](const std::string& text) {
             TriggerReader reader(text);
             return reader.hasRoot() && reader.readTriggerInfo(1).enemy_index == 5;
         }},
        {"bullets",
         [](int n) {
             return "<Bullets><bullet_id_3 bullet_id=\"3\"/>" + nested(n, "<x>", "</x>") +
                    "</Bullets>";
         },
         [](const std::string& text) {
             BulletReader reader(text, "scripts/enemy_bs.d");
             BulletType b;
             return reader.find(3, &b) && b.bullet_id == 3;
         }},
        {"property list",
         [](int n) {
             return "<plist><array><string>kept</string>" + nested(n, "<array>", "</array>") +
                    "</array></plist>";
         },
         [](const std::string& text) {
             s2d::PlistValue v;
             return s2d::PlistValue::parse(text, v);
         }},
        {"settings file",
         [](int n) {
             return "<settings><int key=\"a\" value=\"7\"/>" + nested(n, "<x>", "</x>") +
                    "</settings>";
         },
         [&](const std::string& text) {
             if (!dir.write("settings.xml", text)) return false;
             s2d::Settings::instance().open(settingsPath);
             return s2d::Settings::instance().getInt("a", 0) == 7;
         }},
    };
    for (const Reader& r : readers) {
        {
            s2d::LogCapture log;
            EXPECT_TRUE(r.reads(r.file(20))) << r.what << ": as deep as content could be";
            EXPECT_FALSE(log.contains("levels deep")) << r.what;
        }
        s2d::LogCapture log;
        EXPECT_FALSE(r.reads(r.file(35000))) << r.what;
        EXPECT_TRUE(log.contains("nested more than 32 levels deep: not read")) << r.what;
    }
    // The settings file that could not be read is kept aside; a good one takes its place.
    bool keptAside = false;
    for (const std::string& name : dir.list())
        keptAside = keptAside || name.rfind("settings.xml.corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside);
    s2d::Settings& store = s2d::Settings::instance();
    store.setInt("a", 8);
    ASSERT_TRUE(store.flush());
    store.reload();
    EXPECT_EQ(store.getInt("a", 0), 8);
}

}  // namespace
