/*
 * Replaces the marked expressions in a text by their values. Text between the marks is copied, and
 * each expression gets a fresh Parser whose result is formatted back to text. The parser descends
 * from sums to products to single values, and call arguments start again at sums. All levels
 * advance one shared position and return false on failure, so a caller only has to pass the false
 * on while the first message is kept.
 */
#include "Template.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Raster.h"

namespace artgen {

namespace {

// One value of an expression: a number, or text (a colour or a word).
struct Value {
    // Decides which of the other two fields counts; the one not chosen has no meaning.
    bool isNumber = true;
    double number = 0.0;
    std::string text;
};

bool parseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole string must be consumed, so "12px" stays text. The empty string needs its own test
    // above, since strtod would stop at its terminator as well.
    return end && *end == '\0';
}

std::string formatNumber(double v) {
    char buf[64];
    // Six significant digits hide rounding noise: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// #ff8000 gives 255, 128, 0. Channels are doubles so that colour arithmetic is rounded only once,
// in formatColour.
bool parseColour(const std::string& s, double rgb[3]) {
    if (s.size() != 7 || s[0] != '#') return false;
    for (int i = 0; i < 3; ++i) {
        rgb[i] = static_cast<double>(std::strtol(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16));
    }
    return true;
}

std::string formatColour(const double rgb[3]) {
    char buf[16];
    auto clampByte = [](double v) {
        // Clamping lets the arithmetic overshoot: 200 shaded by 1.5 is 300 and becomes 255.
        // Unclamped, it would print as more than two digits.
        return static_cast<int>(std::lround(std::fmax(0.0, std::fmin(255.0, v))));
    };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", clampByte(rgb[0]), clampByte(rgb[1]),
                  clampByte(rgb[2]));
    return buf;
}

// Recursive-descent evaluator over one expression string.
class Parser {
public:
    Parser(const std::string& s, const Params& p) : s_(s), params_(p) {}

