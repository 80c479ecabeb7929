/*
 * Renders SVG templates into pictures and sprite sheets as a command file directs. A Script
 * expands the file into lines, and run walks them in order, keeping at most one sheet open between
 * its sheet and end lines. Each picture or frame goes through render, which fills in the template
 * and rasterises it; a picture is written at once, while frames wait in the sheet until its end.
 * Once a language is set, lines that draw no marked word are passed over before any rendering.
 */
#include "PictureBuilder.h"

#include <cstdio>
#include <memory>

#include "Script.h"
#include "SpriteSheet.h"
#include "Template.h"

namespace artgen {

// Takes its parameters by value, so the words, font and size put in below do not reach the caller,
// which may render again from the same map.
Surface PictureBuilder::render(const std::string& tmpl, int w, int h, Params params,
                               std::string& error) {
    // Templates are cached with their fragments already merged in, so a change on disk after the
    // first use is not seen by this builder. A failed read or include stores nothing.
    auto it = templates_.find(tmpl);
    if (it == templates_.end()) {
        std::string text;
        if (!readFile(contentDir_ + "/" + tmpl, text)) {
            error = "cannot read content/" + tmpl;
            return nullptr;
        }
        // Shared fragments: <!--#include FILE--> is replaced by that file (relative to content/).
        for (int count = 0; count < 64; ++count) {
            // The search starts over after each replacement, so includes inside a fragment are
            // resolved too. The 64 rounds bound a fragment that includes itself.
            const size_t at = text.find("<!--#include ");
            if (at == std::string::npos) break;
            const size_t close = text.find("-->", at);
            if (close == std::string::npos) break;
            // 13 is the length of the opening marker with its space; blanks before the closing
            // marker are trimmed when the file is read.
            const std::string name = text.substr(at + 13, close - at - 13);
            std::string part;
            if (!readFile(contentDir_ + "/" + name.substr(0, name.find_last_not_of(' ') + 1),
                          part)) {
                error = tmpl + ": cannot include " + name;
                return nullptr;
            }
            text.replace(at, close + 3 - at, part);
        }
        it = templates_.emplace(tmpl, text).first;
    }
    for (auto& kv : params) {
        std::string word;
        // Only marked words are escaped here; other values go into the expansion as they stand.
        if (markedWord(kv.second, word)) kv.second = xmlEscape(words_ ? words_->word(word) : word);
    }
    if (words_) {
        auto font = params.find("font");
        if (font != params.end()) font->second = words_->font(font->second);
    }
    // Set last, so the real size wins over any W or H among the parameters.
    params["W"] = std::to_string(w);
    params["H"] = std::to_string(h);
    std::string svg;
    if (!Template::expand(it->second, params, svg, error)) {
        error = tmpl + ": " + error;
        return nullptr;
    }
    Surface s = Raster::renderSvg(svg, w, h, error);
    if (!s) error = tmpl + ": " + error;
    return s;
}

bool PictureBuilder::carriesWord(const std::vector<std::string>& words, size_t first) {
    for (size_t i = first; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        std::string word;
        if (eq != std::string::npos && markedWord(words[i].substr(eq + 1), word)) return true;
    }
    return false;
}

bool PictureBuilder::run(const std::string& relPath, std::string& error) {
    Script script(contentDir_);
    if (!script.load(relPath, error)) return false;
    std::unique_ptr<SpriteSheet> sheet;
    std::string sheetPath;
    bool skipSheet = false;  // a language's build: this sheet carries no word
    const std::vector<Script::Line>& lines = script.lines();
    for (size_t at = 0; at < lines.size(); ++at) {
        const Script::Line& line = lines[at];
        const auto& w = line.words;
        const std::string& cmd = w[0];
        if (words_ && skipSheet) {
            // The end line of a skipped sheet is swallowed as well; no sheet was opened, so it
            // would fail further down.
            if (cmd == "end") skipSheet = false;
            continue;
        }
        // Words 1 to 4 are OUT, W, H and TEMPLATE, so parameters start at 5.
        if (words_ && cmd == "picture" && !carriesWord(w, 5)) continue;
        if (words_ && cmd == "sheet") {
            bool word = false;
            // Looks ahead to the end line because a sheet is built whole or not at all: one marked
            // word in any frame keeps every frame. The scan starts at word 1 since parameters
            // begin at different places, 5 for a frame and 7 for a series.
            for (size_t k = at + 1; k < lines.size() && lines[k].words[0] != "end"; ++k)
                word = word || carriesWord(lines[k].words, 1);
            if (!word) {
                skipSheet = true;
                continue;
            }
        }
        auto fail = [&](const std::string& msg) {
            error = line.where + ": " + msg;
            return false;
        };
        auto dims = [&](size_t at, int& iw, int& ih) {
            // Also demands the word after the height, so dims(2) guarantees that the template w[4]
            // exists. Text that is no number reads as 0 and is refused.
            if (w.size() <= at + 2) return false;
            iw = std::atoi(w[at].c_str());
            ih = std::atoi(w[at + 1].c_str());
            return iw > 0 && ih > 0;
        };
        // A copy of the globals at this line; the line's own parameters then override them.
        Params params = line.globals;
        int iw = 0, ih = 0;
        if (cmd == "picture") {
            if (!dims(2, iw, ih)) return fail("picture OUT W H TEMPLATE ...");
            addParams(w, 5, params);
            Surface s = render(w[4], iw, ih, params, error);
            if (!s) return fail(error);
            if (!Raster::write(s.get(), outDir_ + "/" + w[1], error)) return fail(error);
            ++written_;
        } else if (cmd == "sheet") {
            if (sheet) return fail("sheet inside sheet " + sheetPath);
            if (w.size() < 2) return fail("sheet OUT.plist");
            sheet = std::make_unique<SpriteSheet>();
            sheetPath = w[1];
        } else if (cmd == "frame" || cmd == "button") {
            if (!sheet) return fail(cmd + " outside a sheet");
            if (!dims(2, iw, ih)) return fail(cmd + " NAME W H TEMPLATE ...");
            addParams(w, 5, params);
            if (cmd == "frame") {
                Surface s = render(w[4], iw, ih, params, error);
                if (!s) return fail(error);
                sheet->add(w[1], std::move(s));
            } else {
                for (int state = 0; state < 2; ++state) {
                    // Assigned after the line's parameters, so a state given there is replaced.
                    params["state"] = std::to_string(state);
                    Surface s = render(w[4], iw, ih, params, error);
                    if (!s) return fail(error);
                    sheet->add(w[1] + (state ? "_s.png" : "_n.png"), std::move(s));
                }
            }
        } else if (cmd == "series") {
            if (!sheet) return fail("series outside a sheet");
            if (!dims(4, iw, ih) || w.size() < 7) return fail("series FMT FROM TO W H TEMPLATE");
            addParams(w, 7, params);
            const int from = std::atoi(w[2].c_str()), to = std::atoi(w[3].c_str());
            // Both ends count: FROM 3 TO 5 gives n = 3 while i runs 3, 4, 5. With TO below FROM no
            // frame is added.
            params["n"] = std::to_string(to - from + 1);
            for (int i = from; i <= to; ++i) {
                char name[256];
                std::snprintf(name, sizeof name, w[1].c_str(), i);
                params["i"] = std::to_string(i);
                Surface s = render(w[6], iw, ih, params, error);
                if (!s) return fail(error);
                sheet->add(name, std::move(s));
            }
        } else if (cmd == "end") {
            if (!sheet) return fail("end without sheet");
            std::string base = sheetPath.substr(sheetPath.find_last_of('/') + 1);
            // Drops the six characters of .plist: ui/menu.plist becomes menu.png. The folder is
            // left out because the sheet puts its picture beside the plist.
            base = base.substr(0, base.size() - 6) + ".png";
            if (!sheet->write(outDir_ + "/" + sheetPath, base, error)) return fail(error);
            // Closing the sheet here lets a later sheet line open a new one.
            sheet.reset();
            written_ += 2;
        } else {
            return fail("unknown command " + cmd);
        }
    }
    if (sheet) {
        error = relPath + ": sheet " + sheetPath + " has no end";
        return false;
    }
    return true;
}

}  // namespace artgen
