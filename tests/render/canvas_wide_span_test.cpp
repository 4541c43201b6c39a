// Brush spans long enough to be written past the caches: every pixel of the span takes the
// colour and none beside it, at every alignment and length around the streaming threshold.
#include <gtest/gtest.h>

#include "render/canvas.h"

namespace {

TEST(CanvasWideSpans, FillEveryPixelOfTheSpanAndNoOther) {
    constexpr int kW = 4200;
    Canvas cv(kW, 3);
    cv.Pen().style = PenStyle::Null;
    cv.Brush() = {0x123456, BrushStyle::Solid};
    for (const int left : {0, 1, 2, 3, 5, 17}) {
        for (const int width : {2047, 2048, 2049, 2051, 4100}) {
            if (left + width > kW) continue;
            cv.FillRect({0, 0, kW, 3}, 0xFFFFFF);
            // A null pen leaves the fill one pixel short on the right and bottom.
            cv.Rectangle(left, 0, left + width + 1, 3);
            for (int x = 0; x < kW; ++x) {
                const bool in = x >= left && x < left + width;
                for (int y = 0; y < 2; ++y)
                    ASSERT_EQ(cv.GetPixel(x, y), in ? 0x123456u : 0xFFFFFFu)
                        << "left " << left << " width " << width << " at " << x << "," << y;
                ASSERT_EQ(cv.GetPixel(x, 2), 0xFFFFFFu);
            }
        }
    }
}

}   // namespace
