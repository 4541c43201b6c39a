// UnitGval: the values that several layers share — the view, the display attributes, the
// text-code values and the scratch point buffers. The window owns one and hands it down, so a
// test makes its own and nothing hides in globals.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "attributes/display_attributes.h"
#include "render/canvas.h"
#include "util/text_number.h"

class GlyphEngine;

struct TGraph_Point {
    double x = 0, y = 0;   // drawing units
};

// Paint-box pixels; the canvas's own point, so SPnt goes to Polyline/Polygon as it is.
using TPixPoint = CanvasPoint;

struct UnitGval {
    // --- the view: paper millimetres and paint-box pixels ---
    double VLeft = 0, VBottom = 0, VRight = 0, VTop = 0;
    double VScale = 0;   // pixels per view unit
    int32_t VWidth = 0, VHeight = 0;
    double ExtMinX = 0, ExtMinY = 0, ExtMaxX = 0, ExtMaxY = 0;
    bool ExtClamped = false;   // some of the drawing lies beyond the box's bounds: not shown
    double SvLeft = 0, SvBottom = 0, SvRight = 0, SvTop = 0, SvScale = 0;

    // --- the program and the text special codes ---
    std::u16string ProgDir;   // with a trailing separator
    std::u16string CodeFileName;
    std::u16string CodeTimeText = u"0:00";
    std::u16string CodeText1 = u"%m1";
    std::u16string CodeText2 = u"%m2";
    double CodeScale = 1;
    double CodePrintRatio = 1;
    std::chrono::local_seconds CodeFileDate{};

    // --- text drawing ---
    GlyphEngine* Glyphs = nullptr;   // draws and measures glyphs; without one no glyph is drawn
    // Local date and time for the date codes; unset means the system clock.
    std::function<std::chrono::local_seconds()> Now;

    // --- display attributes ---
    TgraAttribute GraAtt;

    // --- scratch buffers of the drawing primitives ---
    std::vector<TGraph_Point> WPnt;
    int32_t WPntN = 0;
    std::vector<TPixPoint> SPnt;
    int32_t SPntN = 0;

    // Asynchronous state of the Esc key; the window supplies it, tests script it.
    std::function<bool()> EscDown;
    bool IsEscDown() const { return EscDown && EscDown(); }

    // The view rectangle of the paint box's size at the current scale, centred on (cx, cy).
    void SetViewCentre(double cx, double cy) {
        VLeft = cx - VWidth / 2.0 / VScale;
        VBottom = cy - VHeight / 2.0 / VScale;
        VRight = cx + VWidth / 2.0 / VScale;
        VTop = cy + VHeight / 2.0 / VScale;
    }

    // View to pixel: halves round away from zero.
    int32_t PixX(double x) const { return RoundHalf((x - VLeft) * VScale); }
    int32_t PixY(double y) const {
        // A clamped row far off the paint box must not wrap around when subtracted.
        const int64_t row = int64_t(VHeight) - RoundHalf((y - VBottom) * VScale);
        return row < INT32_MIN ? INT32_MIN : row > INT32_MAX ? INT32_MAX : int32_t(row);
    }
    // Pixel to view, no rounding.
    double ViewX(double col) const { return VLeft + col / VScale; }
    double ViewY(double row) const { return VTop - row / VScale; }
};
