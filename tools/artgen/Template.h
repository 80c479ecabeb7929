#pragma once
// Parameterised text (SVG pictures, animation blocks): every {{expression}} is replaced by its
// value. An expression is arithmetic over numbers and parameters (+ - * / %, parentheses,
// sin/cos in degrees, min, max, abs, sqrt, floor, pow, rnd(seed) in [0,1), fit(text, size,
// width): the largest font size up to `size` at which the text is no wider), or a colour made
// with shade(colour, factor) / mix(colour, colour, t), or a parameter's own text.
#include <string>

#include "Params.h"

namespace artgen {

class Template {
public:
    // Expands `text` into `out`; false with `error` set on an unknown name or a bad expression.
    static bool expand(const std::string& text, const Params& params, std::string& out,
                       std::string& error);
    // Evaluates one expression to its text form (numbers printed shortest).
    static bool evaluate(const std::string& expr, const Params& params, std::string& out,
                         std::string& error);
};

}  // namespace artgen
