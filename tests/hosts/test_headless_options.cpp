// The headless host's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/HeadlessGame.h"

namespace {

// Turns a list of words into the argument count and array that `main` would receive. `words` is
// taken by value because the program name is put in front and the parser is handed writable
// pointers into the strings.
bool parseLine(std::vector<std::string> words, headless::HeadlessOptions& out, std::string& error) {
    words.insert(words.begin(), "velkarion");
    std::vector<char*> argv;
    // The pointers are collected after the insertion, since growing the vector can move its
    // strings and leave earlier pointers dangling.
    for (auto& w : words) argv.push_back(w.data());
    return headless::parseHeadlessOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(HeadlessOptions, ValuesAndDefaults) {
    headless::HeadlessOptions o;
    std::string error;
    // `--headless` itself is accepted by the parser and sets none of the fields checked here.
    ASSERT_TRUE(parseLine({"--headless"}, o, error)) << error;
    EXPECT_TRUE(o.resources.empty());
    EXPECT_TRUE(o.settings.empty());
    EXPECT_TRUE(o.script.empty());
    EXPECT_EQ(o.seed, headless::HeadlessOptions::kDefaultSeed);
    EXPECT_FALSE(o.help);

    headless::HeadlessOptions all;
    // The seed is 2^64 - 1, the largest an unsigned 64-bit number holds, so parsing through a
    // signed or floating type would fail or change it. `--headless` stands between other options
    // to show that its place doesn't matter.
    ASSERT_TRUE(parseLine({"--resources", "res", "--headless", "--settings", "s.xml", "--seed",
                           "18446744073709551615", "--script", "run.txt", "--help"},
                          all, error))
        << error;
    EXPECT_EQ(all.resources, "res");
    EXPECT_EQ(all.settings, "s.xml");
    EXPECT_EQ(all.seed, 18446744073709551615ULL);
    EXPECT_EQ(all.script, "run.txt");
    EXPECT_TRUE(all.help);
    // Options that were not named keep their defaults even on a full command line.
    EXPECT_FALSE(all.verbose);
    EXPECT_FALSE(all.decodeSound);

    // Covers the joined `--name=value` form beside the two-word form above, with flags that take
    // no value in between.
    headless::HeadlessOptions more;
    ASSERT_TRUE(parseLine({"--audio=sdl", "--verbose", "--version", "--seed=5"}, more, error))
        << error;
    EXPECT_TRUE(more.decodeSound);
    EXPECT_TRUE(more.verbose);
    EXPECT_TRUE(more.version);
    EXPECT_EQ(more.seed, 5u);
}

TEST(HeadlessOptions, BadCommandLinesSayWhy) {
    // Each case pairs a command line with a part of the message it must produce, leaving the
    // wording around it free. The seed of twenty nines is above 2^64 - 1, so overflow must be
    // refused, not wrapped. An empty value counts as missing, both as a separate word and after
    // `=`.
    const struct {
        std::vector<std::string> words;
        const char* mentions;
    } cases[] = {
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "non-negative integer"},
        {{"--seed", "12x"}, "non-negative integer"},
        {{"--seed", "99999999999999999999"}, "non-negative integer"},
        {{"--script"}, "--script needs a value"},
        {{"--settings", ""}, "--settings needs a value"},
        {{"--resources"}, "--resources needs a value"},
        {{"--fast"}, "unknown option '--fast'"},
        {{"frames"}, "unknown option 'frames'"},
        {{"--audio", "loud"}, "--audio takes sdl or none"},
        {{"--verbose=1"}, "--verbose takes no value"},
        {{"--script="}, "--script needs a value"},
    };
    for (const auto& c : cases) {
        // Options and error start fresh for each case, so a message left by the previous one
        // cannot satisfy the search.
        headless::HeadlessOptions o;
        std::string error;
        EXPECT_FALSE(parseLine(c.words, o, error)) << c.words[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.words[0] << ": " << error;
    }
}

}  // namespace
