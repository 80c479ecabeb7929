/*
 * Settles which folder the content is read from and words the message for when there is none. A
 * given folder is taken or refused with no fallback; otherwise the candidates are derived from the
 * executable's folder and the first that holds the marker file wins. Both ways note what they
 * looked at in `tried`, which error() reads, so error() has meaning only after a find() that left
 * `path` empty.
 */
#include "hosts/ContentFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

#ifndef VELK_DATA_FROM_BIN
#define VELK_DATA_FROM_BIN "../share/velkarion"
#endif
// Where `make install` puts the content, from the folder it puts the program in.
constexpr const char* kInstalledFromBin = VELK_DATA_FROM_BIN;

// A file every content folder holds: the upgrade-attribute table.
constexpr const char* kMarker = "scripts/attribute_conf.d";

bool holdsContent(const fs::path& folder) {
    // The error_code form does not throw on a missing or unreadable folder; that counts as no
    // content.
    std::error_code ec;
    return fs::is_regular_file(folder / kMarker, ec);
}

}  // namespace

std::string ContentFolder::runningProgram() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

ContentFolder ContentFolder::find(const std::string& given, const std::string& program) {
    ContentFolder out;
    std::error_code ec;
    if (!given.empty()) {
        out.given = true;
        out.tried.push_back(given);
        // Only existence is checked here, not the marker.
        if (fs::is_directory(given, ec)) out.path = given;
        return out;
    }
    const std::string exe = program.empty() ? runningProgram() : program;
    if (exe.empty()) return out;
    const fs::path bin = fs::path(exe).parent_path();
    const fs::path candidates[] = {
        bin / kInstalledFromBin,
        bin / "Resources",
    };
    for (const fs::path& c : candidates) {
        // Resolved as text, without the disk: /usr/bin/../share/velkarion becomes
        // /usr/share/velkarion.
        const fs::path folder = c.lexically_normal();
        out.tried.push_back(folder.string());
        if (holdsContent(folder)) {
            out.path = folder.string();
            break;
        }
    }
    return out;
}

std::string ContentFolder::error() const {
    if (given)
        return "the content folder " + (tried.empty() ? std::string() : tried[0]) +
               " does not exist";
    if (tried.empty()) return "no content folder: the program cannot tell where it is installed";
    std::string places;
    for (const std::string& t : tried) places += (places.empty() ? "" : ", ") + t;
    return std::string("no content folder found (looked for ") + kMarker + " in " + places +
           "); give one with --resources DIR";
}
