#include "hosts/desktop/DesktopOptions.h"

#include <cstdlib>
#include <cstring>

namespace {

bool parseInt(const char* text, long long minValue, long long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (*end != '\0' || v < minValue) return false;
    out = v;
    return true;
}

}  // namespace

bool DesktopOptions::parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = opt + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long long n = 0;
        if (opt == "--resources") {
            if (!value(v)) return false;
            resources = v;
        } else if (opt == "--settings") {
            if (!value(v)) return false;
            settings = v;
        } else if (opt == "--sound") {
            if (!value(v)) return false;
            if (std::strcmp(v, "on") == 0) {
                sound = true;
            } else if (std::strcmp(v, "off") == 0) {
                sound = false;
            } else {
                error = "--sound takes on or off, not " + std::string(v);
                return false;
            }
        } else if (opt == "--seed") {
            if (!value(v)) return false;
            if (!parseInt(v, 0, n)) {
                error = "--seed takes a non-negative integer, not " + std::string(v);
                return false;
            }
            hasSeed = true;
            seed = static_cast<uint64_t>(n);
        } else if (opt == "--screenshot") {
            if (!value(v)) return false;
            screenshot = v;
        } else if (opt == "--frames") {
            if (!value(v)) return false;
            if (!parseInt(v, 0, n) || n > 100000000) {
                error = "--frames takes a count of steps, not " + std::string(v);
                return false;
            }
            frames = static_cast<int>(n);
        } else if (opt == "--window") {
            if (!value(v)) return false;
            const char* x = std::strchr(v, 'x');
            long long w = 0, h = 0;
            if (!x || !parseInt(std::string(v, x).c_str(), 1, w) || !parseInt(x + 1, 1, h) ||
                w > 16384 || h > 16384) {
                error = "--window takes WIDTHxHEIGHT, not " + std::string(v);
                return false;
            }
            windowWidth = static_cast<int>(w);
            windowHeight = static_cast<int>(h);
        } else if (opt == "--record") {
            if (!value(v)) return false;
            record = v;
        } else if (opt == "--status") {
            if (!value(v)) return false;
            status = v;
        } else if (opt == "--help" || opt == "-h") {
            help = true;
        }
    }
    return true;
}
