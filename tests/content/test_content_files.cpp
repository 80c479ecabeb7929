// The built content: every file the game names exists in a format its reader takes, every
// sprite-frame name the game asks for is in a sheet, and every animation has the movements
// the game plays. Faults are collected so that one run lists all of them.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <lua.hpp>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentFiles.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/backend/sdl/SdlImageCodec.h"
#include "support/TempDir.h"

namespace {

using contenttest::listFile;
using contenttest::readResource;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string joined(const std::vector<std::string>& faults) {
    // Each fault starts with a line break, so the list begins below gtest's own message.
    std::string out;
    for (const auto& f : faults) out += "\n  " + f;
    return out;
}

// The root element each data file must have.
std::string xmlRootFor(const std::string& name) {
    // Whatever matches none of these tests counts as a bullet file, so a new kind of .d file with
    // another root needs its own line here.
    if (name == "scripts/attribute_conf.d") return "Attributes";
    if (name == "scripts/enemy.d") return "Enemys";
    if (name.find("scripts/trigger") == 0) return "Triggers";
    return "Bullets";  // enemy_bs.d, player_bs_%d.d
}

bool isOgg(const std::string& bytes) {
    // Content shorter than four bytes compares unequal, so no length check is needed.
    return bytes.compare(0, 4, "OggS") == 0;
}

// An ID3 tag or an MPEG audio frame sync at the start.
bool isMp3(const std::string& bytes) {
    if (bytes.compare(0, 3, "ID3") == 0) return true;
    // The sync is eleven set bits: the whole first byte and the top three of the second. With 0xFF
    // 0xFB, 0xFB & 0xE0 is 0xE0, so it passes. The casts keep a signed char from comparing as a
    // negative number.
    return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

// Shares one opened mixer between the tests of the suite and judges single files by their
// extension. gtest builds a new fixture object for each test, so the mixer state is static, while
// the picture codec is made anew each time.
class ContentFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The dummy driver lets the mixer open on a machine without a sound card. The last
        // argument, 0, keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Mix_OpenAudio runs only if SDL_Init succeeded. A failure here fails no test: the peak
        // test skips itself and faultOf stops at the format check. The 16-bit format asked for is
        // the one the peak test reads its samples as.
        audioUp_ =
            SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
        if (audioUp_) Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    }
    static void TearDownTestSuite() {
        if (audioUp_) {
            Mix_CloseAudio();
            Mix_Quit();
        }
        // Outside the condition because SDL_Init may have succeeded even when the mixer did not
        // open.
        SDL_Quit();
    }

    // Empty when the file is good, else what is wrong with it.
    std::string faultOf(const std::string& name) {
        // Each text returned continues a sentence that the caller starts with the file name, as in
        // "scripts/enemy.d is empty".
        bool read = false;
        std::string bytes = readResource(name, &read);
        if (!read) return "missing";
        if (bytes.empty()) return "empty";
        if (endsWith(name, ".png") || endsWith(name, ".jpg") || endsWith(name, ".dp")) {
            s2d::ImageData image;
            if (!codec_.decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), image))
                return "does not decode as a picture";
            // A picture can decode and still carry the wrong extension, so its first bytes are
            // checked too: .jpg must start as JPEG, while .png and .dp must both start as PNG.
            bool png = bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
            bool jpeg = bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
            if (endsWith(name, ".jpg") ? !jpeg : !png) return "is not in the format its name says";
            return "";
        }
        if (endsWith(name, ".plist")) {
            s2d::PlistValue root;
            std::string error;
            if (!s2d::PlistValue::parse(bytes, root, &error) || !root.isDict())
                return "is not a property list: " + error;
            return "";
        }
        if (endsWith(name, ".d")) {
            TiXmlDocument doc;
            doc.Parse(bytes.c_str());
            if (doc.Error()) return std::string("is not XML: ") + doc.ErrorDesc();
            const TiXmlElement* root = doc.RootElement();
            if (!root || root->ValueStr() != xmlRootFor(name))
                return "has no root element " + xmlRootFor(name);
            return "";
        }
        if (endsWith(name, ".ExportJson")) {
            // Passing false turns exceptions off, so a syntax error comes back as a discarded
            // value. This first parse tells broken JSON from valid JSON that the armature reader
            // rejects.
            if (nlohmann::json::parse(bytes, nullptr, false).is_discarded()) return "is not JSON";
            s2d::ArmatureFileData data;
            std::string error;
            if (!s2d::parseArmatureJson(bytes, data, &error))
                return "is not an animation export: " + error;
            return "";
        }
        if (endsWith(name, ".lua")) {
            lua_State* L = luaL_newstate();
            // Loading compiles the chunk without running it, so the functions the script calls
            // need not exist here. On failure the message is on top of the stack, and it is copied
            // before lua_close frees it.
            int status = luaL_loadbuffer(L, bytes.data(), bytes.size(), name.c_str());
            std::string error = status != 0 ? lua_tostring(L, -1) : "";
            lua_close(L);
            return status != 0 ? "does not compile: " + error : "";
        }
        if (endsWith(name, ".ogg") || endsWith(name, ".mp3")) {
            if (endsWith(name, ".ogg") ? !isOgg(bytes) : !isMp3(bytes))
                return "is not in the format its name says";
            if (!audioUp_) return "";  // no mixer: the format check is all there is
            // The stream reads straight from bytes, which must stay alive during the load. The 1
            // in the next call hands the stream over to the mixer, which closes it on failure too.
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
            if (!chunk) return std::string("does not decode: ") + Mix_GetError();
            // Taken before the chunk is freed, since alen goes with it.
            bool silentOrEmpty = chunk->alen == 0;
            Mix_FreeChunk(chunk);
            return silentOrEmpty ? "decodes to nothing" : "";
        }
        // A new kind of file in files.txt fails here until a branch above handles its extension.
        return "has an extension no reader takes";
    }

    static bool audioUp_;
    s2d::sdl::SdlImageCodec codec_;
};

