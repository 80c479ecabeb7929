#pragma once
// Text handed to TinyXML. TinyXML steps over a multi-byte UTF-8 character by the length its
// lead byte announces, without looking for the end of the text: a data file cut inside a
// character (or holding a stray lead byte) makes it read past the end of its buffer. Every
// reader of XML text passes the bytes through wellFormedUtf8() first.
#include <string>

namespace s2d {

// `bytes` with every lead byte that is not followed by its continuation bytes (and every
// byte that can never start a character, 0xF8 ... 0xFF) replaced by '?'. Well-formed UTF-8
// comes back unchanged.
std::string wellFormedUtf8(const std::string& bytes);

}  // namespace s2d
