#include "hatch/hatch_polyline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "util/geometry.h"

namespace {

constexpr int kNoDirection = -1;
// Pixels: a chain whose ends lie farther apart does not close on itself.
constexpr double kJoinReach = 10;

// How far apart (pixels) two loose ends of the outline may be joined: an outline the tracer
// broke apart joins over a few dozen pixels, while ends farther apart belong to outlines apart
// (a label's glyphs and a column across the room), and a join would run through the region.
constexpr double kLooseEndReach = 64;

double Dist(TPolyField a, TPolyField b) { return GetDist(a.x, a.y, b.x, b.y); }

// Direction of one step in whole degrees (a multiple of 45 between neighbours); a repeated
// point gives 0.
int StepDirection(TPolyField a, TPolyField b) {
    int d = int(GetAngleDeg(double(b.x - a.x), double(b.y - a.y)) + 0.5);
    if (d == 360) d = 0;
    return d;
}

TPolyLineField SimplifyChain(const TPolyLineField& chain) {
    const int n = chain.n;
    std::vector<int> d(size_t(n) - 1);
    for (int k = 0; k + 1 < n; ++k)
        d[size_t(k)] = StepDirection(chain.p[size_t(k)], chain.p[size_t(k) + 1]);

    TPolyLineField out;
    out.Append(chain.p[0]);
    int idx = 0;
    while (idx < n - 1) {
        // A run: o steps in direction h, mixed with steps in at most one second direction m.
        const int h = d[size_t(idx)];
        int o = 1, m = kNoDirection, j = 0, e = n - 1;
        for (int k = idx + 1; k <= n - 2; ++k) {
            const int t = d[size_t(k)];
            if (t == h) {
                if (m == kNoDirection) {
                    ++o;
                    continue;
                }
                e = k;
                break;
            }
            if (m == kNoDirection) {
                m = t;
                j = 1;
                continue;
            }
            if (t == m) {
                ++j;
                // Two straight stretches meet: the corner is where the first one ends.
                if (o > 1 && j > 1) {
                    e = k - 1;
                    break;
                }
                continue;
            }
            e = k;
            break;
        }
        // The run as a pattern: as long as the following steps repeat it, the staircase goes on.
        const int len = e - idx;
        int q = e, pos = 0, reps = 0;
        while (q < n - 1 && d[size_t(q)] == d[size_t(idx + pos)]) {
            ++q;
            if (++pos == len) {
                ++reps;
                pos = 0;
            }
        }
        idx = reps > 0 ? q : idx + o;
        out.Append(chain.p[size_t(idx)]);
    }
    return out;
}

}   // namespace

std::vector<TPolyLineField> SimplifyChains(const std::vector<TPolyLineField>& PLN) {
    std::vector<TPolyLineField> out;
    out.reserve(PLN.size());
    for (const TPolyLineField& c : PLN) {
        if (c.n <= 2 || (c.n == 3 && c.p[0] == c.p[2])) continue;
        out.push_back(SimplifyChain(c));
    }
    return out;
}

double ChainArea(const TPolyLineField& chain) {
    const int n = chain.n;
    if (n == 0) return 0;
    const auto& p = chain.p;
    double s = 0;
    for (int k = 0; k + 1 < n; ++k)
        s += double(p[size_t(k) + 1].x) * p[size_t(k)].y -
             double(p[size_t(k)].x) * p[size_t(k) + 1].y;
    if (p.front() == p.back()) return std::fabs(s) / 2;
    return std::fabs(s + double(p[0].x) * p[size_t(n) - 1].y -
                     double(p[size_t(n) - 1].x) * p[0].y) /
           2;
}

bool ChainClosed(const TPolyLineField& chain) {
    return chain.n == 0 || chain.p.front() == chain.p.back();
}

namespace {

// The chains' ends in a grid of square cells, so that the ends near a point are found without
// looking at every chain. An end's place is read from its chain when asked: the ends that
// move (joined or closed) are settled at once, and only loose ends are ever looked for.
class EndGrid {
public:
    explicit EndGrid(const std::vector<TPolyLineField>& PLN) : PLN_(PLN) {
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        size_t ends = 0;
        for (const TPolyLineField& c : PLN)
            for (const TPolyField& q : {c.p.empty() ? TPolyField{} : c.p.front(),
                                        c.p.empty() ? TPolyField{} : c.p.back()}) {
                if (c.p.empty()) continue;
                x0 = std::min<int64_t>(x0, q.x), x1 = std::max<int64_t>(x1, q.x);
                y0 = std::min<int64_t>(y0, q.y), y1 = std::max<int64_t>(y1, q.y);
                ++ends;
            }
        if (ends == 0) return;
        ox_ = x0, oy_ = y0;
        // Cells of kCell pixels, coarser while the grid would have far more cells than ends.
        cell_ = kCell;
        while ((x1 - x0) / cell_ + 1 > 0 &&
               ((x1 - x0) / cell_ + 1) * ((y1 - y0) / cell_ + 1) > int64_t(4 * ends + 64))
            cell_ *= 2;
        nx_ = int((x1 - x0) / cell_ + 1), ny_ = int((y1 - y0) / cell_ + 1);
        start_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
        auto cellOf = [&](TPolyField q) {
            return size_t((q.y - oy_) / cell_) * size_t(nx_) + size_t((q.x - ox_) / cell_);
        };
        for (const TPolyLineField& c : PLN)
            if (!c.p.empty()) ++start_[cellOf(c.p.front()) + 1], ++start_[cellOf(c.p.back()) + 1];
        for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
        items_.resize(start_.back());
        std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
        for (size_t k = 0; k < PLN.size(); ++k) {
            if (PLN[k].p.empty()) continue;
            items_[fill[cellOf(PLN[k].p.front())]++] = uint32_t(2 * k);
            items_[fill[cellOf(PLN[k].p.back())]++] = uint32_t(2 * k + 1);
        }
    }

