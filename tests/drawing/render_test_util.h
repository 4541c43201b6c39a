// Helpers for the preview tests: entities put straight into a drawing's tables, a view of
// whole pixels, and questions about the pixels of a canvas.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "drawing/jgdata.h"
#include "render/canvas.h"
#include "render/view.h"

// Appends an entity to its table and to the order list, as the reader does.
template <class T>
T& Put(TJGdata& jg, int32_t yn, int32_t& count, EntTable<T>& table, const T& e) {
    ++count;
    table.reserveFor(count);
    table[size_t(count - 1)] = e;
    jg.SetEntNo(yn, count - 1);
    return table[size_t(count - 1)];
}

inline TJwwEntAttr Att(int32_t col, int32_t ltp = 1, int32_t lgrp = 0, int32_t lay = 0) {
    TJwwEntAttr a;
    a.LGrp = lgrp;
    a.Lay = lay;
    a.Col = col;
    a.Ltp = ltp;
    return a;
}

inline TJwwEntLine Line(double x1, double y1, double x2, double y2, TJwwEntAttr a = Att(2)) {
    TJwwEntLine e;
    e.att = a;
    e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    return e;
}

// A view whose lower-left corner is (left, bottom), `scale` pixels per unit, on a w x h box.
inline void SetView(UnitGval& g, int w, int h, double scale, double left = 0, double bottom = 0) {
    g.VWidth = w;
    g.VHeight = h;
    g.VScale = scale;
    g.VLeft = left;
    g.VBottom = bottom;
    g.VRight = left + w / scale;
    g.VTop = bottom + h / scale;
}

struct PixBox {
    int left = 0, top = 0, right = -1, bottom = -1;   // inclusive; empty when right < left
    bool empty() const { return right < left; }
    bool operator==(const PixBox&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const PixBox& b) {
        return o << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
    }
};

// Box of the pixels that are not white.
inline PixBox InkBox(const Canvas& cv) {
    PixBox b{cv.Width(), cv.Height(), -1, -1};
    for (int y = 0; y < cv.Height(); ++y)
        for (int x = 0; x < cv.Width(); ++x)
            if (cv.GetPixel(x, y) != 0xFFFFFF) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    if (b.right < 0) return PixBox{};
    return b;
}

inline int CountColor(const Canvas& cv, uint32_t color) {
    int n = 0;
    for (int y = 0; y < cv.Height(); ++y)
        for (int x = 0; x < cv.Width(); ++x) n += cv.GetPixel(x, y) == color;
    return n;
}

inline int CountInk(const Canvas& cv) {
    return cv.Width() * cv.Height() - CountColor(cv, 0xFFFFFF);
}
