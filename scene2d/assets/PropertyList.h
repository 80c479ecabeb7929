#pragma once
// XML property lists (the format of sprite sheets and particle files): a tree of
// dictionaries, arrays, strings, integers, reals, booleans and dates, read with TinyXML.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace s2d {

class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Bool, Array, Dict };

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    // Numbers and numeric strings convert; anything else gives the fallback.
    double asDouble(double fallback = 0) const;
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;
    // Strings as they stand; numbers in their text form.
    const std::string& asString() const { return text_; }

    // Dictionary member or null.
    const PlistValue* get(const std::string& key) const;
    double getDouble(const std::string& key, double fallback = 0) const;
    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    const std::vector<std::pair<std::string, PlistValue>>& members() const { return dict_; }
    const std::vector<PlistValue>& items() const { return array_; }

    // Parses a document; false (and a message) when it is not a property list.
    static bool parse(const std::string& xml, PlistValue& out, std::string* error = nullptr);

private:
    friend struct PlistBuilder;
    Type type_ = Type::None;
    std::string text_;
    double number_ = 0;
    std::vector<std::pair<std::string, PlistValue>> dict_;
    std::vector<PlistValue> array_;
};

// Parses the "{x,y}" and "{{x,y},{w,h}}" strings of sprite sheets. Missing numbers read 0.
bool parsePlistPoint(const std::string& s, float& x, float& y);
bool parsePlistRect(const std::string& s, float& x, float& y, float& w, float& h);

}  // namespace s2d
