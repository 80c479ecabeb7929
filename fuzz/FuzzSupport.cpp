/*
 * Gives every fuzz target the same process-wide surroundings. The first init() makes a folder
 * named after the process, installs a backend without real graphics or sound and points file
 * look-ups at that folder, which is deleted when the process exits. Targets then put their input
 * there with writeFile() and call endInput() before the next one.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "scene2d/assets/FileUtils.h"
#include "scene2d/backend/Backend.h"
#include "scene2d/backend/null/NullBackend.h"
#include "scene2d/core/Log.h"
#include "scene2d/core/Ref.h"

namespace fuzz {
namespace {

class FakeCodec : public s2d::ImageCodec {
public:
    bool decode(const std::vector<uint8_t>& bytes, s2d::ImageData& out) override {
        // The size test comes first, so memcmp never reads past an input shorter than three bytes.
        if (bytes.size() < 3 || std::memcmp(bytes.data(), "img", 3) != 0) return false;
        out.width = 16;
        out.height = 16;
        out.rgba.assign(16 * 16 * 4, 255);
        return true;
    }
};

std::string g_folder;

}  // namespace

void init() {
    // Targets call this for each input; a non-empty folder name marks the set-up as done. It is
    // set only after the directory exists.
    if (!g_folder.empty()) return;
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
    base /= "velkarion-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(base);
    g_folder = base.string();
    s2d::setLogSink([](s2d::LogLevel, const std::string&) {});
    s2d::Backend b;
    b.renderer = std::make_unique<s2d::NullRenderer>();
    b.images = std::make_unique<FakeCodec>();
    b.audio = std::make_unique<s2d::NullAudio>();
    s2d::installBackend(std::move(b));
    s2d::FileUtils::instance().setSearchPaths({g_folder});
    // The handler must not throw during exit, hence the error_code overload.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_folder, ec);
    });
}

const std::string& folder() {
    return g_folder;
}

void writeFile(const std::string& name, const uint8_t* data, std::size_t size) {
    std::filesystem::path p = std::filesystem::path(g_folder) / name;
    std::filesystem::create_directories(p.parent_path());
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return;
    // An empty input still leaves an empty file, since "wb" has already truncated any earlier one.
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void clearFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(g_folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void endInput() {
    s2d::clearAssertionMessages();
    s2d::AutoreleasePool::instance().drain();
}

}  // namespace fuzz
