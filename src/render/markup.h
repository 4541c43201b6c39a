// Inline "^" markup inside a text: bold, italic, underline and strike-out for the rest of the
// text, pen colours, the fixed and the starting face, markup off and on, and one-glyph effects
// (superscript, subscript, small enclosed, overstrike, raised small, small pair).
#pragma once
#include <cstdint>
#include <string_view>

class Canvas;
struct UnitGval;

// Draws text from (X, Y) along ang, run by run, in the canvas's pen colour to begin with.
// style is the base style from the face's marks.
void DrawTextMarkup(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X,
                    double Y, double ang, double H, double W, double D, std::u16string_view text);
