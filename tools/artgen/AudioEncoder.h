#pragma once
// Writes mono 16-bit PCM as OGG Vorbis (libvorbisenc) or MP3 (LAME), chosen by the extension.
#include <string>
#include <vector>

namespace artgen {

class AudioEncoder {
public:
    // `samples` in [-1, 1] at `rate` Hz; false with `error` set on failure.
    static bool write(const std::string& path, const std::vector<float>& samples, int rate,
                      std::string& error);
    static bool writeOgg(const std::string& path, const std::vector<float>& samples, int rate);
    static bool writeMp3(const std::string& path, const std::vector<float>& samples, int rate);
};

}  // namespace artgen
