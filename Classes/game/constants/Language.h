#pragma once
// The language the game speaks. Every on-screen text is written in the code in Chinese, the
// game's own language, and shown through tr(): in Chinese as it stands, in another language
// as the translation in that language's catalogue "lang/<code>.po" of the resources (a
// gettext file; an untranslated text stays Chinese). A language also has its own pictures
// for the art with words, under "lang/<code>/" with the Chinese pictures' names, searched
// first while it is active, and its texts use the Latin font when it has their letters.
//
// Which language: the player's choice (settings key "language") when it names an available
// language, else the system's (the host passes its tag before the game starts): Chinese for
// "zh...", else that language when there is a catalogue for it, else English. Without a
// system language (headless, tests) the game stays Chinese. A change takes effect when the
// next screen is built. Main thread only.
#include <set>
#include <string>
#include <vector>

#include "scene2d/services/Catalogue.h"

class Language {
public:
    static constexpr const char* kSource = "zh";  // the texts' own language
    static constexpr const char* kSettingsKey = "language";
    static constexpr const char* kFolder = "lang";  // catalogues and pictures
    static constexpr const char* kLatinFont = "fonts/Play-Bold.ttf";
    // The text whose translation is a language's name in that language.
    static constexpr const char* kNameText = "中文";

    static Language& instance();

    // The host's language tag ("en-US", "zh_CN.UTF-8", "C", ...); empty for none.
    void setSystemLanguage(const std::string& tag);
    const std::string& systemLanguage() const { return system_; }

    // "zh", then the language of every "lang/<code>.po" in the resources, sorted.
    std::vector<std::string> available() const;
    bool isAvailable(const std::string& code) const;
    // The language a host tag stands for (see above); "zh" for an empty tag.
    std::string forTag(const std::string& tag) const;
    // The stored choice when it is available, else the system's language.
    std::string chosen() const;
    // Stores `code` as the player's choice (flushed); false, storing nothing, when it is not
    // available. Shown from the next screen on.
    bool choose(const std::string& code);
    // Called as each screen is built: switches to chosen() when it is not the active one.
    void applyChosen();

    const std::string& active() const { return active_; }
    // `original` (Chinese) in the active language: its translation, else itself (then kept
    // in untranslated() and logged the first time).
    std::string text(const std::string& original) const;
    // The texts shown since the language became active that its catalogue lacks (always
    // empty in Chinese): an on-screen text a translator has not yet been given.
    const std::set<std::string>& untranslated() const { return untranslated_; }
    // The language's own name: "中文", "English" (the translation of kNameText in its
    // catalogue), else the code.
    std::string nameOf(const std::string& code) const;

    // Chinese again, with no system language (tests).
    void reset();

private:
    Language() = default;
    // Makes `code` the active language; stays Chinese when its catalogue cannot be read.
    void activate(const std::string& code);

    std::string active_ = kSource;
    std::string system_;
    s2d::Catalogue catalogue_;
    mutable std::set<std::string> untranslated_;
    mutable std::set<std::string> toldTags_;  // system tags without a catalogue, traced
};

// The on-screen text for the Chinese `original`, in the active language.
std::string tr(const std::string& original);
