#pragma once
// The command line of both hosts as a table of options: each entry names the option, the word
// its value shows as in the usage (none for a switch), one line of help and what it does. The
// parser and the usage text both come from the table, so a new option is one more entry.
// Shared by the desktop host and the headless driver; main thread only.
#include <functional>
#include <string>
#include <vector>

namespace cli {

struct Option {
    const char* name;   // "--seed"; "--help|-h" names a second spelling after the bar
    const char* value;  // the value's word in the usage ("N", "FILE"); nullptr for a switch
    const char* help;   // one line of the usage text
    // Takes the value (empty for a switch); false with `error` set when it is malformed.
    std::function<bool(const std::string& value, std::string& error)> apply;
};

// Reads argv[1..] against `table`; "--name value" and "--name=value" both give a value.
// False with `error` set (one line, no program name) for an unknown option (any word not in
// the table), a missing value or a value `apply` refuses. Words in `skip` are passed over (the
// switch that chose the host).
bool parse(const std::vector<Option>& table, int argc, char** argv, std::string& error,
           const std::vector<std::string>& skip = {});

// "  --seed N        the random seed ..." lines, one per option, names padded to a column.
std::string optionLines(const std::vector<Option>& table);

// The value helpers options share. Each is false with `error` naming `option` and the value.
bool wholeNumber(const std::string& option, const std::string& value, long long lowest,
                 long long highest, long long& out, std::string& error);
bool onOff(const std::string& option, const std::string& value, bool& out, std::string& error);
// A value that must not be empty (a path, a name).
bool notEmpty(const std::string& option, const std::string& value, std::string& out,
              std::string& error);

// The program's version ("1.2.0"), from the build.
const char* version();
// "velkarion 1.2.0", the line --version prints.
std::string versionLine();

// Diagnostic traces reach standard error when `verbose` (--verbose) is set or the
// environment says VELKARION_LOG=debug; otherwise only warnings and errors do. A value of
// VELKARION_LOG that is neither "debug" nor "warning" is reported as a warning.
void configureLog(bool verbose);

}  // namespace cli
