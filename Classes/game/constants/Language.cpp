/*
 * Decides which language the on-screen texts use and serves their translations from the active
 * catalogue. setSystemLanguage() and choose() only record a wish; applyChosen() resolves it
 * through chosen() and, when the result differs from the active language, lets activate() change
 * the catalogue, the picture variant and the font together. After that text() looks up each
 * original and returns it unchanged when there is no entry. Chinese needs no catalogue, so it is
 * where a failed load ends.
 */
#include "game/constants/Language.h"

#include <algorithm>
#include <cctype>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/assets/ResourceVariant.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/core/Log.h"
#include "scene2d/services/Settings.h"

namespace {

// A language code as file names carry it: letters, then optionally "_" or "-" and more.
bool isCode(const std::string& code) {
    // The size limits let "en" and "pt_BR" pass and refuse "C". The cast is needed because
    // std::isalpha is undefined for negative values, which the bytes of a non-ASCII name can be
    // where char is signed.
    if (code.size() < 2 || code.size() > 12 || !std::isalpha(static_cast<unsigned char>(code[0])))
        return false;
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::string catalogueFile(const std::string& code) {
    return std::string(Language::kFolder) + "/" + code + ".po";
}

bool readCatalogue(const std::string& code, s2d::Catalogue& out) {
    std::string text, error;
    if (!s2d::FileUtils::instance().getStringFromFile(catalogueFile(code), text)) {
        s2d::logLevel(s2d::LogLevel::Warning, "the catalogue %s cannot be read",
                      catalogueFile(code).c_str());
        return false;
    }
    if (!out.loadPo(text, &error)) {
        s2d::logLevel(s2d::LogLevel::Warning, "the catalogue %s is damaged (%s)",
                      catalogueFile(code).c_str(), error.c_str());
        return false;
    }
    // A catalogue that parses but holds no entry counts as a failure too; activating it would
    // change pictures and font while the texts stayed Chinese.
    if (out.size() == 0) {
        s2d::logLevel(s2d::LogLevel::Warning, "the catalogue %s translates nothing",
                      catalogueFile(code).c_str());
        return false;
    }
    return true;
}

}  // namespace

Language& Language::instance() {
    static Language language;
    return language;
}

void Language::setSystemLanguage(const std::string& tag) {
    system_ = tag;
}

std::vector<std::string> Language::available() const {
    std::vector<std::string> out{kSource};
    for (const std::string& file : s2d::FileUtils::instance().listFiles(kFolder)) {
        // The size test must come first: it keeps size() - 3 from wrapping round on a short name,
        // and it drops a file called just ".po".
        if (file.size() <= 3 || file.compare(file.size() - 3, 3, ".po") != 0) continue;
        const std::string code = file.substr(0, file.size() - 3);
        // The list starts with kSource already, so a "zh.po" is skipped here instead of being
        // listed twice.
        if (isCode(code) && code != kSource) out.push_back(code);
    }
    return out;
}

bool Language::isAvailable(const std::string& code) const {
    const std::vector<std::string> all = available();
    return std::find(all.begin(), all.end(), code) != all.end();
}

std::string Language::forTag(const std::string& tag) const {
    if (tag.empty()) return kSource;
    // "zh_CN.UTF-8", "en-US", "fr": the primary language, in lower case.
    std::string primary;
    // Cutting at the first separator drops the region: "pt_BR" becomes "pt". A catalogue named
    // "pt_BR.po" is therefore reached through choose(), not through a system tag.
    for (char c : tag) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        primary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (primary == kSource) return kSource;
    if (isCode(primary) && isAvailable(primary)) return primary;
    const std::string fallback = isAvailable("en") ? "en" : kSource;
    // A language code, not "C" or "POSIX": a trace, as it is no fault of the player's.
    if (isCode(primary) && primary.size() <= 3 && toldTags_.insert(tag).second)
        s2d::log("the system's language %s has no catalogue (%s): %s", tag.c_str(),
                 catalogueFile(primary).c_str(), fallback.c_str());
    return fallback;
}

std::string Language::chosen() const {
    const std::string stored = s2d::Settings::instance().getString(kSettingsKey, "");
    // Availability is tested again because the catalogue may have gone since the choice was
    // stored. The setting is left as it is and counts again once the file is back.
    if (!stored.empty() && isAvailable(stored)) return stored;
    return forTag(system_);
}

bool Language::choose(const std::string& code) {
    if (!isAvailable(code)) return false;
    s2d::Settings::instance().setString(kSettingsKey, code);
    s2d::Settings::instance().flush();
    return true;
}

void Language::applyChosen() {
    const std::string code = chosen();
    // After a failed load active_ is Chinese and still differs from the choice, so the catalogue
    // is tried again at the next call.
    if (code != active_) activate(code);
}

void Language::activate(const std::string& code) {
    s2d::Catalogue catalogue;
    std::string language = code;
    // On failure the language turns back to Chinese before anything below uses it, so pictures and
    // font follow the language really shown. text() does not consult the catalogue in Chinese, so
    // whatever a failed read left in it stays unseen.
    if (language != kSource && !readCatalogue(language, catalogue)) language = kSource;
    catalogue_ = std::move(catalogue);
    active_ = language;
    // The gaps belonged to the previous catalogue; clearing them lets those of the new one be
    // collected and logged afresh.
    untranslated_.clear();
    s2d::setResourceVariant(language == kSource ? std::string()
                                                : std::string(kFolder) + "/" + language);
    std::string font;
    if (language != kSource) {
        font = s2d::FileUtils::instance().fullPathForFilename(kLatinFont);
        if (font.empty())
            s2d::logOnce("latin-font-missing", std::string("the Latin font ") + kLatinFont +
                                                   " is missing: the texts use the CJK font");
    }
    // An empty name is passed on as well, for Chinese or a missing file, so that the previous
    // language's preference is replaced. The backend may have no font engine.
    if (s2d::FontEngine* fonts = s2d::backend().fonts.get()) fonts->setPreferredFont(font);
    s2d::log("language: %s", active_.c_str());
}

std::string Language::text(const std::string& original) const {
    if (active_ == kSource) return original;
    if (const std::string* shown = catalogue_.find(original)) return *shown;
    if (untranslated_.insert(original).second)
        s2d::logLevel(s2d::LogLevel::Warning, "the catalogue %s has no text for \"%s\"",
                      catalogueFile(active_).c_str(), original.c_str());
    return original;
}

std::string Language::nameOf(const std::string& code) const {
    if (code == kSource) return kNameText;
    if (code == active_) {
        if (const std::string* name = catalogue_.find(kNameText)) return *name;
        return code;
    }
    // The catalogue of a language that is not active is read from its file at each call and
    // dropped again, leaving the active one untouched.
    s2d::Catalogue other;
    if (readCatalogue(code, other))
        if (const std::string* name = other.find(kNameText)) return *name;
    return code;
}

void Language::reset() {
    // The stored choice stays in the settings, so a later applyChosen() can still leave Chinese.
    system_.clear();
    if (active_ != kSource) activate(kSource);
}

std::string tr(const std::string& original) {
    return Language::instance().text(original);
}
