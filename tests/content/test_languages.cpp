// The languages: every catalogue of texts (Resources/lang/*.po) and every list of words for the
// art (content/lang/*.po) is a gettext file msgfmt takes, each language has both, translates
// every text and every word the content draws and no text the game no longer shows, and every
// text fits its place on the screen in every language, measured with the game's fonts at the
// game's sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentFiles.h"
#include "scene2d/assets/PropertyList.h"
#include "scene2d/backend/sdl/SdlFontEngine.h"
#include "scene2d/backend/sdl/SdlImageCodec.h"
#include "scene2d/services/Catalogue.h"

namespace {

namespace fs = std::filesystem;

const std::string kTexts = VELK_RESOURCES_DIR "/lang";  // as built: what the game reads
const std::string kWords = VELK_SOURCE_DIR "/content/lang";
const std::string kLatinFont = VELK_RESOURCES_DIR "/fonts/Play-Bold.ttf";

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Language code -> path of its .po file in `folder`.
std::map<std::string, std::string> poFiles(const std::string& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".po") out[e.path().stem().string()] = e.path().string();
    return out;
}

s2d::Catalogue load(const std::string& path) {
    s2d::Catalogue c;
    std::string error;
    EXPECT_TRUE(c.loadPo(readText(path), &error)) << path << ": " << error;
    return c;
}

std::string joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& f : faults) out += "\n  " + f;
    return out;
}

