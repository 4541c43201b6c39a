// The tool's own solids and area labels: what the builders keep, how they are written (before
// every other entity) and read back, and that they never bound a region.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "attributes/display_attributes.h"
#include "drawing/drawing_test_util.h"
#include "drawing/entity_index.h"
#include "drawing/interchange.h"
#include "drawing/jgdata.h"
#include "drawing/render_test_util.h"
#include "render/canvas.h"
#include "render/view.h"
#include "util/text_number.h"

namespace fs = std::filesystem;

namespace {

// A value as the file holds it: 15 significant digits.
double Written(double x) { return TextToFloat(FloatToText(x)); }

struct Pt {
    double x, y;
};

// Calls the builder of the corners' kind.
bool Build(TJGdata& jg, const std::vector<Pt>& p, TSolidColor c) {
    if (p.size() == 3) return jg.A_Solid3(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, c);
    return jg.A_Solid4(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, c);
}

// The corners of the newest solid of a kind.
std::vector<Pt> NewestCorners(const TJGdata& jg, int kind) {
    if (kind == 3) {
        const TJwwEntSld3& e = jg.EntSld3[size_t(jg.EntSld3N - 1)];
        return {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}};
    }
    const TJwwEntSld4& e = jg.EntSld4[size_t(jg.EntSld4N - 1)];
    return {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}};
}

// 3 or 4 for the one solid a drawing holds, 0 for none.
int KindHeld(const TJGdata& jg) {
    if (jg.EntN != 1) return 0;
    return jg.EntNo[0].yn == kEntSld3 ? 3 : jg.EntNo[0].yn == kEntSld4 ? 4 : -1;
}

struct BuildCase {
    const char* name;
    std::vector<Pt> corners;
    int kind;                // what the drawing keeps: 0 nothing, 3 or 4 corners
    std::vector<int> kept;   // the corners kept, in order
};

const BuildCase kBuildCases[] = {
    {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 3, {0, 1, 2}},
    {"triangle, two corners 1e-11 apart", {{0, 0}, {10, 0}, {10, 1e-11}}, 0, {}},
    {"triangle, corners 1e-9 apart", {{0, 0}, {10, 0}, {10, 1e-9}}, 3, {0, 1, 2}},
    // 1.2e-10 apart in memory, one value in 15 digits.
    {"triangle, two corners one point as written",
     {{0, 5}, {100000, 0}, {100000.00000000012, 0}},
     0,
     {}},
    {"quadrilateral", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4, {0, 1, 2, 3}},
    {"first two corners one point", {{0, 0}, {0, 0}, {10, 0}, {0, 10}}, 3, {0, 2, 3}},
    {"last two corners one point as written",
     {{100000, 0}, {100010, 0}, {100000.00000000012, 5}, {100000, 5}},
     3,
     {0, 1, 2}},
    {"second and third one point", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}, 3, {0, 1, 3}},
    {"last two corners one point", {{0, 0}, {10, 0}, {10, 10}, {10, 10}}, 3, {0, 1, 2}},
    {"first and last one point", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 3, {0, 1, 2}},
    {"opposite corners one point", {{0, 0}, {10, 0}, {0, 0}, {0, 10}}, 0, {}},
    {"second and fourth one point", {{0, 0}, {10, 0}, {10, 10}, {10, 0}}, 0, {}},
    {"three corners one point", {{0, 0}, {0, 0}, {0, 0}, {0, 10}}, 0, {}},
};