    // Calls f(chain, atStart, place) for the ends in the cells within `reach` of P, ring by
    // ring outward, until f returns true or no farther ring can hold an end within reach
    // (which f may lower as it goes).
    template <class F>
    void Visit(TPolyField P, const double& reach, F&& f) const {
        if (nx_ == 0) return;
        const int64_t cx = std::clamp<int64_t>((P.x - ox_) / cell_, 0, nx_ - 1);
        const int64_t cy = std::clamp<int64_t>((P.y - oy_) / cell_, 0, ny_ - 1);
        const int64_t rings = std::max({cx, cy, nx_ - 1 - cx, ny_ - 1 - cy});
        for (int64_t r = 0; r <= rings; ++r) {
            // Every point of ring r lies at least r - 1 cells away.
            if (r > 1 && double(r - 1) * double(cell_) > reach) return;
            for (int64_t j = cy - r; j <= cy + r; ++j) {
                if (j < 0 || j >= ny_) continue;
                const bool edgeRow = j == cy - r || j == cy + r;
                for (int64_t i = cx - r; i <= cx + r; i += edgeRow ? 1 : 2 * r) {
                    if (i >= 0 && i < nx_) {
                        const size_t c = size_t(j) * size_t(nx_) + size_t(i);
                        for (uint32_t at = start_[c]; at < start_[c + 1]; ++at) {
                            const size_t k = items_[at] / 2;
                            const bool atStart = (items_[at] & 1) == 0;
                            if (PLN_[k].p.empty()) continue;   // dropped since
                            if (f(k, atStart, atStart ? PLN_[k].p.front() : PLN_[k].p.back()))
                                return;
                        }
                    }
                    if (r == 0) break;
                }
            }
        }
    }

private:
    static constexpr int64_t kCell = 32;
    const std::vector<TPolyLineField>& PLN_;
    int64_t ox_ = 0, oy_ = 0, cell_ = kCell;
    int nx_ = 0, ny_ = 0;
    std::vector<uint32_t> start_, items_;
};

// The chains CloseChains works on, and which of their ends are settled: an end is done once it
// closes its chain, was joined or was left for good.
class ChainCloser {
public:
    explicit ChainCloser(std::vector<TPolyLineField>& PLN)
        : PLN_(PLN), count_(PLN.size()), startDone_(count_), endDone_(count_), grid_(PLN) {
        for (size_t i = 0; i < count_; ++i) startDone_[i] = endDone_[i] = ChainClosed(PLN_[i]);
    }

    void CloseAlongRasterSides(int width, int height);
    void CloseOnThemselves();
    void JoinLooseEnds();

private:
    bool Settled(size_t j) const { return startDone_[j] && endDone_[j]; }
    void Settle(size_t j) { startDone_[j] = endDone_[j] = true; }
    void CloseOrDrop(size_t j);
    bool ClosesOnItself(size_t k) const;
    bool JoinEnd(size_t k, bool atStart, double best);

