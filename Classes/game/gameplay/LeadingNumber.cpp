/*
 * Reads the number at the start of an attribute's text, or returns false and leaves the output
 * untouched. The numeric query functions fetch the attribute and pass it on to the parse
 * functions, which refuse the null that TinyXML gives for an absent one. Floats go through the
 * double parser and are then narrowed, while integers have a digit loop of their own. No state is
 * kept between calls.
 */
#include "game/gameplay/LeadingNumber.h"

#include <tinyxml.h>

#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <string>

namespace {
const char* skipSpace(const char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

bool LeadingNumber::parseInt(const char* text, int* out) {
    if (!text) return false;
    const char* p = skipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    if (!isDigit(*p)) return false;
    long long value = 0;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // Capping after each digit keeps a long run of digits from overflowing the long long. The
        // cap is one above INT_MAX so that "-2147483648" still negates to exactly INT_MIN;
        // "+2147483648" is brought down to 2147483647 below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    *out = static_cast<int>(value);
    return true;
}

bool LeadingNumber::parseDouble(const char* text, double* out) {
    if (!text) return false;
    const char* start = skipSpace(text);
    const char* p = start;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (isDigit(*p)) ++p;
    bool hasDigits = p != digits;
    if (*p == '.') {
        ++p;
        const char* frac = p;
        while (isDigit(*p)) ++p;
        // Digits on one side of the point are enough: ".5" and "5." pass, a lone "." does not.
        hasDigits = hasDigits || p != frac;
    }
    if (!hasDigits) return false;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        // An exponent counts only if a digit follows, so "2e+" reads 2 and "2e3" reads 2000.
        if (isDigit(*q)) {
            while (isDigit(*q)) ++q;
            p = q;
        }
    }
    // strtod on the checked decimal prefix only, so "0x10" or "inf" never reach it whole.
    std::string prefix(start, static_cast<size_t>(p - start));
    *out = std::strtod(prefix.c_str(), nullptr);
    return true;
}

bool LeadingNumber::parseFloat(const char* text, float* out) {
    double d = 0;
    if (!parseDouble(text, &d)) return false;
    // Clamped before the cast, since converting a double beyond the float range is undefined;
    // "1e50" gives FLT_MAX.
    if (d > FLT_MAX) d = FLT_MAX;
    if (d < -FLT_MAX) d = -FLT_MAX;
    *out = static_cast<float>(d);
    return true;
}

bool LeadingNumber::queryInt(const TiXmlElement* e, const char* name, int* out) {
    return e && parseInt(e->Attribute(name), out);
}

bool LeadingNumber::queryFloat(const TiXmlElement* e, const char* name, float* out) {
    return e && parseFloat(e->Attribute(name), out);
}

bool LeadingNumber::queryDouble(const TiXmlElement* e, const char* name, double* out) {
    return e && parseDouble(e->Attribute(name), out);
}

bool LeadingNumber::queryText(const TiXmlElement* e, const char* name, std::string* out) {
    const char* v = e ? e->Attribute(name) : nullptr;
    if (!v) return false;
    *out = v;
    return true;
}