// A solid whose corners are one point in the file is kept as the writer writes it: fewer
// corners, or none. The same corners put straight into a drawing, written and read, give
// the same kind.
TEST(SolidBuilders, KeepWhatTheWriterWrites) {
    for (const BuildCase& c : kBuildCases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        EXPECT_EQ(Build(jg, c.corners, TSolidColor::OfPen(2)), c.kind != 0);
        ASSERT_EQ(KindHeld(jg), c.kind);
        if (c.kind != 0) {
            const std::vector<Pt> got = NewestCorners(jg, c.kind);
            ASSERT_EQ(got.size(), c.kept.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].x, c.corners[size_t(c.kept[i])].x) << i;
                EXPECT_EQ(got[i].y, c.corners[size_t(c.kept[i])].y) << i;
            }
        }

        TJGdata raw;
        const std::vector<Pt>& p = c.corners;
        if (p.size() == 3) {
            TJwwEntSld3 e;
            e.att = Att(2);
            e.x1 = p[0].x, e.y1 = p[0].y, e.x2 = p[1].x, e.y2 = p[1].y, e.x3 = p[2].x,
            e.y3 = p[2].y;
            Put(raw, kEntSld3, raw.EntSld3N, raw.EntSld3, e);
        } else {
            TJwwEntSld4 e;
            e.att = Att(2);
            e.x1 = p[0].x, e.y1 = p[0].y, e.x2 = p[1].x, e.y2 = p[1].y;
            e.x3 = p[2].x, e.y3 = p[2].y, e.x4 = p[3].x, e.y4 = p[3].y;
            Put(raw, kEntSld4, raw.EntSld4N, raw.EntSld4, e);
        }
        const auto back = ReadDrawing(JoinLines(WrittenLines(raw)));
        EXPECT_EQ(KindHeld(*back), c.kind) << "as written and read";
    }
}

// The current layer group, layer and attribute bits, and the colour asked for.
TEST(SolidBuilders, TakeTheCurrentLayerAndTheColour) {
    const struct {
        const char* name;
        TSolidColor colour;
        int32_t col, color;
    } cases[] = {
        {"pen", TSolidColor::OfPen(5), 5, 0},
        {"SXF pen", TSolidColor::OfPen(102), 102, 0},
        {"RGB", TSolidColor::OfRgb(0x123456), 10, 0x123456},
        {"black RGB", TSolidColor::OfRgb(0), 10, 0},
        {"RGB beyond 24 bits", TSolidColor::OfRgb(0x7F654321), 10, 0x654321},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        jg.A_LGrp(3);
        jg.A_Lay(14);
        jg.A_Attr(1);
        ASSERT_TRUE(jg.A_Solid3(0, 0, 1, 0, 0, 1, c.colour));
        ASSERT_TRUE(jg.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1, c.colour));
        for (const TJwwEntAttr* a : {&jg.EntSld3[0].att, &jg.EntSld4[0].att}) {
            EXPECT_EQ(a->LGrp, 3);
            EXPECT_EQ(a->Lay, 14);
            EXPECT_EQ(a->Attr, 1);
            EXPECT_EQ(a->Col, c.col);
        }
        EXPECT_EQ(jg.EntSld3[0].Color, c.color);
        EXPECT_EQ(jg.EntSld4[0].Color, c.color);
    }
}

