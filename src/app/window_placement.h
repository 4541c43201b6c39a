// Where the window opens: the saved place, unless that leaves its title bar where no monitor
// shows it (a monitor that is gone, a smaller screen), in which case the nearest monitor.
#pragma once
#include <span>

// A rectangle in screen pixels; right and bottom lie just outside.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// `window` is the window's rectangle as saved, `titleHeight` the height of its title bar
// (with the frame above it), `workAreas` the monitors' work areas. When the work areas cover
// the whole title bar, the window stays; otherwise it moves onto the nearest work area, as
// far as needed and no farther, wholly onto it when it fits, title bar first when not. The
// size never changes. Without work areas the window stays.
PixelRect PlaceOnWorkArea(const PixelRect& window, int titleHeight,
                          std::span<const PixelRect> workAreas);
