/*
 * Picks the language from the locale variables on the desktop, or from SDL's preferred locales in
 * a browser. The variables come in through a callback, so the choice can be run on made-up values.
 */
#include "hosts/desktop/SystemLanguage.h"

#include <SDL.h>

#include <cstdlib>

namespace {

bool isSet(const char* v) {
    return v && *v;
}

}  // namespace

std::string localeLanguage(const std::function<const char*(const char*)>& env) {
    std::string locale = "C";
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = env(name); isSet(v)) {
            locale = v;
            break;
        }
    }
    // "C.UTF-8" counts as plain too, so LANGUAGE "fr:en" gives "fr" under LANG=de_DE.UTF-8 but is
    // ignored under LC_ALL=C.
    const bool plain = locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
    if (const char* list = env("LANGUAGE"); isSet(list) && !plain) {
        std::string first(list);
        first = first.substr(0, first.find(':'));
        if (!first.empty()) return first;
    }
    return locale;
}

std::string systemLanguage() {
#if defined(__EMSCRIPTEN__)
    std::string tag;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            tag = locales[0].language;
            if (locales[0].country) tag += std::string("_") + locales[0].country;
        }
        // The strings live in this one block, so the tag is copied before it is freed.
        SDL_free(locales);
    }
    return tag;
#else
    return localeLanguage([](const char* name) { return std::getenv(name); });
#endif
}
