#pragma once
// The system's language, for the game's choice of language (game/constants/Language.h).
#include <functional>
#include <string>

// The language the desktop's locale asks messages in, read as gettext reads it: the first
// entry of LANGUAGE (unless the locale is C or POSIX), else LC_ALL, LC_MESSAGES, LANG; "C" when
// none is set. `env` reads a variable (null when unset).
std::string localeLanguage(const std::function<const char*(const char*)>& env);

// The system's language tag: the browser's first language in a browser (SDL asks it), the
// locale's on the desktop.
std::string systemLanguage();
