// The desktop's language as gettext reads the locale: LANGUAGE's first entry unless the
// locale is C, else the first of LC_ALL, LC_MESSAGES, LANG; C when none is set.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hosts/desktop/SystemLanguage.h"

namespace {

TEST(SystemLanguage, TheLocaleAsGettextReadsIt) {
    const struct {
        std::map<std::string, std::string> env;
        const char* language;
    } cases[] = {
        {{}, "C"},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN.UTF-8"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, "zh_TW.UTF-8"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "fr_FR"}}, "fr_FR"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}, "zh_CN"},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}, "C.UTF-8"},  // C ignores LANGUAGE
        {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "zh_CN"}}, "POSIX"},
        {{{"LANG", ""}, {"LC_ALL", ""}}, "C"},
        {{{"LANG", "de_DE"}, {"LANGUAGE", ":fr"}}, "de_DE"},
    };
    for (const auto& c : cases) {
        const std::string got = localeLanguage([&c](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        std::string env;
        for (const auto& kv : c.env) env += kv.first + "=" + kv.second + " ";
        EXPECT_EQ(got, c.language) << env;
    }
}

}  // namespace
