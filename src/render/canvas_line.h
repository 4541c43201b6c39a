// The pixel walk of a one-pixel line as GDI draws a cosmetic line, clipped arithmetically.
#pragma once
#include <algorithm>
#include <cstdint>

namespace canvas_line {

using i128 = __int128;

// Inclusive box of pixels that may be plotted.
struct Box {
    int64_t x0, y0, x1, y1;
};

inline i128 FloorDiv(i128 a, i128 b) {   // b > 0
    i128 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline i128 CeilDiv(i128 a, i128 b) {   // b > 0
    i128 q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// The steps [first, last] of a walk (see Walk) that fall inside the box, and the minor
// steps k0 taken before `first`; false when none does. Solved in 128 bits, as the distances
// may span the whole int range.
inline bool Clip(int64_t a, int64_t b, int64_t len, int64_t sM, int64_t sm, int64_t bias,
                 int64_t M0, int64_t m0, int64_t Mlo, int64_t Mhi, int64_t mlo, int64_t mhi,
                 int64_t& first, int64_t& last, int64_t& k0) {
    // Steps whose major coordinate is inside.
    i128 lo = 0, hi = len - 1;
    if (sM > 0) {
        lo = std::max<i128>(lo, Mlo - M0);
        hi = std::min<i128>(hi, Mhi - M0);
    } else if (sM < 0) {
        lo = std::max<i128>(lo, M0 - Mhi);
        hi = std::min<i128>(hi, M0 - Mlo);
    } else if (M0 < Mlo || M0 > Mhi) {
        return false;
    }
    // Minor steps taken before step i: k(i) = floor((2b*i + c) / 2a), c = a + bias - 1.
    const i128 c = a + bias - 1;
    if (sm == 0) {
        if (m0 < mlo || m0 > mhi) return false;
    } else {
        const i128 kmin = sm > 0 ? mlo - m0 : m0 - mhi;
        const i128 kmax = sm > 0 ? mhi - m0 : m0 - mlo;
        if (kmax < 0) return false;
        if (kmin > 0) lo = std::max(lo, CeilDiv(2 * i128(a) * kmin - c, 2 * i128(b)));
        hi = std::min(hi, CeilDiv(2 * i128(a) * (kmax + 1) - c, 2 * i128(b)) - 1);
    }
    if (lo > hi) return false;
    first = int64_t(lo);
    last = int64_t(hi);
    k0 = b == 0 ? 0 : int64_t(FloorDiv(2 * i128(b) * first + c, 2 * i128(a)));
    return true;
}

// Walks the Bresenham line from (x0, y0) towards (x1, y1): step i (0 <= i < len) sits at
// major coordinate start + i, and the minor coordinate moves when the error test passes.
// len is the major distance, one more when includeLast. A tie (the line passing exactly
// between two pixels) goes to the smaller minor coordinate whatever the direction; hence
// the bias in the octants whose minor step is negative.
//
// plot(x, y, i) is called only for the steps inside `box`, found by solving for the step
// range (Clip) instead of walking the pixels outside; the error term is set up at the first
// visible step as the full walk would have it. Returns len, so styled pens can carry their
// pattern on to the next segment.
template <class Plot>
int64_t Walk(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool includeLast, const Box& box,
             Plot&& plot) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx > ady;
    const int64_t a = xMajor ? adx : ady;   // major distance
    const int64_t b = xMajor ? ady : adx;   // minor distance
    const int64_t len = a + (includeLast ? 1 : 0);
    if (len == 0) return 0;
    const int64_t sM = xMajor ? (dx > 0) - (dx < 0) : (dy > 0) - (dy < 0);
    const int64_t sm = xMajor ? (dy > 0) - (dy < 0) : (dx > 0) - (dx < 0);
    const int64_t bias = sm < 0 ? 1 : 0;
    const int64_t M0 = xMajor ? x0 : y0, m0 = xMajor ? y0 : x0;
    const int64_t Mlo = xMajor ? box.x0 : box.y0, Mhi = xMajor ? box.x1 : box.y1;
    const int64_t mlo = xMajor ? box.y0 : box.x0, mhi = xMajor ? box.y1 : box.x1;

    int64_t first = 0, last = len - 1, k0 = 0;
    auto inBox = [&](int64_t x, int64_t y) {
        return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
    };
    // A line between two inside points stays inside; only others need solving.
    if (!inBox(x0, y0) || !inBox(x1, y1)) {
        if (!Clip(a, b, len, sM, sm, bias, M0, m0, Mlo, Mhi, mlo, mhi, first, last, k0)) return len;
    }
    // The error term is small at any step, but its parts need not be: wrap around in unsigned.
    int64_t err = int64_t(uint64_t(2 * b - a) + uint64_t(2 * b) * uint64_t(first) -
                          uint64_t(2 * a) * uint64_t(k0));
    int64_t M = M0 + sM * first;
    int64_t m = m0 + sm * k0;
    const int64_t up = 2 * b - 2 * a, flat = 2 * b;
    if (xMajor) {
        for (int64_t i = first; i <= last; ++i) {
            plot(int(M), int(m), i);
            if (err + bias > 0) {
                m += sm;
                err += up;
            } else {
                err += flat;
            }
            M += sM;
        }
    } else {
        for (int64_t i = first; i <= last; ++i) {
            plot(int(m), int(M), i);
            if (err + bias > 0) {
                m += sm;
                err += up;
            } else {
                err += flat;
            }
            M += sM;
        }
    }
    return len;
}

}   // namespace canvas_line
