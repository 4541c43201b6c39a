// Text, number and geometry helpers shared by every layer.
// Texts are UTF-16; positions and lengths count code units (0-based).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "util/text_unit.h"

// --- text and numbers ---------------------------------------------------------------
int32_t TextToInt(std::u16string_view s);   // 0 when not a valid 32-bit integer
std::u16string IntToText(int32_t v);
double TextToFloat(std::u16string_view s);             // 0 when not a valid decimal number
std::u16string FloatToText(double x);                  // 15 significant digits, "." always
void AppendFloatToText(std::u16string& s, double x);   // the same, appended without a temporary
// Halves away from zero. Inline: every drawn point goes through it. Out-of-range and NaN
// arguments are clamped so the conversion is always defined.
inline int32_t RoundHalf(double x) {
    if (x != x) return 0;
    const double t = x >= 0 ? x + 0.5 : x - 0.5;
    if (t >= 2147483647.0) return 2147483647;
    if (t <= -2147483648.0) return -2147483647 - 1;
    return int32_t(t);   // the conversion drops the fraction towards zero
}

int TextLen(std::u16string_view s);
std::u16string CharAt(std::u16string_view s, int pos);
int TextPos(std::u16string_view needle, std::u16string_view s);   // -1 when absent
std::u16string TextFrom(std::u16string_view s, int start);
std::u16string TextMid(std::u16string_view s, int start, int count);
std::u16string StripBlanks(std::u16string_view s);

// Same conversions on narrow ASCII/UTF-8 text (command-line options, settings).
int32_t TextToInt(std::string_view s);
double TextToFloat(std::string_view s);

// --- geometry -----------------------------------------------------------------------
inline constexpr double kFullTurn = 6.28318530717958;
inline constexpr double kDegFactor = 3.14159265358979 / 180.0;

void SwapDbl(double& a, double& b);
double RotPointX(double x, double y, double cx, double cy, double ang);
double RotPointY(double x, double y, double cx, double cy, double ang);
double GetAngle(double dx, double dy);
double GetAngleDeg(double dx, double dy);
double GetDist(double x1, double y1, double x2, double y2);
bool IsEqual(double a, double b);
bool IsSamePoint(double x1, double y1, double x2, double y2);
double GetStrWidth(std::u16string_view s, double mw, double md);
int GetCrossPoint(double& px, double& py, double x1, double y1, double x2, double y2, double x3,
                  double y3, double x4, double y4);