TEST(Languages, EveryCatalogueAndWordListPassesMsgfmt) {
    std::vector<std::string> faults;
    std::map<std::string, std::string> all = poFiles(kTexts);
    ASSERT_FALSE(all.empty()) << "no catalogue in " << kTexts;
    std::vector<std::string> files;
    for (const auto& f : all) files.push_back(f.second);
    for (const auto& f : poFiles(kWords)) files.push_back(f.second);
    for (const std::string& path : files) {
        const std::string command = "msgfmt --check -o /dev/null '" + path + "' 2>&1";
        std::FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string said;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) said += buf;
        const int status = pclose(p);
        if (status != 0)
            faults.push_back(path + " (status " + std::to_string(status) +
                             "; tools/install-deps.sh "
                             "installs gettext): " +
                             said);
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The words written _(word) in the content sources.
std::set<std::string> artWords() {
    std::set<std::string> words;
    std::vector<std::string> sources = {VELK_SOURCE_DIR "/content/pictures.txt"};
    for (const auto& e : fs::directory_iterator(VELK_SOURCE_DIR "/content/anim"))
        sources.push_back(e.path().string());
    const std::regex marked(R"(=_\(([^)\s]+)\))");
    for (const std::string& path : sources) {
        std::istringstream in(readText(path));
        std::string line;
        while (std::getline(in, line)) {
            if (line.find_first_not_of(" \t") != std::string::npos &&
                line[line.find_first_not_of(" \t")] == '#')
                continue;
            for (std::sregex_iterator it(line.begin(), line.end(), marked), end; it != end; ++it)
                words.insert((*it)[1]);
        }
    }
    return words;
}

// The descriptions of the attribute table, which the weapon box shows.
std::vector<std::string> descriptions() {
    std::vector<std::string> out;
    const std::string table = readText(VELK_SOURCE_DIR "/Resources/scripts/attribute_conf.d");
    const std::regex dis("a_level_dis_[0-9]=\"([^\"]*)\"");
    for (std::sregex_iterator it(table.begin(), table.end(), dis), end; it != end; ++it)
        out.push_back((*it)[1]);
    return out;
}

TEST(Languages, EachLanguageTranslatesEveryTextAndEveryWordOfTheArt) {
    const std::map<std::string, std::string> texts = poFiles(kTexts), words = poFiles(kWords);
    std::vector<std::string> faults;
    std::set<std::string> codes;
    for (const auto& t : texts) codes.insert(t.first);
    for (const auto& w : words) codes.insert(w.first);
    for (const std::string& code : codes) {
        if (!texts.count(code)) faults.push_back(code + ": a word list but no catalogue of texts");
        if (!words.count(code))
            faults.push_back(code + ": a catalogue but no word list for the art");
    }
    const std::set<std::string> drawn = artWords();
    ASSERT_GT(drawn.size(), 50u) << "the content sources mark their words _(word)";

    // The weapon box shows the attribute table's descriptions: each is a text to translate.
    const std::vector<std::string> list = descriptions();
    const std::set<std::string> described(list.begin(), list.end());
    ASSERT_EQ(described.size(), 30u);

    for (const auto& t : texts) {
        s2d::Catalogue c = load(t.second);
        for (const auto& e : c.entries()) {
            if (e.fuzzy) faults.push_back(t.first + ": fuzzy \"" + e.original + "\"");
            if (e.translation.empty())
                faults.push_back(t.first + ": untranslated \"" + e.original + "\"");
        }
        for (const std::string& d : described)
            if (!c.find(d))
                faults.push_back(t.first + ": no text for the description \"" + d + "\"");
        if (!c.find("中文")) faults.push_back(t.first + ": no name of the language (\"中文\")");
    }
    for (const auto& w : words) {
        s2d::Catalogue c = load(w.second);
        std::set<std::string> listed;
        for (const auto& e : c.entries()) {
            if (e.context == "font") continue;
            listed.insert(e.original);
            if (e.fuzzy || e.translation.empty())
                faults.push_back(w.first + ": no word for \"" + e.original + "\"");
            if (!drawn.count(e.original))
                faults.push_back(w.first + ": \"" + e.original + "\" is drawn nowhere any more");
        }
        for (const std::string& d : drawn)
            if (!listed.count(d)) faults.push_back(w.first + ": no word for \"" + d + "\"");
        if (!c.find("WenQuanYi Micro Hei", "font"))
            faults.push_back(w.first + ": no font for the art (context \"font\")");
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Every text of a catalogue is one the game shows: a text written in the code ("..." in
// Classes/ or hosts/) or a description of the attribute table. A text left behind by a screen
// that changed would only cost its translator work.
TEST(Languages, EveryTextOfACatalogueIsOneTheGameShows) {
    std::string code;
    for (const char* folder : {VELK_SOURCE_DIR "/Classes", VELK_SOURCE_DIR "/hosts"})
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.path().extension() == ".cpp" || e.path().extension() == ".h")
                code += readText(e.path().string());
    ASSERT_NE(code.find("\"游戏帮助\""), std::string::npos) << "the sources were read";
    const std::vector<std::string> list = descriptions();
    const std::set<std::string> described(list.begin(), list.end());
    std::vector<std::string> faults;
    for (const auto& t : poFiles(kTexts)) {
        s2d::Catalogue c = load(t.second);
        for (const auto& e : c.entries())
            if (!described.count(e.original) &&
                code.find("\"" + e.original + "\"") == std::string::npos)
                faults.push_back(t.first + ": \"" + e.original + "\" is shown nowhere");
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Where a text is shown: its size, the width its lines wrap at (0: one line), and the room it
// has there. `texts` are the Chinese originals shown in that place.
struct Place {
    const char* what;
    float size;
    float wrap;
    float maxWidth, maxHeight;
    std::vector<std::string> texts;
};

std::vector<Place> places() {
    std::vector<std::string> info = descriptions();
    info.push_back("当前属性已升至满级!");
    std::string help;
    for (const char* item :
         {"1.移动:按住屏幕左右滑动", "2.必杀:点击左下必杀按钮,释放必杀技",
          "3.护盾:点击右下角护盾按钮,释放护盾", "4.掉落:杀死敌人会掉落各种强化道具",
          "5.强化:游戏中暂停进入战机强化,利用游戏过关获得的水晶可对战机进行强化"})
        help += std::string(help.empty() ? "" : "\n\n\n") + item;
    return {
        // Centred at x 240, on a 480-point screen.
        {"the lessons at the screen's middle",
         30,
         0,
         460,
         40,
         {"释放必杀！", "返回主菜单!", "加强火力！"}},
        // The weapon box's first lesson, centred at x 240, ends left of its arrow (x 370).
        {"the weapon box's upgrade lesson", 30, 0, 250, 40, {"升级属性！"}},
        // Centred at x 290: 190 points to the right edge.
        {"the shield lesson", 30, 0, 380, 40, {"使用护盾!"}},
        // On the 360 x 90 toast picture.
        {"the weapon box's toasts", 22, 0, 340, 40, {"已达满级！", "升级成功！"}},
        // A 250-point box centred at y 635 in the info panel; two lines stay clear of the
        // lesson beneath it (its top at y 600).
        {"the weapon box's info text", 20, 250, 250, 70, info},
        // On the 400 x 380 dialog picture.
        {"the dialog's title", 25, 0, 380, 40, {"提示"}},
        {"the dialog's question", 20, 0, 380, 40, {"是否返回主菜单?", "确定要退出吗？"}},
        {"the help page's title", 30, 0, 400, 40, {"游戏帮助"}},
        // From y 600 down to the close button's top at y 130.
        {"the help page's rules", 20, 400, 400, 470, {help}},
        // The options dialog on the 400 x 380 dialog picture: a caption from x 62 to the "<"
        // at 201; a choice between the "<" (right edge 243) and the ">" (left edge 381); a
        // volume's level between its bar (right edge 340) and the ">".
        {"the options dialog's title", 28, 0, 380, 40, {"游戏设置"}},
        {"the options dialog's captions",
         22,
         0,
         135,
         40,
         {"音乐音量", "音效音量", "全屏显示", "语言"}},
        {"the options dialog's choices", 22, 0, 136, 40, {"关", "开", "中文"}},
        {"the options dialog's volume levels", 20, 0, 40, 40, {"关"}},
    };
}

// Each line of `original` translated (the help page shows its rules as one text).
std::string translateLines(const s2d::Catalogue& c, const std::string& original) {
    std::string shown;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = original.find('\n', start);
        const std::string line = original.substr(start, end - start);
        shown += line.empty() ? line : c.translate(line);
        if (end == std::string::npos) return shown;
        shown += '\n';
        start = end + 1;
    }
}

TEST(TextFit, EveryTextFitsItsPlaceInEveryLanguage) {
    if (s2d::sdl::SdlFontEngine::findFontFile().empty()) GTEST_SKIP() << "no CJK font";
    ASSERT_TRUE(fs::exists(kLatinFont)) << kLatinFont;
    std::map<std::string, std::string> languages = poFiles(kTexts);
    languages["zh"] = "";
    const std::vector<Place> all = places();
    std::vector<std::string> faults;

    // Every text of a catalogue has a place here, and every text placed here is in each one.
    std::set<std::string> placed;
    for (const Place& p : all) {
        for (const std::string& t : p.texts) {
            std::istringstream parts(t);  // the help page: one text per rule
            std::string line;
            while (std::getline(parts, line))
                if (!line.empty()) placed.insert(line);
        }
    }
    for (const auto& lang : languages) {
        if (lang.second.empty()) continue;
        s2d::Catalogue c = load(lang.second);
        for (const auto& e : c.entries())
            if (!placed.count(e.original))
                faults.push_back(lang.first + ": \"" + e.original + "\" has no place in this test");
        for (const std::string& t : placed)
            if (!c.find(t)) faults.push_back(lang.first + ": no text for \"" + t + "\"");
    }

    for (const auto& lang : languages) {
        s2d::sdl::SdlFontEngine fonts;
        s2d::Catalogue c;
        if (!lang.second.empty()) {
            c = load(lang.second);
            fonts.setPreferredFont(kLatinFont);
        }
        for (const Place& p : all) {
            for (const std::string& original : p.texts) {
                const std::string shown = translateLines(c, original);
                s2d::TextStyle style;
                style.fontName = "Arial-BoldMT";
                style.fontSize = p.size;
                style.dimensions = s2d::Size(p.wrap, 0);
                const s2d::Size size = fonts.measure(shown, style);
                if (size.width > p.maxWidth || size.height > p.maxHeight || size.width <= 0)
                    faults.push_back(lang.first + ", " + p.what + ": \"" + shown + "\" is " +
                                     std::to_string(static_cast<int>(size.width)) + " x " +
                                     std::to_string(static_cast<int>(size.height)) + ", room " +
                                     std::to_string(static_cast<int>(p.maxWidth)) + " x " +
                                     std::to_string(static_cast<int>(p.maxHeight)));
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// A word picture of a sprite sheet, placed on the screen by its centre, and the room between
// its neighbours there (screen points, y up): a rectangle, or the circle inside it for the
// words on a round button. Its letters (pixels at least kInk opaque) keep kGap points clear of
// the room's edge: a word touching a bar or a ring reads as a fault.
struct WordPicture {
    const char* what;
    std::string sheet, frame;
    float centreX, centreY;
    float left, bottom, right, top;
    bool round;
};

constexpr int kInk = 160;
constexpr float kGap = 3;

std::vector<WordPicture> wordPictures() {
    std::vector<WordPicture> out;
    // The weapon box's rows (84 high, their panel from x 5): each name, centred at x 70,
    // ends left of its level bar, whose frame starts at x 118.
    const float rowY[] = {522, 436, 350, 264, 178};
    for (int i = 0; i < 5; ++i)
        out.push_back({"the weapon box's attribute name", "ui/choose/ui_pass.plist",
                       "ui/weapon/pic_attr_name_" + std::to_string(i) + ".png", 70, rowY[i], 5,
                       rowY[i] - 42, 118, rowY[i] + 42, false});
    // The battle's crystal caption, centred at (170, 780): above the boss's hit-point bar (its
    // top at y 765), right of the lives (their digit ends by x 70), left of the crystal count
    // (from x 210).
    out.push_back({"the battle's crystal caption", "ui/game/ui_game.plist", "pic_diamond_txt.png",
                   170, 780, 70, 765, 210, 800, false});
    // The hint on the empty special-attack button (centred at (50, 50)): inside the inner edge
    // of its ring, 40.5 points from the centre.
    out.push_back({"the special-attack button's hint", "ui/game/ui_game.plist", "pic_buji_txt.png",
                   50, 50, 9.5f, 9.5f, 90.5f, 90.5f, true});
    return out;
}

// How near the letters of frame (fx, fy, fw, fh) of `image` come to the edge of `w`'s room
// (negative: past it), in screen points; false when the frame has no letters.
bool gapToRoom(const s2d::ImageData& image, int fx, int fy, int fw, int fh, const WordPicture& w,
               float& gap) {
    const float cx = (w.left + w.right) / 2, cy = (w.bottom + w.top) / 2;
    const float radius = (w.right - w.left) / 2;
    bool ink = false;
    gap = 1e9f;
    for (int y = 0; y < fh; ++y) {
        for (int x = 0; x < fw; ++x) {
            if (image.rgba[((fy + y) * image.width + fx + x) * 4 + 3] < kInk) continue;
            ink = true;
            // The pixel's square on the screen.
            const float l = w.centreX - fw / 2.0f + x, r = l + 1;
            const float t = w.centreY + fh / 2.0f - y, b = t - 1;
            if (w.round) {
                const float dx = std::max(std::abs(l - cx), std::abs(r - cx));
                const float dy = std::max(std::abs(t - cy), std::abs(b - cy));
                gap = std::min(gap, radius - std::sqrt(dx * dx + dy * dy));
            } else {
                gap = std::min({gap, l - w.left, w.right - r, b - w.bottom, w.top - t});
            }
        }
    }
    return ink;
}

TEST(TextFit, EveryWordOfThePicturesKeepsClearOfItsNeighbours) {
    std::vector<std::string> folders = {""};  // the Chinese pictures, then each language's
    for (const auto& lang : poFiles(kWords)) folders.push_back("lang/" + lang.first + "/");
    std::vector<std::string> faults;
    s2d::sdl::SdlImageCodec codec;
    for (const std::string& folder : folders) {
        const std::string language = folder.empty() ? "zh" : folder;
        for (const WordPicture& w : wordPictures()) {
            s2d::PlistValue root;
            ASSERT_TRUE(s2d::PlistValue::parse(contenttest::readResource(folder + w.sheet), root))
                << folder + w.sheet;
            const s2d::PlistValue* frames = root.get("frames");
            const s2d::PlistValue* frame = frames ? frames->get(w.frame) : nullptr;
            ASSERT_NE(frame, nullptr) << folder + w.sheet << " has no " << w.frame;
            ASSERT_FALSE(frame->getBool("rotated")) << w.frame;
            float fx = 0, fy = 0, fw = 0, fh = 0;
            ASSERT_TRUE(s2d::parsePlistRect(frame->getString("frame"), fx, fy, fw, fh));
            const s2d::PlistValue* meta = root.get("metadata");
            ASSERT_NE(meta, nullptr);
            const std::string picture = folder + w.sheet.substr(0, w.sheet.rfind('/') + 1) +
                                        meta->getString("textureFileName");
            const std::string bytes = contenttest::readResource(picture);
            s2d::ImageData image;
            ASSERT_TRUE(codec.decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), image))
                << picture;
            float gap = 0;
            if (!gapToRoom(image, int(fx), int(fy), int(fw), int(fh), w, gap))
                faults.push_back(language + ", " + w.what + " " + w.frame + ": no letters");
            else if (gap < kGap)
                faults.push_back(language + ", " + w.what + " " + w.frame +
                                 ": its letters come within " + std::to_string(gap) +
                                 " points of the edge of their room");
        }
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

}  // namespace
