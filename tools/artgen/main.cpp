// artgen CONTENT_DIR OUT_DIR: builds every generated content file of the game into OUT_DIR from
// the sources in CONTENT_DIR (pictures.txt, anim/, particle/, sound/, music/), then, for every
// language's word list lang/<code>.po, that language's pictures with words into
// OUT_DIR/lang/<code>/ (same names). Exit status 1 and a message naming the source line on the
// first failure; a word a list lacks is drawn as it stands and named in a warning.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "ArmatureBuilder.h"
#include "ParticleBuilder.h"
#include "PictureBuilder.h"
#include "Synth.h"
#include "Words.h"

namespace {

std::vector<std::string> listFiles(const std::string& dir, const char* extension) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() == extension) out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> listTxt(const std::string& dir) {
    return listFiles(dir, ".txt");
}

// The pictures and animations with words, in the language of `words`, into `out`.
bool buildLanguage(const std::string& content, const std::string& out, artgen::Words& words,
                   int& written, std::string& error) {
    artgen::PictureBuilder pictures(content, out);
    pictures.setWords(&words);
    artgen::ArmatureBuilder armatures(content, out, pictures);
    bool ok = pictures.run("pictures.txt", error);
    for (const std::string& f : listTxt(content + "/anim")) {
        if (ok) ok = armatures.run("anim/" + f, error);
    }
    written += pictures.written() + armatures.written();
    return ok;
}

// Every effect and music file; returns an empty string or the first error.
std::string buildSounds(const std::string& content, const std::string& out) {
    for (const char* kind : {"sound", "music"}) {
        for (const std::string& f : listTxt(content + "/" + kind)) {
            std::string name, error;
            if (!artgen::Synth::run(content + "/" + kind + "/" + f, out, kind[0] == 'm', name,
                                    error)) {
                return error;
            }
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: artgen CONTENT_DIR OUT_DIR\n");
        return 2;
    }
    const std::string content = argv[1], out = argv[2];
    const auto t0 = std::chrono::steady_clock::now();
    auto sounds = std::async(std::launch::async, buildSounds, content, out);

    std::string error;
    artgen::PictureBuilder pictures(content, out);
    artgen::ArmatureBuilder armatures(content, out, pictures);
    artgen::ParticleBuilder particles(content, out, pictures);
    bool ok = pictures.run("pictures.txt", error);
    for (const std::string& f : listTxt(content + "/anim")) {
        if (ok) ok = armatures.run("anim/" + f, error);
    }
    for (const std::string& f : listTxt(content + "/particle")) {
        if (ok) ok = particles.run("particle/" + f, error);
    }
    int languageFiles = 0;
    std::vector<std::string> languages;
    for (const std::string& f : listFiles(content + "/lang", ".po")) {
        if (!ok) break;
        artgen::Words words;
        ok = words.load(content + "/lang/" + f, error) &&
             buildLanguage(content, out + "/lang/" + words.code(), words, languageFiles, error);
        languages.push_back(words.code());
        for (const std::string& word : words.missing())
            std::fprintf(stderr, "artgen: warning: lang/%s has no word for \"%s\"\n", f.c_str(),
                         word.c_str());
    }
    const std::string soundError = sounds.get();
    if (!ok || !soundError.empty()) {
        std::fprintf(stderr, "artgen: %s\n", ok ? soundError.c_str() : error.c_str());
        return 1;
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string languageList;
    for (const std::string& code : languages) languageList += " " + code;
    std::printf(
        "artgen: %d pictures and sheets, %d animation files, %d particle files, %d files of the "
        "languages%s in %.1f s\n",
        pictures.written(), armatures.written(), particles.written(), languageFiles,
        languageList.c_str(), secs);
    return 0;
}
