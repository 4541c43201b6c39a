// The text drawer: places a text entity of the drawing (an ordinary text or the text of a
// dimension) from its start point, base point and direction, picks face and style from its
// font name, and hands the string to the text drawing functions.
#pragma once
#include <cstdint>
#include <string>

#include "drawing/jgdata.h"

class Canvas;
struct UnitGval;

// Face without its style marks ("!" bold, "/" italic, both bold italic) and without the
// enclosing "<" ">"; "@" in front for vertical writing. Returns the style flags.
int32_t TextFaceStyle(std::u16string& face, bool vertical);

// dispmode is accepted for the caller's sake and not used; dcol >= 0 replaces the pen colour.
void GLDrawText(const TJGdata& jg, UnitGval& g, Canvas& cv, bool dispmode, int32_t dcol,
                TJwwEntText e);