// A label takes the current text kind (its sizes and colour), font and layer; blanks alone
// are no label.
TEST(TextBuilder, TakesTheCurrentTextKindAndTurnsItsDirection) {
    const struct {
        const char* name;
        int32_t mjs;
        double angle;
        std::u16string text;
        bool added;
        double dx, dy;
    } cases[] = {
        {"kind 3, level", 3, 0, u"12.50", true, 1, 0},
        {"free size, upright", 0, 90, u"A", true, 0, 1},
        {"free size, turned back", 0, -180, u"A", true, -1, 0},
        {"kind 10, at 30 degrees", 10, 30, u"A", true, std::sqrt(3.0) / 2, 0.5},
        {"kind out of range is free size", 12, 270, u"A", true, 0, -1},
        {"blanks alone", 3, 0, u" \u3000 ", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        jg.Mojisyu[3] = {4, 5, 0.5, 6};
        jg.Mojisyu[10] = {7, 8, 1, 3};
        jg.CurMjs = c.mjs;
        jg.CurMjsW = 2.5, jg.CurMjsH = 3.5, jg.CurMjsD = 0.25, jg.CurMjsC = 4;
        jg.CurFont = u"ＭＳ 明朝";
        jg.A_LGrp(2);
        jg.A_Lay(5);
        EXPECT_EQ(jg.A_Text(10, 20, 4, c.angle, c.text), c.added);
        ASSERT_EQ(jg.EntTextN, c.added ? 1 : 0);
        if (!c.added) continue;
        const TJwwEntText& t = jg.EntText[0];
        const bool kind = c.mjs >= 1 && c.mjs <= 10;
        const TMojisyu want = kind ? jg.Mojisyu[size_t(c.mjs)]
                                   : TMojisyu{jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC};
        EXPECT_EQ(t.cn, kind ? c.mjs : 0);
        EXPECT_EQ((TMojisyu{t.mw, t.mh, t.md, t.att.Col}), want);
        EXPECT_EQ(t.no, 0);
        EXPECT_EQ(t.cc, 4);
        EXPECT_EQ(t.fo, jg.CurFont);
        EXPECT_EQ(t.st, c.text);
        EXPECT_EQ(t.att.LGrp, 2);
        EXPECT_EQ(t.att.Lay, 5);
        EXPECT_EQ(t.x1, 10);
        EXPECT_EQ(t.y1, 20);
        EXPECT_NEAR(t.x2, c.dx, 1e-15);
        EXPECT_NEAR(t.y2, c.dy, 1e-15);
        // Right angles are exact: no 6E-17 in the file.
        if (c.dx == 0 || c.dy == 0) {
            EXPECT_TRUE(t.x2 == c.dx && t.y2 == c.dy);
        }
    }
}

// --- writing and reading back ---------------------------------------------------------

struct TempFile {
    fs::path path;
    TempFile() {
        path = fs::path(::testing::TempDir()) /
               ("nh_own_solids_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    }
    ~TempFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

// The entries of the order list in the order the writer goes through them: the own solids
// first, then the rest as they stand.
std::vector<int32_t> WritingOrder(const TJGdata& jg) {
    std::vector<int32_t> own, rest;
    for (int32_t i = 0; i < jg.EntN; ++i) {
        const TJwwEntNo e = jg.EntNo[size_t(i)];
        const bool isOwn = (e.yn == kEntSld3 && e.no >= jg.OwnSld3From) ||
                           (e.yn == kEntSld4 && e.no >= jg.OwnSld4From);
        (isOwn ? own : rest).push_back(e.yn);
    }
    own.insert(own.end(), rest.begin(), rest.end());
    return own;
}

void ExpectSameAttributes(const TJwwEntAttr& got, const TJwwEntAttr& want) {
    EXPECT_EQ(got.LGrp, want.LGrp);
    EXPECT_EQ(got.Lay, want.Lay);
    EXPECT_EQ(got.Col, want.Col);
    EXPECT_EQ(got.Attr, want.Attr);
}

void ExpectWritten(const TJwwEntSld3& got, const TJwwEntSld3& want) {
    ExpectSameAttributes(got.att, want.att);
    if (want.att.Col == 10) {
        EXPECT_EQ(got.Color, want.Color);
    }
    const double w[] = {want.x1, want.y1, want.x2, want.y2, want.x3, want.y3};
    const double g[] = {got.x1, got.y1, got.x2, got.y2, got.x3, got.y3};
    for (size_t i = 0; i < std::size(w); ++i) EXPECT_EQ(g[i], Written(w[i])) << i;
}

void ExpectWritten(const TJwwEntSld4& got, const TJwwEntSld4& want) {
    ExpectSameAttributes(got.att, want.att);
    if (want.att.Col == 10) {
        EXPECT_EQ(got.Color, want.Color);
    }
    const double w[] = {want.x1, want.y1, want.x2, want.y2, want.x3, want.y3, want.x4, want.y4};
    const double g[] = {got.x1, got.y1, got.x2, got.y2, got.x3, got.y3, got.x4, got.y4};
    for (size_t i = 0; i < std::size(w); ++i) EXPECT_EQ(g[i], Written(w[i])) << i;
}

// Reading puts the own solids, written first, at the front of their tables.
template <class T>
void ExpectTableWritten(const EntTable<T>& got, int32_t gotN, const EntTable<T>& want,
                        int32_t wantN, int32_t ownFrom) {
    ASSERT_EQ(gotN, wantN);
    const int32_t own = wantN - std::min(ownFrom, wantN);
    for (int32_t i = 0; i < wantN; ++i) {
        SCOPED_TRACE(i);
        const int32_t from = i < own ? ownFrom + i : i - own;
        ExpectWritten(got[size_t(i)], want[size_t(from)]);
    }
}

// A drawing read from a file, with fills and a label added: written and read again, it holds
// the same solids, colours, points and label, the own solids first.
TEST(OwnSolids, WrittenFirstAndReadBackTheSame) {
    const struct {
        const char* name;
        int32_t mjs;   // current text kind
    } cases[] = {{"label of kind 2", 2}, {"free size label", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        jg.ParseText(
            u"lg2\nly3\nlc3\n0 0 100 0\nlc10 255\nsl 0 0 50 0 0 50\n"
            u"sl 0 0 9 0 9 9 0 9\nch 0 0 1 0 \"X\nlc4\n0 10 100 10\n");
        ASSERT_EQ(jg.EntSld3N, 1);
        ASSERT_EQ(jg.EntSld4N, 1);
        jg.CurMjs = c.mjs;
        jg.CurMjsW = 4.5, jg.CurMjsH = 5.5, jg.CurMjsD = 0.5, jg.CurMjsC = 6;
        jg.CurFont = u"ＭＳ 明朝";
        jg.A_LGrp(1);
        jg.A_Lay(4);
        jg.A_Attr(1);
        EXPECT_TRUE(
            jg.A_Solid3(1.0 / 3, 2.0 / 3, 10.123456789012345, 0, 5, 7, TSolidColor::OfPen(5)));
        EXPECT_TRUE(
            jg.A_Solid4(0, 0, 20, 0, 20, 20, 0, 20.000000000000004, TSolidColor::OfRgb(0x123456)));
        EXPECT_FALSE(jg.A_Solid4(0, 0, 20, 0, 0, 0, 0, 20, TSolidColor::OfRgb(0xABCDEF)));
        EXPECT_TRUE(jg.A_Solid3(-1, -1, -3, -1, -2, -5, TSolidColor::OfRgb(0)));
        EXPECT_TRUE(jg.A_Solid4(30, 0, 40, 0, 40, 10, 30, 10, TSolidColor::OfPen(2)));
        EXPECT_TRUE(jg.A_Text(12.5, 7.25, 4, 30, u"面積 12.50"));
        ASSERT_EQ(jg.OwnSld3From, 1);
        ASSERT_EQ(jg.OwnSld4From, 1);

        TempFile f;
        ASSERT_TRUE(WriteInterchangeFile(jg, f.path).Ok());
        TJGdata back;
        ASSERT_EQ(ReadInterchangeFile(back, f.path), ReadOutcome::Read);

        std::vector<int32_t> order;
        for (int32_t i = 0; i < back.EntN; ++i) order.push_back(back.EntNo[size_t(i)].yn);
        EXPECT_EQ(order, WritingOrder(jg));
        ExpectTableWritten(back.EntSld3, back.EntSld3N, jg.EntSld3, jg.EntSld3N, jg.OwnSld3From);
        ExpectTableWritten(back.EntSld4, back.EntSld4N, jg.EntSld4, jg.EntSld4N, jg.OwnSld4From);

        ASSERT_EQ(back.EntTextN, 2);
        const TJwwEntText& want = jg.EntText[1];
        const TJwwEntText& got = back.EntText[1];
        ExpectSameAttributes(got.att, want.att);
        EXPECT_EQ(got.st, want.st);
        EXPECT_EQ(got.cc, want.cc);
        EXPECT_EQ(got.cn, want.cn);
        EXPECT_EQ(got.fo, want.fo);
        EXPECT_EQ((TMojisyu{got.mw, got.mh, got.md, 0}), (TMojisyu{want.mw, want.mh, want.md, 0}));
        EXPECT_EQ(got.x1, Written(want.x1));
        EXPECT_EQ(got.y1, Written(want.y1));
        EXPECT_EQ(got.x2, Written(want.x2));
        EXPECT_EQ(got.y2, Written(want.y2));
    }
}

// --- never a border ---------------------------------------------------------------------

// A file with a 3-point and a 4-point solid, then own ones of each kind beside them, all
// black in print mode (a pen, and RGB black).
void ReadAndFill(TJGdata& jg) {
    jg.ParseText(u"sl -25 -25 -5 -25 -25 -5\nsl 5 -25 25 -25 25 -5 5 -5\n");
    jg.A_Solid3(-25, 5, -5, 5, -25, 25, TSolidColor::OfPen(2));
    jg.A_Solid4(5, 5, 25, 5, 25, 25, 5, 25, TSolidColor::OfRgb(0));
}

// What the index holds of the drawing's solids, by kind and number.
std::set<std::pair<int32_t, int32_t>> IndexedSolids(const EntityIndex& idx) {
    std::set<std::pair<int32_t, int32_t>> s;
    for (const GeoPrim& p : idx.Prims())
        if (p.yn == kEntSld3 || p.yn == kEntSld4) s.insert({p.yn, p.no});
    return s;
}

TEST(OwnSolids, NeverInTheEntityIndex) {
    const struct {
        const char* name;
        bool ownMarked;
        std::set<std::pair<int32_t, int32_t>> indexed;
    } cases[] = {
        {"nothing marked own", false, {{kEntSld3, 0}, {kEntSld3, 1}, {kEntSld4, 0}, {kEntSld4, 1}}},
        {"own from the counts read", true, {{kEntSld3, 0}, {kEntSld4, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        ReadAndFill(jg);
        TgraAttribute att;
        if (c.ownMarked) att.OwnSld3From = att.OwnSld4From = 1;
        EntityIndex idx;
        idx.Build(jg, att, 1);
        EXPECT_EQ(IndexedSolids(idx), c.indexed);
    }
}

// In the preview the own solids show; in the raster regions are found on they are white.
TEST(OwnSolids, LeftOutOfTheRegionPassOnly) {
    const struct {
        const char* name;
        bool ownMarked, regionPass, ownDrawn;
    } cases[] = {
        {"preview", true, false, true},
        {"region pass", true, true, false},
        {"region pass, nothing marked own", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        ReadAndFill(jg);
        UnitGval g;
        SetView(g, 60, 60, 1, -30, -30);
        if (c.ownMarked) g.GraAtt.OwnSld3From = g.GraAtt.OwnSld4From = 1;
        g.GraAtt.RegionPass = c.regionPass;
        Canvas cv(60, 60);
        jg.GLDrawALL(g, cv);
        auto inked = [&](double x, double y) {
            return cv.GetPixel(g.PixX(x), g.PixY(y)) != 0xFFFFFFu;
        };
        EXPECT_TRUE(inked(-18, -18)) << "3-point solid read";
        EXPECT_TRUE(inked(15, -15)) << "4-point solid read";
        EXPECT_EQ(inked(-18, 12), c.ownDrawn) << "own 3-point solid";
        EXPECT_EQ(inked(15, 15), c.ownDrawn) << "own 4-point solid";
    }
}

}   // namespace