    bool run(Value& out, std::string& error) {
        if (!expr(out)) {
            // Some failures set no message, such as fit() without arguments, and get this general
            // one.
            error = error_.empty() ? "bad expression" : error_;
            return false;
        }
        skip();
        // expr() stops at the first character it cannot use, so "2 3" parses as 2 and is caught
        // here by what is left over.
        if (pos_ != s_.size()) {
            error = "unexpected text at '" + s_.substr(pos_) + "'";
            return false;
        }
        return true;
    }

private:
    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Consumes the character only on a match, so after a false the caller can try another one at
    // the same place.
    bool eat(char c) {
        skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool fail(const std::string& msg) {
        // The first message lies nearest the cause; later ones must not replace it. The constant
        // false lets callers return the call itself.
        if (error_.empty()) error_ = msg;
        return false;
    }
    bool num(const Value& v, double& d) {
        if (!v.isNumber) return fail("'" + v.text + "' is not a number");
        d = v.number;
        return true;
    }

    // Applies operators as they come, so 10 - 3 - 2 is 5. Operands are checked only once an
    // operator appears, which lets a lone colour or word pass through as text.
    bool expr(Value& out) {
        if (!term(out)) return false;
        for (;;) {
            char op = 0;
            if (eat('+')) {
                op = '+';
            } else if (eat('-')) {
                op = '-';
            } else {
                return true;
            }
            Value rhs;
            double a = 0, b = 0;
            if (!term(rhs) || !num(out, a) || !num(rhs, b)) return false;
            out.number = op == '+' ? a + b : a - b;
        }
    }

    bool term(Value& out) {
        if (!factor(out)) return false;
        for (;;) {
            char op = 0;
            if (eat('*')) {
                op = '*';
            } else if (eat('/')) {
                op = '/';
            } else if (eat('%')) {
                op = '%';
            } else {
                return true;
            }
            Value rhs;
            double a = 0, b = 0;
            if (!factor(rhs) || !num(out, a) || !num(rhs, b)) return false;
            if (op == '*') {
                out.number = a * b;
            } else if (b == 0.0) {
                return fail("division by zero");
            } else {
                // fmod keeps the sign of the left side: -7 % 3 is -1.
                out.number = op == '/' ? a / b : std::fmod(a, b);
            }
        }
    }

    bool factor(Value& out) {
        skip();
        if (eat('-')) {
            double a = 0;
            // Recursing into factor() binds the minus to one value only: -2 * 3 is (-2) * 3.
            if (!factor(out) || !num(out, a)) return false;
            out.number = -a;
            return true;
        }
        if (eat('(')) {
            if (!expr(out)) return false;
            return eat(')') || fail("missing ')'");
        }
        if (pos_ < s_.size() && s_[pos_] == '#') {
            // Takes however many hex digits follow; the length is checked only when a function
            // needs a colour.
            size_t start = pos_++;
            while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            out.isNumber = false;
            out.text = s_.substr(start, pos_ - start);
            return true;
        }
        if (pos_ < s_.size() &&
            (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
            // Signs and exponents are not part of a number here: a minus is handled above, and
            // "1e3" ends after the 1, so run() rejects the rest.
            size_t start = pos_;
            while (pos_ < s_.size() &&
                   (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) {
                ++pos_;
            }
            out.isNumber = true;
            out.number = std::strtod(s_.substr(start, pos_ - start).c_str(), nullptr);
            return true;
        }
        if (pos_ < s_.size() &&
            (std::isalpha(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) {
            size_t start = pos_;
            while (pos_ < s_.size() &&
                   (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) {
                ++pos_;
            }
            std::string name = s_.substr(start, pos_ - start);
            // The bracket decides between function and parameter, so a parameter may share a
            // function's name.
            if (eat('(')) return call(name, out);
            auto it = params_.find(name);
            if (it == params_.end()) return fail("unknown parameter '" + name + "'");
            double d = 0;
            // A parameter that reads entirely as a number joins in arithmetic; anything else stays
            // text. Its value is not evaluated as an expression.
            if (parseNumber(it->second, d)) {
                out.isNumber = true;
                out.number = d;
            } else {
                out.isNumber = false;
                out.text = it->second;
            }
            return true;
        }
        return fail("expected a value");
    }

    // Entered with the opening bracket already consumed. Arguments are all evaluated before the
    // name is looked at, so an error inside one is reported ahead of an unknown function.
    bool call(const std::string& name, Value& out) {
        std::vector<Value> args;
        if (!eat(')')) {
            for (;;) {
                Value v;
                if (!expr(v)) return false;
                args.push_back(v);
                if (eat(')')) break;
                if (!eat(',')) return fail("expected ',' in call of " + name);
            }
        }
        auto argNum = [&](size_t i, double& d) {
            return i < args.size() ? num(args[i], d) : fail(name + ": missing argument");
        };
        double a = 0, b = 0, c = 0;
        out.isNumber = true;
        if (name == "shade" || name == "mix") {
            double c1[3], c2[3];
            if (args.empty() || args[0].isNumber || !parseColour(args[0].text, c1)) {
                return fail(name + ": first argument must be a colour #rrggbb");
            }
            if (name == "shade") {
                if (!argNum(1, a)) return false;
                // Scales each channel: 0.5 turns #ff8000 into 127.5, 64, 0, printed as #804000.
                for (double& ch : c1) ch *= a;
            } else {
                if (args.size() < 3 || args[1].isNumber || !parseColour(args[1].text, c2) ||
                    !argNum(2, a)) {
                    return fail("mix(colour, colour, t)");
                }
                // t = 0 gives the first colour and 1 the second; values outside that range go past
                // them until formatColour clamps.
                for (int i = 0; i < 3; ++i) c1[i] = c1[i] + (c2[i] - c1[i]) * a;
            }
            out.isNumber = false;
            out.text = formatColour(c1);
            return true;
        }
        if (name == "sin" || name == "cos" || name == "abs" || name == "sqrt" || name == "floor" ||
            name == "rnd") {
            if (!argNum(0, a)) return false;
            const double rad = a * M_PI / 180.0;
            if (name == "sin") out.number = std::sin(rad);
            if (name == "cos") out.number = std::cos(rad);
            if (name == "abs") out.number = std::fabs(a);
            // A negative argument counts as 0, since its root would be NaN.
            if (name == "sqrt") out.number = std::sqrt(std::fmax(0.0, a));
            if (name == "floor") out.number = std::floor(a);
            // The seed is multiplied before its fraction is cut off, so 0.5 and 0.6 become 3959
            // and 4751 instead of both 0.
            if (name == "rnd") {
                // A hash of the seed: the same seed always gives the same fraction.
                unsigned x =
                    static_cast<unsigned>(static_cast<long long>(a * 7919.0)) * 2654435761u;
                x ^= x >> 15;
                x *= 2246822519u;
                x ^= x >> 13;
                // The low 24 bits over 2^24 stay below 1 and fit a double exactly.
                out.number = (x & 0xffffff) / static_cast<double>(0x1000000);
            }
            return true;
        }
        if (name == "min" || name == "max" || name == "pow") {
            if (!argNum(0, a) || !argNum(1, b)) return false;
            if (name == "min") out.number = std::fmin(a, b);
            if (name == "max") out.number = std::fmax(a, b);
            if (name == "pow") out.number = std::pow(a, b);
            return true;
        }
        if (name == "fit") {
            // fit(text, size, width): the font size at which `text` (in the `font` parameter's
            // family, bold) is at most `width` wide: `size` itself when it fits already.
            if (args.empty() || !argNum(1, a) || !argNum(2, b)) return false;
            const std::string text = args[0].isNumber ? formatNumber(args[0].number) : args[0].text;
            auto font = params_.find("font");
            if (font == params_.end()) return fail("fit needs the parameter 'font'");
            const double wide = Raster::textWidth(text, font->second, a);
            // Takes the width to grow in proportion to the size: 180 wide at size 40, with 150
            // allowed, gives 33.33. Rounding down to 33.3 keeps it from growing past the limit.
            out.number = wide > b && wide > 0 ? std::floor(a * b / wide * 10.0) / 10.0 : a;
            return true;
        }
        if (name == "clamp") {
            if (!argNum(0, a) || !argNum(1, b) || !argNum(2, c)) return false;
            // The arguments are value, low, high. The low bound is applied last and wins if the
            // two are crossed.
            out.number = std::fmax(b, std::fmin(c, a));
            return true;
        }
        return fail("unknown function '" + name + "'");
    }

    // References, so the expression and the parameters must outlive the parser.
    const std::string& s_;
    const Params& params_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

bool Template::evaluate(const std::string& expr, const Params& params, std::string& out,
                        std::string& error) {
    Value v;
    Parser p(expr, params);
    if (!p.run(v, error)) {
        error += " in {{" + expr + "}}";
        return false;
    }
    out = v.isNumber ? formatNumber(v.number) : v.text;
    return true;
}

bool Template::expand(const std::string& text, const Params& params, std::string& out,
                      std::string& error) {
    // Cleared before `text` is read, so the two must be different strings. After a failure it
    // holds what was expanded so far.
    out.clear();
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) {
            error = "unclosed {{";
            return false;
        }
        out.append(text, pos, open - pos);
        std::string value;
        if (!evaluate(text.substr(open + 2, close - open - 2), params, value, error)) return false;
        out += value;
        // Continues behind the closing mark without rescanning the value, so a "{{" that comes out
        // of a parameter is left as it is.
        pos = close + 2;
    }
    return true;
}

}  // namespace artgen
