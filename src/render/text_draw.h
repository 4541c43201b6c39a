// Text drawing: a whole string from its start to its end point, runs of glyphs with fixed or
// proportional advance, and single glyphs through a rotated logical font of the glyph engine.
//
// Coordinates and sizes are view units (paper millimetres); H, W and D are the character
// height, the nominal full-width character width and the spacing. The glyphs take the
// current pen colour of the canvas.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "util/text_unit.h"

class Canvas;
struct UnitGval;

// Style flags, shared with the markup interpreter.
inline constexpr int32_t kStyleBold = 1;
inline constexpr int32_t kStyleItalic = 2;
inline constexpr int32_t kStyleUnderline = 4;
inline constexpr int32_t kStyleStrikeOut = 8;

// Spacing band that selects proportional advance.
inline constexpr double kPropBandLow = 0.0009999999;
inline constexpr double kPropBandHigh = 0.0100000001;

// Cell count of the glyphs that begin before the last code unit.
int CellCountBeforeLast(std::u16string_view s);

// Nearest integer, a tie going to the even integer; saturates at the int32 range.
int32_t RoundEven(double x);

// The spacing markers at the end of a text ("･", a run of "・", "^" and a digit): removes them
// and adjusts W and D as the markers ask.
void ApplyTrailingMarkers(std::u16string& text, double& W, double& D);

void DrawTextStr(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X0,
                 double Y0, double X1, double Y1, double H, double W, double D,
                 std::u16string_view text);
void DrawTextRun(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X,
                 double Y, double ang, double H, double W, double D, std::u16string_view text);
void DrawTextProp(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X,
                  double Y, double ang, double H, double W, std::u16string_view text);
// (X, Y): bottom-left corner of the glyph cell (top-left when H < 0).
void DrawTextChar(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X,
                  double Y, double H, double W, double ang, std::u16string_view glyph);
