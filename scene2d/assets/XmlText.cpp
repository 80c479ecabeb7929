#include "scene2d/assets/XmlText.h"

#include <algorithm>
#include <cstring>

#include "scene2d/core/Log.h"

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

// What TinyXML takes for the first character of an element name after '<': an ASCII letter,
// '_', or any byte from 127 up (it counts every such byte as a letter).
bool startsElementName(unsigned char c) {
    return c >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWith(const std::string& s, std::size_t at, const char* prefix) {
    return s.compare(at, std::strlen(prefix), prefix) == 0;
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

int xmlNestingDepth(const std::string& s, int stopAbove) {
    const std::size_t n = s.size();
    const std::size_t none = std::string::npos;
    int depth = 0, deepest = 0;
    std::size_t i = 0;
    // Past the end of what follows `from`, or the end of the text when it never comes.
    auto after = [&](std::size_t from, const char* end) {
        std::size_t at = s.find(end, from);
        return at == none ? n : at + std::strlen(end);
    };
    while ((i = s.find('<', i)) != none) {
        if (startsWith(s, i, "<!--")) {
            i = after(i + 4, "-->");
        } else if (startsWith(s, i, "<![CDATA[")) {
            i = after(i + 9, "]]>");
        } else if (startsWith(s, i, "</")) {
            depth = std::max(0, depth - 1);
            i = after(i + 2, ">");
        } else if (i + 1 < n && startsElementName(static_cast<unsigned char>(s[i + 1]))) {
            // A start tag, up to its '>' or "/>"; a quoted value is skipped whole.
            deepest = std::max(deepest, ++depth);
            if (deepest > stopAbove) return deepest;
            std::size_t j = i + 1;
            while (j < n) {
                const char c = s[j];
                if (c == '"' || c == '\'') {
                    j = after(j + 1, c == '"' ? "\"" : "'");
                } else if (c == '>') {
                    ++j;
                    break;
                } else if (c == '/' && j + 1 < n && s[j + 1] == '>') {
                    --depth;  // empty element
                    j += 2;
                    break;
                } else {
                    ++j;
                }
            }
            i = j;
        } else {
            // <?xml ...?>, <!DOCTYPE ...> and anything else TinyXML does not take for an
            // element: it reads on to the first '>' (a declaration perhaps further).
            i = after(i + 1, ">");
        }
    }
    return deepest;
}

std::string readableXml(const std::string& bytes) {
    std::string text = wellFormedUtf8(bytes);
    if (xmlNestingDepth(text) <= kMaxXmlDepth) return text;
    logLevel(LogLevel::Warning, "XML text with elements nested more than %d levels deep: not read",
             kMaxXmlDepth);
    return std::string();
}

}  // namespace s2d
