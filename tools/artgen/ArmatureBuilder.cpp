/*
 * Reads an animation script line by line, gathers one armature at a time and writes it at its
 * "end" line as a sprite sheet and a JSON document. Parts are rendered into the sheet as they are
 * read, bones refer to parts already read, and keys go to the latest movement. Poses are kept in
 * the script's units and converted when the JSON is built. The first error stops the run, with the
 * script position in front of the message.
 */
#include "ArmatureBuilder.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Script.h"
#include "SpriteSheet.h"

namespace artgen {

namespace {

// The defaults are the neutral pose: no offset or turn, full size, opaque, first display. Rotation
// stays in degrees until frameJson converts it.
struct Pose {
    double x = 0, y = 0, sx = 1, sy = 1, r = 0, a = 255;
    int d = 0;
};

struct Key {
    int frame = 0;
    Pose pose;
};

// The rest pose is what the bone shows in a movement without keys for it, and what its first key
// starts from.
struct Bone {
    std::string name, parent;
    std::vector<std::string> parts;
    Pose rest;
};

struct Movement {
    std::string name;
    int duration = 1;
    bool loop = true;
    std::vector<std::vector<Key>> keys;  // per bone, in bone order
};

// Everything read between "armature" and "end". A bone's index in the list is also its drawing
// depth and its place in each movement's key lists.
struct Armature {
    std::string name, out, sheetBase;
    std::vector<std::pair<std::string, std::pair<int, int>>> parts;  // frame name -> size
    std::vector<Bone> bones;
    std::vector<Movement> moves;
};

// Changes only the values named from word `first` on, so whatever the caller put into p carries
// over. A word without '=' or with an unknown name fails, and by then the words before it have
// already been applied. Text that is not a number counts as 0, as atof reads it.
bool applyPose(const std::vector<std::string>& words, size_t first, Pose& p) {
    for (size_t i = first; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        if (eq == std::string::npos) return false;
        std::string k = words[i].substr(0, eq);
        double v = std::atof(words[i].c_str() + eq + 1);
        if (k == "x") {
            p.x = v;
        } else if (k == "y") {
            p.y = v;
        } else if (k == "sx") {
            p.sx = v;
        } else if (k == "sy") {
            p.sy = v;
        } else if (k == "s") {
            // Shorthand for an even scale: "s=0.5" sets both sx and sy, and a later "sx=" still
            // changes one of them.
            p.sx = p.sy = v;
        } else if (k == "r") {
            p.r = v;
        } else if (k == "a") {
            p.a = v;
        } else if (k == "d") {
            p.d = static_cast<int>(v);
        } else {
            return false;
        }
    }
    return true;
}

// Three decimals keep the JSON short and free of long floating-point tails: 1.5707963 becomes
// 1.571.
double round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

nlohmann::json frameJson(const Pose& p, int frame, int z) {
    // Degrees become radians here, so r=90 is written as 1.571, the same value for kX and kY.
    const double k = round3(p.r * M_PI / 180.0);
    nlohmann::json f = {{"dI", p.d},
                        {"x", round3(p.x)},
                        {"y", round3(p.y)},
                        {"z", z},
                        {"cX", round3(p.sx)},
                        {"cY", round3(p.sy)},
                        {"kX", k},
                        {"kY", k},
                        {"fi", frame},
                        {"twE", 0},
                        {"tweenFrame", true},
                        {"bd_src", 770},
                        {"bd_dst", 771}};
    // Opacity is limited to 0..255 before rounding, so a=300 gives 255 and a=127.5 gives 128.
    int a = static_cast<int>(std::lround(std::fmax(0.0, std::fmin(255.0, p.a))));
    f["color"] = {{"a", a}, {"r", 255}, {"g", 255}, {"b", 255}};
    return f;
}

bool writeArmature(const Armature& arm, const std::string& outDir, std::string& error) {
    nlohmann::json bones = nlohmann::json::array();
    // The bone entries carry only neutral positions and scales; the rest pose reaches the file
    // through the frames of the movements. z is the list index, so the order of the bone lines
    // decides the drawing order.
    for (size_t i = 0; i < arm.bones.size(); ++i) {
        const Bone& b = arm.bones[i];
        nlohmann::json displays = nlohmann::json::array();
        for (const std::string& part : b.parts) {
            displays.push_back(
                {{"name", arm.name + "_" + part + ".png"},
                 {"displayType", 0},
                 {"skin_data",
                  {{{"x", 0}, {"y", 0}, {"cX", 1}, {"cY", 1}, {"kX", 0}, {"kY", 0}}}}});
        }
        bones.push_back({{"name", b.name},
                         {"parent", b.parent},
                         {"dI", 0},
                         {"x", 0},
                         {"y", 0},
                         {"z", static_cast<int>(i)},
                         {"cX", 1},
                         {"cY", 1},
                         {"kX", 0},
                         {"kY", 0},
                         {"display_data", displays}});
    }
    nlohmann::json moves = nlohmann::json::array();
    for (const Movement& m : arm.moves) {
        nlohmann::json mbones = nlohmann::json::array();
        for (size_t i = 0; i < arm.bones.size(); ++i) {
            nlohmann::json frames = nlohmann::json::array();
            // A bone without keys in this movement still gets one frame, its rest pose at frame 0,
            // so its frame list is not empty.
            if (m.keys[i].empty()) {
                frames.push_back(frameJson(arm.bones[i].rest, 0, static_cast<int>(i)));
            }
            for (const Key& k : m.keys[i]) {
                frames.push_back(frameJson(k.pose, k.frame, static_cast<int>(i)));
            }
            mbones.push_back({{"name", arm.bones[i].name}, {"dl", 0}, {"frame_data", frames}});
        }
        moves.push_back({{"name", m.name},
                         {"dr", m.duration},
                         {"lp", m.loop},
                         {"to", 6},
                         {"drTW", m.duration},
                         {"twE", 0},
                         {"sc", 1},
                         {"mov_bone_data", mbones}});
    }
    nlohmann::json textures = nlohmann::json::array();
    for (const auto& part : arm.parts) {
        // The stored frame name ends in ".png" and this list wants it without: "hero_arm.png"
        // gives "hero_arm". The displays of the bones above keep the ending.
        textures.push_back({{"name", part.first.substr(0, part.first.size() - 4)},
                            {"width", part.second.first},
                            {"height", part.second.second},
                            {"pX", 0.5},
                            {"pY", 0.5},
                            {"plistFile", arm.sheetBase + ".plist"}});
    }
    nlohmann::json doc = {
        {"content_scale", 1},
        {"armature_data",
         {{{"name", arm.name}, {"strVersion", "1.6.0.0"}, {"version", 1.6}, {"bone_data", bones}}}},
        {"animation_data", {{{"name", arm.name}, {"mov_data", moves}}}},
        {"texture_data", textures},
        {"config_file_path", {arm.sheetBase + ".plist"}},
        {"config_png_path", {arm.sheetBase + ".png"}},
        {"textures", {arm.sheetBase + ".plist"}}};
    if (!writeFile(outDir + "/" + arm.out, doc.dump(1))) {
        error = "cannot write " + arm.out;
        return false;
    }
    return true;
}

}  // namespace

// Works as a small state machine: `arm` is set between "armature" and "end", and the other
// commands are accepted only then. One script may hold several armatures, one after another.
bool ArmatureBuilder::run(const std::string& relPath, std::string& error) {
    Script script(contentDir_);
    if (!script.load(relPath, error)) return false;
    std::unique_ptr<Armature> arm;
    std::unique_ptr<SpriteSheet> sheet;
    // A language's build writes only the animations with a word in a part.
    const bool language = pictures_.words() != nullptr;
    bool skip = false;
    const std::vector<Script::Line>& lines = script.lines();
    for (size_t at = 0; at < lines.size(); ++at) {
        const Script::Line& line = lines[at];
        const auto& w = line.words;
        // Returns false so that a caller can report and leave in one statement. msg may be `error`
        // itself, because the new text is complete before it is assigned.
        auto fail = [&](const std::string& msg) {
            error = line.where + ": " + msg;
            return false;
        };
        const std::string& cmd = w[0];
        // Lines of a skipped armature are passed over without checks, up to and including its
        // "end".
        if (skip) {
            if (cmd == "end") skip = false;
            continue;
        }
        if (language && cmd == "armature") {
            // Looks ahead to this armature's "end" for a part that carries a word. This has to
            // happen before anything is set up, since a skipped armature must leave neither
            // pictures nor files. The template's own parameters start at word 5.
            bool word = false;
            for (size_t k = at + 1; k < lines.size() && lines[k].words[0] != "end"; ++k)
                word = word || (lines[k].words[0] == "part" &&
                                PictureBuilder::carriesWord(lines[k].words, 5));
            if (!word) {
                skip = true;
                continue;
            }
        }
        if (cmd == "armature") {
            if (arm) return fail("armature inside armature " + arm->name);
            if (w.size() < 4) return fail("armature NAME OUT.ExportJson SHEETBASE");
            arm = std::make_unique<Armature>();
            arm->name = w[1];
            arm->out = w[2];
            arm->sheetBase = w[3];
            sheet = std::make_unique<SpriteSheet>();
            continue;
        }
        if (!arm) return fail(cmd + " outside an armature");
        if (cmd == "part") {
            if (w.size() < 5) return fail("part PART W H TEMPLATE");
            int pw = std::atoi(w[2].c_str()), ph = std::atoi(w[3].c_str());
            if (pw <= 0 || ph <= 0) return fail("bad part size");
            // The globals in force at this line come first, then the line's own key=value words
            // are added to them.
            Params params = line.globals;
            addParams(w, 5, params);
            Surface s = pictures_.render(w[4], pw, ph, params, error);
            if (!s) return fail(error);
            const std::string frame = arm->name + "_" + w[1] + ".png";
            sheet->add(frame, std::move(s));
            arm->parts.push_back({frame, {pw, ph}});
        } else if (cmd == "bone") {
            if (w.size() < 4) return fail("bone BONE PARENT PARTS");
            Bone b;
            b.name = w[1];
            // A dash stands for no parent, since an empty word could not be written in the script.
            b.parent = w[2] == "-" ? "" : w[2];
            std::stringstream ss(w[3]);
            std::string part;
            while (std::getline(ss, part, ',')) {
                bool known = false;
                // Parts must come before the bones that use them. Their order in the bone's list
                // is what the display index d counts from 0.
                for (const auto& p : arm->parts)
                    known |= p.first == arm->name + "_" + part + ".png";
                if (!known) return fail("unknown part " + part);
                b.parts.push_back(part);
            }
            if (!applyPose(w, 4, b.rest)) return fail("bad pose value");
            arm->bones.push_back(b);
        } else if (cmd == "move") {
            if (w.size() < 4) return fail("move NAME DURATION loop|once");
            Movement m;
            m.name = w[1];
            // atoi gives 0 for text that is not a number, so such a duration, like a negative one,
            // becomes 1 frame.
            m.duration = std::max(1, std::atoi(w[2].c_str()));
            // Only the exact word "loop" repeats the movement; every other word means once.
            m.loop = w[3] == "loop";
            m.keys.resize(arm->bones.size());
            arm->moves.push_back(m);
        } else if (cmd == "key") {
            if (arm->moves.empty()) return fail("key before move");
            if (w.size() < 3) return fail("key BONE FRAME ...");
            Movement& m = arm->moves.back();
            size_t bi = 0;
            while (bi < arm->bones.size() && arm->bones[bi].name != w[1]) ++bi;
            if (bi == arm->bones.size()) return fail("unknown bone " + w[1]);
            Key k;
            k.frame = std::atoi(w[2].c_str());
            // Both ends are allowed: a movement of 30 frames takes keys from 0 to 30.
            if (k.frame < 0 || k.frame > m.duration) return fail("key frame outside the movement");
            // Starts from the bone's previous key in this movement, or from its rest pose. With
            // rest x=10, a key "r=45" followed by a key "y=5" ends with x=10, r=45 and y=5.
            k.pose = m.keys[bi].empty() ? arm->bones[bi].rest : m.keys[bi].back().pose;
            // Frames must rise strictly for each bone, so a repeated frame is refused too. Keys of
            // different bones may be mixed freely.
            if (!m.keys[bi].empty() && m.keys[bi].back().frame >= k.frame) {
                return fail("key frames must increase");
            }
            if (!applyPose(w, 3, k.pose)) return fail("bad pose value");
            m.keys[bi].push_back(k);
        } else if (cmd == "end") {
            if (arm->bones.empty() || arm->moves.empty())
                return fail("armature without bones or moves");
            // Keeps the folder with its slash: "anim/hero.ExportJson" gives "anim/". Without a
            // slash find_last_of returns npos, adding 1 wraps it to 0, and the folder is empty.
            const std::string dir = arm->out.substr(0, arm->out.find_last_of('/') + 1);
            // The sheet goes first; when it fails, the JSON that refers to it is not written.
            if (!sheet->write(outDir_ + "/" + dir + arm->sheetBase + ".plist",
                              arm->sheetBase + ".png", error) ||
                !writeArmature(*arm, outDir_, error)) {
                return fail(error);
            }
            // Three files for each armature: the plist, its picture and the JSON.
            written_ += 3;
            arm.reset();
            sheet.reset();
        } else {
            return fail("unknown command " + cmd);
        }
    }
    // An armature is written only at its "end", so a script that stops before it is an error and
    // not a silent loss.
    if (arm) {
        error = relPath + ": armature " + arm->name + " has no end";
        return false;
    }
    return true;
}

}  // namespace artgen
