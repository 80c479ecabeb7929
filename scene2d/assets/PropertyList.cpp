/*
 * Converts property-list XML into a tree of values and reads typed values back out of it. Parsing
 * runs the text through TinyXML, then a recursive builder fills one value per element; any unknown
 * tag or misplaced value rejects the whole document. The getters find a key in a dictionary and
 * convert leniently, giving the caller's fallback when the key is missing. Points and rectangles
 * are stored as strings, and separate helpers pull the numbers out of them.
 */
#include "scene2d/assets/PropertyList.h"
#include "scene2d/assets/XmlText.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

namespace s2d {

// Builds one value from one element and calls itself for the children. False travels straight up,
// leaving a half-filled value that the caller has to discard.
struct PlistBuilder {
    static bool build(const TiXmlElement* e, PlistValue& v, int depth) {
        if (depth > 64) return false;  // a hostile file cannot blow the stack
        const std::string tag = e->ValueStr();
        const char* text = e->GetText();
        if (tag == "dict") {
            v.type_ = PlistValue::Type::Dict;
            std::string key;
            bool haveKey = false;
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                if (c->ValueStr() == "key") {
                    // GetText gives null for an empty element, which becomes an empty key here.
                    key = c->GetText() ? c->GetText() : "";
                    haveKey = true;
                    continue;
                }
                // Children must alternate between key and value, so a value without a key is an
                // error. Of two keys in a row the second wins, and a key at the very end is
                // dropped.
                if (!haveKey) return false;
                PlistValue child;
                if (!build(c, child, depth + 1)) return false;
                // Duplicate keys are all stored; lookups return the first.
                v.dict_.emplace_back(key, std::move(child));
                haveKey = false;
            }
            return true;
        }
        if (tag == "array") {
            v.type_ = PlistValue::Type::Array;
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                PlistValue child;
                if (!build(c, child, depth + 1)) return false;
                v.array_.push_back(std::move(child));
            }
            return true;
        }
        if (tag == "string" || tag == "date" || tag == "data") {
            v.type_ = PlistValue::Type::String;
            v.text_ = text ? text : "";
            v.number_ = std::strtod(v.text_.c_str(), nullptr);
            return true;
        }
        if (tag == "integer" || tag == "real") {
            v.type_ = tag == "integer" ? PlistValue::Type::Integer : PlistValue::Type::Real;
            // An empty number element counts as 0.
            v.text_ = text ? text : "0";
            v.number_ = std::strtod(v.text_.c_str(), nullptr);
            return true;
        }
        if (tag == "true" || tag == "false") {
            v.type_ = PlistValue::Type::Bool;
            v.number_ = tag == "true" ? 1 : 0;
            // The tag doubles as the text, so getString gives "true" or "false" for a boolean.
            v.text_ = tag;
            return true;
        }
        return false;
    }
};

bool PlistValue::parse(const std::string& xml, PlistValue& out, std::string* error) {
    out = PlistValue();
    TiXmlDocument doc;
    doc.Parse(readableXml(xml).c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        if (error) *error = doc.ErrorDesc();
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "plist" || !root->FirstChildElement()) {
        if (error) *error = "not a property list";
        return false;
    }
    // Only the first element inside the root is read.
    if (!PlistBuilder::build(root->FirstChildElement(), out, 0)) {
        if (error) *error = "malformed property list";
        // Clears what was built before the error, so a failed parse leaves an empty value.
        out = PlistValue();
        return false;
    }
    return true;
}

double PlistValue::asDouble(double fallback) const {
    switch (type_) {
        case Type::Integer:
        case Type::Real:
        case Type::Bool:
            return number_;
        case Type::String: {
            char* end = nullptr;
            double d = std::strtod(text_.c_str(), &end);
            // strtod leaves end at the start when it finds no number. So "12px" gives 12 and "abc"
            // gives the fallback.
            return end != text_.c_str() ? d : fallback;
        }
        default:
            return fallback;
    }
}

int PlistValue::asInt(int fallback) const {
    double d = asDouble(static_cast<double>(fallback));
    // Checked before the cast, which is undefined outside int's range: 2147483648 gives the
    // fallback, 2.9 becomes 2.
    if (d > 2147483647.0 || d < -2147483648.0) return fallback;
    return static_cast<int>(d);
}

bool PlistValue::asBool(bool fallback) const {
    // For strings the comparison is exact and the fallback isn't used: "yes" is false.
    if (type_ == Type::String) return text_ == "true" || text_ == "1" || text_ == "YES";
    return asDouble(fallback ? 1 : 0) != 0;
}

const PlistValue* PlistValue::get(const std::string& key) const {
    for (const auto& kv : dict_)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

double PlistValue::getDouble(const std::string& key, double fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asDouble(fallback) : fallback;
}

int PlistValue::getInt(const std::string& key, int fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asInt(fallback) : fallback;
}

bool PlistValue::getBool(const std::string& key, bool fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asBool(fallback) : fallback;
}

std::string PlistValue::getString(const std::string& key, const std::string& fallback) const {
    const PlistValue* v = get(key);
    // Numbers come back as they were written in the file; a dictionary or array has no text and
    // gives the fallback.
    return v && v->type_ != Type::Dict && v->type_ != Type::Array ? v->text_ : fallback;
}

namespace {
// Reads up to `n` numbers out of a string such as "{{1,2},{3,4}}".
int readNumbers(const std::string& s, float* out, int n) {
    int found = 0;
    const char* p = s.c_str();
    while (*p && found < n) {
        if (std::strchr("0123456789-+.", *p)) {
            char* end = nullptr;
            double d = std::strtod(p, &end);
            // A lone sign or dot starts no number. Stepping over it keeps the loop moving.
            if (end == p) {
                ++p;
                continue;
            }
            out[found++] = static_cast<float>(d);
            p = end;
        } else {
            ++p;
        }
    }
    // The rest is zeroed, so callers can copy every slot even when too few numbers were found.
    for (int i = found; i < n; ++i) out[i] = 0;
    return found;
}
}  // namespace

bool parsePlistPoint(const std::string& s, float& x, float& y) {
    float v[2];
    int n = readNumbers(s, v, 2);
    x = v[0];
    y = v[1];
    // "{3}" sets x to 3 and y to 0 and returns false; the outputs are written either way.
    return n == 2;
}

bool parsePlistRect(const std::string& s, float& x, float& y, float& w, float& h) {
    float v[4];
    // Braces and commas are merely skipped, so "{{1,2},{3,4}}" and "1,2,3,4" read the same.
    int n = readNumbers(s, v, 4);
    x = v[0];
    y = v[1];
    w = v[2];
    h = v[3];
    return n == 4;
}

}  // namespace s2d
