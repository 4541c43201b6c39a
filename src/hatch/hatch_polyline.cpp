#include "hatch/hatch_polyline.h"

#include <algorithm>
#include <cmath>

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

// The chains CloseChains works on, and which of their ends are settled: an end is done once it
// closes its chain, was joined or was left for good.
class ChainCloser {
public:
    explicit ChainCloser(std::vector<TPolyLineField>& PLN)
        : PLN_(PLN), count_(PLN.size()), startDone_(count_), endDone_(count_) {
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
        for (size_t k = 0; k < count_ && !nearer; ++k) {
            if (k == j || startDone_[k]) continue;
            nearer = Dist(PLN_[k].p.front(), first) < gap || Dist(PLN_[k].p.back(), first) < gap;
        }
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
    for (size_t l = 0; l < count_; ++l) {
        if (l == k) continue;
        if ((!startDone_[l] && Dist(PLN_[l].p.front(), first) < gap) ||
            (!endDone_[l] && Dist(PLN_[l].p.back(), first) < gap))
            return false;
    }
    return true;
}

// Joins one end of chain k to the nearest loose end of another chain closer than `best`. Of
// the two, the one that sticks out (is farther from the other than that end's own neighbour)
// moves. False when no end is that close.
bool ChainCloser::JoinEnd(size_t k, bool atStart, double best) {
    const TPolyField P = atStart ? PLN_[k].p.front() : PLN_[k].p.back();
    size_t winner = count_;
    bool winnerStart = false;
    for (size_t l = 0; l < count_; ++l) {
        if (l == k || Settled(l)) continue;
        if (!startDone_[l] && Dist(P, PLN_[l].p.front()) < best) {
            best = Dist(P, PLN_[l].p.front());
            winner = l;
            winnerStart = true;
        }
        if (!endDone_[l] && Dist(P, PLN_[l].p.back()) < best) {
            best = Dist(P, PLN_[l].p.back());
            winner = l;
            winnerStart = false;
        }
    }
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
