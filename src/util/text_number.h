// Text and number helpers shared by every layer: conversions between numbers and text.
// Texts are UTF-16; positions and lengths count code units (0-based).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

int32_t TextToInt(std::u16string_view s);   // 0 when not a valid 32-bit integer
std::u16string IntToText(int32_t v);
double TextToFloat(std::u16string_view s);             // 0 when not a valid decimal number
bool ReadFloat(std::u16string_view s, double& v);      // TextToFloat; false when it was not one
std::u16string FloatToText(double x);                  // 15 significant digits, "." always
void AppendFloatToText(std::u16string& s, double x);   // the same, appended without a temporary
void AppendFloatToText(std::string& s, double x);      // the same in ASCII bytes
// Halves away from zero. Inline: every drawn point goes through it. Out-of-range and NaN
// arguments are clamped so the conversion is always defined.
inline int32_t RoundHalf(double x) {
    if (x != x) return 0;
    const double t = x >= 0 ? x + 0.5 : x - 0.5;
    if (t >= 2147483647.0) return 2147483647;
    if (t <= -2147483648.0) return -2147483647 - 1;
    return int32_t(t);   // the conversion drops the fraction towards zero
}

std::u16string StripBlanks(std::u16string_view s);

// Same conversions on narrow ASCII/UTF-8 text (command-line options, settings).
int32_t TextToInt(std::string_view s);
double TextToFloat(std::string_view s);
