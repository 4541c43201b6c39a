// Chains written as text ("x,y x,y ..."), for the boundary tests.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hatch/hatch_trace.h"

// Blanks separate the points, so none may stand around a comma; a chain closes only if the text
// repeats its first point.
inline TPolyLineField ChainOf(const std::string& text) {
    TPolyLineField c;
    std::istringstream in(text);
    std::string pt;
    while (in >> pt) {
        const size_t comma = pt.find(',');
        c.Append({std::stoi(pt.substr(0, comma)), std::stoi(pt.substr(comma + 1))});
    }
    return c;
}

inline std::vector<TPolyLineField> ChainsOf(const std::vector<std::string>& texts) {
    std::vector<TPolyLineField> out;
    for (const auto& t : texts) out.push_back(ChainOf(t));
    return out;
}

// Gives the form ChainOf reads, without a trailing blank, so chains compare as plain strings; an
// empty chain gives "".
inline std::string ChainText(const TPolyLineField& c) {
    std::ostringstream s;
    for (size_t i = 0; i < c.p.size(); ++i) s << (i ? " " : "") << c.p[i].x << ',' << c.p[i].y;
    return s.str();
}

inline std::vector<std::string> ChainTexts(const std::vector<TPolyLineField>& PLN) {
    std::vector<std::string> out;
    for (const auto& c : PLN) {
        // The text comes from p alone and would hide a wrong n; a mismatch fails the test but the
        // conversion goes on.
        EXPECT_EQ(c.n, int(c.p.size()));
        out.push_back(ChainText(c));
    }
    return out;
}