    std::vector<TPolyLineField>& PLN_;
    const size_t count_;
    std::vector<char> startDone_, endDone_;
    EndGrid grid_;   // built before any end moves
};

// A chain closed on itself; one that encloses nothing is dropped.
void ChainCloser::CloseOrDrop(size_t j) {
    if (ChainArea(PLN_[j]) <= 1e-4)
        PLN_[j].Clear();
    else
        PLN_[j].Append(PLN_[j].p.front());
}

// The sides of the raster a point lies beside (1 top, 2 bottom, 4 left, 8 right). An end on
// the edge's own row or column ran along the edge: it lies beside none.
int RasterSides(TPolyField p, int width, int height) {
    if (p.x <= 0 || p.y <= 0 || p.x >= width - 1 || p.y >= height - 1) return 0;
    return (p.y == 1 ? 1 : 0) | (p.y == height - 2 ? 2 : 0) | (p.x == 1 ? 4 : 0) |
           (p.x == width - 2 ? 8 : 0);
}

// A chain that starts and ends beside the same side of the raster lost the piece between its
// ends to the outline along the raster's edge, which was traced first (a strip one pixel wide
// between the edge and a text box or wall). It closes along that side: joined to other chains'
// ends instead, it would cut across what it surrounds. Along one side, any pairing of such
// ends encloses the same pixels.
void ChainCloser::CloseAlongRasterSides(int width, int height) {
    if (width <= 2 || height <= 2) return;
    for (size_t j = 0; j < count_; ++j) {
        if (startDone_[j]) continue;
        const int sides = RasterSides(PLN_[j].p.front(), width, height) &
                          RasterSides(PLN_[j].p.back(), width, height);
        if (sides == 0) continue;
        CloseOrDrop(j);
        Settle(j);
    }
}

// Chains that close on themselves, unless another chain's end lies nearer; one whose ends lie
// too far apart is dropped.
void ChainCloser::CloseOnThemselves() {
    for (size_t j = 0; j < count_; ++j) {
        if (startDone_[j]) continue;
        const TPolyField first = PLN_[j].p.front();
        const double gap = Dist(first, PLN_[j].p.back());
        bool nearer = false;
        grid_.Visit(first, gap, [&](size_t k, bool, TPolyField q) {
            nearer = k != j && !startDone_[k] && Dist(q, first) < gap;
            return nearer;
        });
        if (nearer) continue;
        if (gap > kJoinReach)
            PLN_[j].Clear();
        else
            CloseOrDrop(j);
        Settle(j);
    }
}

// A chain that CloseOnThemselves left for a nearer end, and whose nearer ends other chains
// have taken since, closes on itself as it would have there: joined to ends far off, it would
// draw edges across the region where nothing is drawn (a glyph's pocket joined to the pieces
// of another glyph).
bool ChainCloser::ClosesOnItself(size_t k) const {
    const TPolyField first = PLN_[k].p.front();
    const double gap = Dist(first, PLN_[k].p.back());
    if (gap > kJoinReach || ChainArea(PLN_[k]) <= 1e-4) return false;
    bool nearer = false;
    grid_.Visit(first, gap, [&](size_t l, bool atStart, TPolyField q) {
        nearer = l != k && !(atStart ? startDone_ : endDone_)[l] && Dist(q, first) < gap;
        return nearer;
    });
    return !nearer;
}

// Joins one end of chain k to the nearest loose end of another chain closer than `best`. Of
// the two, the one that sticks out (is farther from the other than that end's own neighbour)
// moves. False when no end is that close.
bool ChainCloser::JoinEnd(size_t k, bool atStart, double best) {
    const TPolyField P = atStart ? PLN_[k].p.front() : PLN_[k].p.back();
    size_t winner = count_;
    bool winnerStart = false;
    // The nearest; of ends as near, the first chain's, and its start before its end.
    grid_.Visit(P, best, [&](size_t l, bool lStart, TPolyField q) {
        if (l == k || Settled(l) || (lStart ? startDone_ : endDone_)[l]) return false;
        const double d = Dist(P, q);
        if (d < best || (d == best && winner != count_ &&
                         (l < winner || (l == winner && lStart && !winnerStart)))) {
            best = d;
            winner = l;
            winnerStart = lStart;
        }
        return false;
    });
    if (winner == count_) return false;
    std::vector<TPolyField>& a = PLN_[winner].p;
    TPolyField& Q = winnerStart ? a.front() : a.back();
    const TPolyField Qn = winnerStart ? a[1] : a[a.size() - 2];
    if (Dist(P, Q) > Dist(P, Qn))
        Q = P;
    else
        (atStart ? PLN_[k].p.front() : PLN_[k].p.back()) = Q;
    (winnerStart ? startDone_ : endDone_)[winner] = true;
    return true;
}

// Each loose end meets the nearest loose end of another chain.
void ChainCloser::JoinLooseEnds() {
    for (size_t k = 0; k < count_; ++k) {
        if (Settled(k)) continue;
        if (!startDone_[k] && !endDone_[k] && ClosesOnItself(k)) {
            PLN_[k].Append(PLN_[k].p.front());
            Settle(k);
            continue;
        }
        if (!startDone_[k] && JoinEnd(k, true, kLooseEndReach)) startDone_[k] = true;
        if (!endDone_[k]) {
            JoinEnd(k, false, kLooseEndReach);
            endDone_[k] = true;
        }
    }
}

}   // namespace

std::vector<TPolyLineField> CloseChains(std::vector<TPolyLineField> PLN, int width, int height) {
    ChainCloser closer(PLN);
    closer.CloseAlongRasterSides(width, height);
    closer.CloseOnThemselves();
    closer.JoinLooseEnds();
    return PLN;
}
