// Closing the traced chains finds the ends near each end through a grid; it must pair, close
// and drop exactly as looking at every pair of ends does, over generated outlines broken
// apart (ends a few pixels from their partners, ties at equal distances, strays far off).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "hatch/hatch_polyline.h"
#include "hatch_test_util.h"
#include "util/geometry.h"

namespace {

constexpr double kJoinReach = 10;
constexpr double kLooseEndReach = 64;

double Dist(TPolyField a, TPolyField b) { return GetDist(a.x, a.y, b.x, b.y); }

int RasterSides(TPolyField p, int width, int height) {
    if (p.x <= 0 || p.y <= 0 || p.x >= width - 1 || p.y >= height - 1) return 0;
    return (p.y == 1 ? 1 : 0) | (p.y == height - 2 ? 2 : 0) | (p.x == 1 ? 4 : 0) |
           (p.x == width - 2 ? 8 : 0);
}

// Every pair of ends looked at: the closing as it was first written.
// The chains CloseChains works on, and which of their ends are settled: an end is done once it
// closes its chain, was joined or was left for good.
class PairwiseCloser {
public:
    explicit PairwiseCloser(std::vector<TPolyLineField>& PLN)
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
void PairwiseCloser::CloseOrDrop(size_t j) {
    if (ChainArea(PLN_[j]) <= 1e-4)
        PLN_[j].Clear();
    else
        PLN_[j].Append(PLN_[j].p.front());
}

// A chain that starts and ends beside the same side of the raster lost the piece between its
// ends to the outline along the raster's edge, which was traced first (a strip one pixel wide
// between the edge and a text box or wall). It closes along that side: joined to other chains'
// ends instead, it would cut across what it surrounds. Along one side, any pairing of such
// ends encloses the same pixels.
void PairwiseCloser::CloseAlongRasterSides(int width, int height) {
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
void PairwiseCloser::CloseOnThemselves() {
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
bool PairwiseCloser::ClosesOnItself(size_t k) const {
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
bool PairwiseCloser::JoinEnd(size_t k, bool atStart, double best) {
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
void PairwiseCloser::JoinLooseEnds() {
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

std::vector<TPolyLineField> ClosePairwise(std::vector<TPolyLineField> PLN, int width, int height) {
    PairwiseCloser closer(PLN);
    closer.CloseAlongRasterSides(width, height);
    closer.CloseOnThemselves();
    closer.JoinLooseEnds();
    return PLN;
}

// Open outlines: pieces of rings cut apart with their ends moved a little (on a coarse lattice,
// so that distances tie), chains beside the raster's sides, strays and closed chains.
std::vector<TPolyLineField> BrokenOutlines(unsigned seed, int w, int h, int rings) {
    std::mt19937 rng(seed);
    auto uni = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    std::vector<TPolyLineField> out;
    auto chain = [&](std::vector<TPolyField> pts) {
        TPolyLineField c;
        for (TPolyField q : pts) c.Append(q);
        out.push_back(c);
    };
    for (int r = 0; r < rings; ++r) {
        const int cx = uni(0, w), cy = uni(0, h), rad = uni(4, 60), pieces = uni(1, 4);
        const double a0 = uni(0, 359) * 3.14159265358979 / 180;
        std::vector<TPolyField> ring;
        for (int k = 0; k < 24; ++k) {
            const double a = a0 + k * 2 * 3.14159265358979 / 24;
            ring.push_back({cx + int(std::lround(rad * std::cos(a))),
                            cy + int(std::lround(rad * std::sin(a)))});
        }
        for (int p = 0; p < pieces; ++p) {
            std::vector<TPolyField> pts(ring.begin() + p * 24 / pieces,
                                        ring.begin() + std::min(24, (p + 1) * 24 / pieces + 1));
            // Ends a little off their partners, on a lattice of 2 so that distances repeat.
            pts.front().x += 2 * uni(-3, 3), pts.front().y += 2 * uni(-3, 3);
            pts.back().x += 2 * uni(-3, 3), pts.back().y += 2 * uni(-3, 3);
            if (uni(0, 9) == 0) pts.back() = pts.front();   // closed already
            chain(pts);
        }
    }
    for (int k = 0; k < rings / 4; ++k) {   // beside a side of the raster, and strays
        const int x = uni(2, w - 3);
        chain({{x, 1}, {x + 3, 5}, {x + 6, 1}});
        chain({{uni(0, w), uni(0, h)}, {uni(0, w), uni(0, h)}, {uni(0, w), uni(0, h)}});
    }
    chain({});
    return out;
}

TEST(CloseChains, PairsClosesAndDropsAsLookingAtEveryPairDoes) {
    struct Case {
        int w, h, rings;
    };
    for (const Case cs :
         {Case{200, 150, 20}, Case{640, 480, 300}, Case{1920, 1080, 1500}, Case{60, 60, 80}}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            const std::vector<TPolyLineField> in = BrokenOutlines(seed, cs.w, cs.h, cs.rings);
            EXPECT_EQ(ChainTexts(CloseChains(in, cs.w, cs.h)),
                      ChainTexts(ClosePairwise(in, cs.w, cs.h)))
                << cs.w << "x" << cs.h << " seed " << seed;
        }
    }
}

}   // namespace
