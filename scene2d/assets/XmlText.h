#pragma once
// Text handed to TinyXML.
//
// TinyXML steps over a multi-byte UTF-8 character by the length its lead byte announces,
// without looking for the end of the text: a data file cut inside a character (or holding a
// stray lead byte) makes it read past the end of its buffer. And it parses, copies and frees
// nested elements by recursion: tens of thousands of levels overflow the stack, and even a few
// thousand take seconds. Every reader of XML text hands TinyXML readableXml(bytes), which
// takes care of both.
#include <string>

namespace s2d {

// No file of the game nests deeper than a handful of levels (a sprite sheet's property list,
// the deepest, has five); anything past this is refused before parsing.
constexpr int kMaxXmlDepth = 32;

// `bytes` with every lead byte that is not followed by its continuation bytes (and every
// byte that can never start a character, 0xF8 ... 0xFF) replaced by '?'. Well-formed UTF-8
// comes back unchanged.
std::string wellFormedUtf8(const std::string& bytes);

// The deepest nesting of elements in `bytes`, read the way TinyXML reads it: never below the
// depth TinyXML would build (tags inside comments, CDATA sections and quoted attribute values
// are no elements to either; a declaration or an unknown <!...> may only make it count more).
// The count stops once it passes `stopAbove`: linear time and no recursion, whatever the text.
int xmlNestingDepth(const std::string& bytes, int stopAbove = kMaxXmlDepth);

// The text to parse: wellFormedUtf8(bytes), or, when elements nest deeper than kMaxXmlDepth,
// an empty text (TinyXML then reports an empty document, which every reader already treats
// as an unreadable file) and a log line saying why.
std::string readableXml(const std::string& bytes);

}  // namespace s2d
