/*
 * Turns the command lines expanded by a Script into property lists, one for each particle block.
 * Properties collect in a map while textures are rendered at once through the shared
 * PictureBuilder, and the end line writes the collected map. The first failure stops the run, and
 * files written before it stay on disk.
 */
#include "ParticleBuilder.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "Script.h"
#include "SpriteSheet.h"

namespace artgen {

namespace {

// The type follows from whether strtod reads the whole text: 12 becomes an integer, 0.5 or 1e3 a
// real, and 12px or an empty value an escaped string.
std::string plistValue(const std::string& v) {
    char* end = nullptr;
    std::strtod(v.c_str(), &end);
    const bool numeric = !v.empty() && end && *end == '\0';
    if (!numeric) return "<string>" + xmlEscape(v) + "</string>";
    const bool integral = v.find_first_of(".eE") == std::string::npos;
    return integral ? "<integer>" + v + "</integer>" : "<real>" + v + "</real>";
}

}  // namespace

bool ParticleBuilder::run(const std::string& relPath, std::string& error) {
    Script script(contentDir_);
    if (!script.load(relPath, error)) return false;
    std::string out;
    std::map<std::string, std::string> props;
    bool open = false;
    for (const Script::Line& line : script.lines()) {
        const auto& w = line.words;
        auto fail = [&](const std::string& msg) {
            // The message may be the error string itself; the right side is built before the
            // assignment, so fail(error) just puts the position in front.
            error = line.where + ": " + msg;
            return false;
        };
        // Script drops blank lines, so w[0] exists.
        if (w[0] == "particle") {
            if (open || w.size() < 2) return fail("particle OUT.plist (not nested)");
            out = w[1];
            props.clear();
            open = true;
        } else if (!open) {
            return fail(w[0] + " outside a particle");
        } else if (w[0] == "texture") {
            if (w.size() < 5) return fail("texture NAME W H TEMPLATE");
            Params params = line.globals;
            addParams(w, 5, params);
            Surface s = pictures_.render(w[4], std::atoi(w[2].c_str()), std::atoi(w[3].c_str()),
                                         params, error);
            if (!s) return fail(error);
            // Keeps the folder with its slash: fx/a.plist gives fx/. Without a slash npos + 1
            // wraps to 0 and the folder is empty.
            const std::string dir = out.substr(0, out.find_last_of('/') + 1);
            if (!Raster::write(s.get(), outDir_ + "/" + dir + w[1], error)) return fail(error);
            props["textureFileName"] = w[1];
            ++written_;
        } else if (w[0] == "p") {
            if (w.size() < 3) return fail("p KEY VALUE");
            props[w[1]] = w[2];
        } else if (w[0] == "end") {
            std::ostringstream p;
            p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              << "<plist version=\"1.0\">\n<dict>\n";
            // The map is sorted by key, so the order of the p lines does not change the file.
            for (const auto& kv : props) {
                p << "    <key>" << xmlEscape(kv.first) << "</key>\n    " << plistValue(kv.second)
                  << "\n";
            }
            p << "</dict>\n</plist>\n";
            if (!writeFile(outDir_ + "/" + out, p.str())) return fail("cannot write " + out);
            ++written_;
            open = false;
        } else {
            return fail("unknown command " + w[0]);
        }
    }
    if (open) {
        error = relPath + ": particle " + out + " has no end";
        return false;
    }
    return true;
}

}  // namespace artgen
