#include "scene2d/assets/XmlText.h"

namespace s2d {

namespace {
// Bytes the character starting with `lead` takes; 0 for a byte that cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC0) return 1;  // a stray continuation byte: TinyXML steps over it alone
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 0;
}
}  // namespace

std::string wellFormedUtf8(const std::string& bytes) {
    std::string out(bytes);
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < n;) {
        const std::size_t len = sequenceLength(static_cast<unsigned char>(out[i]));
        bool whole = len > 0 && i + len <= n;
        for (std::size_t k = 1; whole && k < len; ++k)
            whole = (static_cast<unsigned char>(out[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            out[i] = '?';
            ++i;
        } else {
            i += len;
        }
    }
    return out;
}

}  // namespace s2d