bool ContentFiles::audioUp_ = false;

// Every sound's source sets its peak (its place in the mix, where music and effects add up),
// and the built sound peaks there: lossy encoding and the mixer's resampling move a sharp
// peak by up to about a decibel and a half.
TEST_F(ContentFiles, EverySoundPeaksAtTheLevelItsSourceSets) {
    if (!audioUp_) GTEST_SKIP() << "no mixer to decode the sounds";
    std::vector<std::string> faults;
    // Counted so that the test cannot pass by finding hardly any sources.
    int sources = 0;
    for (const char* folder : {"music", "sound"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VELK_SOURCE_DIR) +
                                                                     "/content/" + folder)) {
            if (entry.path().extension() != ".txt") continue;
            ++sources;
            const std::string source = std::string(folder) + "/" + entry.path().filename().string();
            std::string output;
            double level = 1;  // above any allowed level: not set
            std::istringstream lines(testsupport::readFile(entry.path().string()));
            // A line is a key followed by its value, such as "level -6". Other keys are skipped,
            // and a repeated key takes the last value.
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::string key;
                words >> key;
                if (key == "output") words >> output;
                if (key == "level") words >> level;
            }
            if (level > 0) {
                faults.push_back(source + " sets no level");
                continue;
            }
            const std::string bytes = readResource(output);
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            // An output that is unreadable or empty gives no stream, and is reported like one that
            // fails to decode.
            Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            if (!chunk) {
                faults.push_back(source + ": " + output + " does not decode");
                continue;
            }
            int peak = 0;
            const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
            // alen counts bytes, so it is divided by the sample size; the channels are interleaved
            // and share one peak. The absolute value is taken as an int because that of -32768
            // does not fit in 16 bits.
            for (Uint32 i = 0; i < chunk->alen / sizeof(Sint16); ++i)
                peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
            Mix_FreeChunk(chunk);
            // Full scale is 32768: a peak of 16384 gives 20 * log10(0.5), about -6.02, which is
            // within 1.5 of a level of -6. Silence is raised to a peak of 1, about -90.3, because
            // the logarithm of 0 is not finite.
            const double peakDb = 20 * std::log10(std::max(peak, 1) / 32768.0);
            if (std::fabs(peakDb - level) > 1.5)
                faults.push_back(source + ": " + output + " peaks at " + std::to_string(peakDb) +
                                 " dBFS, not " + std::to_string(level));
        }
    }
    EXPECT_GE(sources, 10);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST_F(ContentFiles, EveryNamedFileExistsInAValidFormat) {
    std::vector<std::string> names = listFile("files.txt");
    // A list that cannot be opened comes back empty; without this stop the loop would check
    // nothing and the test would pass.
    ASSERT_GT(names.size(), 100u) << "content/files.txt is missing or short";
    std::vector<std::string> faults;
    for (const std::string& name : names) {
        std::string fault = faultOf(name);
        if (!fault.empty()) faults.push_back(name + " " + fault);
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Every sheet the content has, by its property-list path: the sheets named in files.txt and
// the sheets the animation files name.
std::map<std::string, contenttest::Sheet> allSheets(std::vector<std::string>* faults) {
    // A set, so that a sheet named by both sources is read once and its faults are reported once.
    std::set<std::string> plists;
    // Property lists under particle/ are not taken as sprite sheets; faultOf still checks that
    // they parse.
    for (const std::string& name : listFile("files.txt"))
        if (endsWith(name, ".plist") && name.find("particle/") != 0) plists.insert(name);
    for (const auto& entry : contenttest::animationFiles()) {
        // Sheet names in an animation file are relative to that file's folder. Without a slash,
        // rfind gives npos and adding 1 wraps to 0, which leaves an empty folder.
        std::string folder = entry.second.path.substr(0, entry.second.path.rfind('/') + 1);
        for (const std::string& sheet : entry.second.data.sheets) plists.insert(folder + sheet);
    }
    std::map<std::string, contenttest::Sheet> out;
    for (const std::string& plist : plists) {
        contenttest::Sheet sheet;
        if (!contenttest::readSheet(plist, sheet)) {
            faults->push_back(plist + " is not a sprite sheet");
            continue;
        }
        for (const std::string& f : sheet.faults) faults->push_back(plist + ": " + f);
        // A sheet with faults is still kept, so its frame names count for the callers; only a file
        // that readSheet refuses is absent from the result.
        out[plist] = sheet;
    }
    return out;
}

TEST_F(ContentFiles, SheetsAreWholeAndHoldEveryFrameTheGameAsksFor) {
    std::vector<std::string> faults;
    std::map<std::string, contenttest::Sheet> sheets = allSheets(&faults);
    ASSERT_FALSE(sheets.empty());
    std::map<std::string, std::string> owner;  // frame -> the first sheet that has it
    // Frame names form one pool across the sheets, because the test asks only that some sheet has
    // each frame. A name found twice keeps its first sheet in path order.
    for (const auto& entry : sheets)
        for (const std::string& frame : entry.second.frames) owner.emplace(frame, entry.first);

    std::vector<std::string> frames = listFile("frames.txt");
    ASSERT_GT(frames.size(), 50u) << "content/frames.txt is missing or short";
    for (const std::string& frame : frames)
        if (!owner.count(frame)) faults.push_back("frame " + frame + " is in no sheet");
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// What the game plays on each animation: by name, or by index (the plane starts with
// movement 1, a boss preview shows movement 2, most others show movement 0).
struct AnimationCase {
    std::vector<std::string> armatures;
    std::vector<std::string> movements;
    int minMovements;
};

// Each group holds armatures, the movements they need by name, and the count that makes the index
// played valid: index 1 needs 2 movements, index 2 needs 3. An empty name list leaves only the
// count to check.
std::vector<AnimationCase> animationCases() {
    const std::vector<std::string> plane = {"putong", "bianshen", "baozou", "bianshen2",
                                            "ptleft", "ptright",  "bzleft", "bzright"};
    return {
        {{"fj01", "fj02", "fj03", "fj04"}, plane, 2},
        {{"boss01", "boss02", "boss03", "boss04", "boss05", "boss06"},
         {"putong", "bianshen", "bianshenhou"},
         3},
        {{"jinggao"}, {"Animation1"}, 1},
        {{"buchongxingdiji", "chongjixingdiji01", "chongjixingdiji02", "chongjixingdiji03",
          "piaofuxingdiji01", "piaofuxingdiji02", "piaofuxingdiji03", "piaofuxingdiji04",
          "shejixingdiji01", "shejixingdiji02", "shejixingdiji03", "shejixingdiji04"},
         {},
         1},
        {{"shandian_00", "shandian_01", "shandian_02", "liaoji01", "liaoji02", "liaoji03", "fjfire",
          "zuanshi_01", "loading00", "guangxiao"},
         {},
         1},
    };
}

TEST_F(ContentFiles, AnimationsHaveTheMovementsTheGamePlaysAndTheirFrames) {
    std::map<std::string, contenttest::AnimationFile> files = contenttest::animationFiles();
    // Collected because allSheets needs somewhere to put them, but not reported: the sheet test
    // above already does that.
    std::vector<std::string> sheetFaults;
    std::map<std::string, contenttest::Sheet> sheets = allSheets(&sheetFaults);
    std::vector<std::string> faults;
    for (const AnimationCase& c : animationCases()) {
        for (const std::string& name : c.armatures) {
            auto it = files.find(name);
            if (it == files.end()) {
                faults.push_back(name + ": no animation file defines it");
                continue;
            }
            const s2d::ArmatureFileData& data = it->second.data;
            const s2d::ArmatureAnimationData* animation = nullptr;
            // An armature and its animation are paired by having the same name within one file.
            for (const auto& a : data.animations)
                if (a.name == name) animation = &a;
            if (!animation) {
                faults.push_back(name + ": no animation of that name in " + it->second.path);
                continue;
            }
            // Too few movements does not end the checks for this armature, so the names that are
            // lacking are listed as well.
            if (static_cast<int>(animation->movements.size()) < c.minMovements)
                faults.push_back(name + ": " + std::to_string(animation->movements.size()) +
                                 " movements, needs " + std::to_string(c.minMovements));
            for (const std::string& m : c.movements)
                if (!animation->movement(m)) faults.push_back(name + ": no movement " + m);
            // Covers each movement the animation has, not just those the case names.
            for (const auto& m : animation->movements)
                if (m.duration < 1) faults.push_back(name + "/" + m.name + ": no frames");

            // Every display of every bone is a frame of the file's own sheets.
            std::set<std::string> frames;
            // Built the same way as in allSheets, because the folder plus the sheet name must
            // equal the key used in that map.
            std::string folder = it->second.path.substr(0, it->second.path.rfind('/') + 1);
            for (const std::string& sheet : data.sheets) {
                auto s = sheets.find(folder + sheet);
                if (s == sheets.end())
                    faults.push_back(name + ": its sheet " + folder + sheet + " is unreadable");
                else
                    frames.insert(s->second.frames.begin(), s->second.frames.end());
            }
            // Goes through every armature in the file, including those that no case names. A file
            // reached through two names repeats its faults under each.
            for (const auto& armature : data.armatures)
                for (const auto& bone : armature.bones)
                    for (const std::string& display : bone.displays)
                        if (!frames.count(display))
                            faults.push_back(name + ": bone " + bone.name + " shows " + display +
                                             ", which its sheets lack");
        }
    }
    // The plane's first movement (index 1) is its normal flight.
    for (const char* plane : {"fj01", "fj02", "fj03", "fj04"}) {
        auto it = files.find(plane);
        // Both conditions were already reported by the loop above; here they only guard the access
        // to the first animation.
        if (it == files.end() || it->second.data.animations.empty()) continue;
        const auto& movements = it->second.data.animations[0].movements;
        // Having the name somewhere in the list is not enough, since the game picks this movement
        // by its index.
        if (movements.size() < 2 || movements[1].name != "putong")
            faults.push_back(std::string(plane) + ": movement 1 is not putong");
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

}  // namespace

namespace {

// The generator gives the same bytes on every run: a second run into a fresh folder matches
// what the build put into the resources, file for file.
TEST(Artgen, ASecondRunWritesTheSameFiles) {
    const std::string artgen = std::string(VELK_BINARY_DIR) + "/tools/artgen/artgen";
    if (!std::filesystem::exists(artgen)) GTEST_SKIP() << "artgen is not built here";
    testsupport::TempDir dir;
    // The single quotes keep paths with spaces whole for the shell. Leak detection is off because,
    // in a build with the address sanitizer, a reported leak would change the exit status checked
    // below.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + artgen + "' '" + VELK_SOURCE_DIR +
                                "/content' '" + dir.path() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> faults;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        // The path inside the fresh folder is also the path inside the resources, so it finds the
        // build's copy.
        const std::string relative =
            std::filesystem::relative(entry.path(), dir.path()).generic_string();
        // Only the new output is walked, so a resource that artgen does not write is not reported.
        // A copy missing from the build reads as empty and so differs from any file that has
        // content.
        if (testsupport::readFile(entry.path().string()) != contenttest::readResource(relative))
            faults.push_back(relative + " differs from the build's copy");
    }
    // Catches a run that exits with 0 but writes little or nothing, which would leave no
    // differences to find.
    EXPECT_GT(files, 100);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

}  // namespace
