#pragma once
// The number rule of the data files: an attribute value is read as the decimal number it
// begins with. Leading white space is skipped and anything after the number is ignored
// ("12abc" reads 12, an integer written "7.5" reads 7). A value that does not begin with a
// number counts as absent, and the caller keeps its default. Hex, "inf" and "nan" are not
// decimal numbers.
#include <string>

class TiXmlElement;

class LeadingNumber {
public:
    // Integer rule; out-of-range values are clamped to the int32 range.
    static bool parseInt(const char* text, int* out);
    // Real rule (digits, optional fraction, optional exponent).
    static bool parseDouble(const char* text, double* out);
    static bool parseFloat(const char* text, float* out);

    // Attribute forms: an absent attribute or a value without a leading number leaves *out.
    static bool queryInt(const TiXmlElement* e, const char* name, int* out);
    static bool queryFloat(const TiXmlElement* e, const char* name, float* out);
    static bool queryDouble(const TiXmlElement* e, const char* name, double* out);
    // Text attribute: absent leaves *out.
    static bool queryText(const TiXmlElement* e, const char* name, std::string* out);
};
