// The undo and redo bookkeeping of hatches and fills on the drawing's counters and tables.
#include "hatch/hatch_undo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "drawing/interchange.h"
#include "drawing/jgdata.h"

namespace {

std::vector<HatchSegment> Segments(int n) {
    std::vector<HatchSegment> v;
    for (int i = 0; i < n; ++i) v.push_back({0, double(i), 10, double(i)});
    return v;
}

struct Counts {
    int32_t EntN, EntLineN, AddLineN, UndoN;
    friend bool operator==(const Counts&, const Counts&) = default;
};

Counts CountsOf(const TJGdata& JG, const HatchUndo& u) {
    return {JG.EntN, JG.EntLineN, u.AddLineN, u.UndoN};
}

void PrintTo(const Counts& c, std::ostream* os) {
    *os << "EntN " << c.EntN << ", EntLineN " << c.EntLineN << ", AddLineN " << c.AddLineN
        << ", UndoN " << c.UndoN;
}

constexpr int kUndo = -1, kRedo = -2;

// One step: a hatch of `lines` lines (or kUndo, kRedo), and the counters afterwards.
struct Step {
    int lines;
    bool removed;   // for an undo or redo: whether it took or put back an entry
    Counts after;
};

struct UndoCase {
    const char* name;
    int userLines;   // lines in the drawing before the tool added any
    std::vector<Step> steps;
};

const UndoCase kUndoCases[] = {
    {"UndoRemovesNewestHatchFirst",
     2,
     {{3, false, {5, 5, 3, 1}},
      {4, false, {9, 9, 7, 2}},
      {-1, true, {5, 5, 3, 1}},
      {-1, true, {2, 2, 0, 0}},
      {-1, false, {2, 2, 0, 0}}}},
    // An empty hatch leaves an empty entry: the first undo takes it back without visible
    // change, the second removes the earlier hatch.
    {"EmptyEntryAfterAHatch",
     0,
     {{3, false, {3, 3, 3, 1}},
      {0, false, {3, 3, 3, 2}},
      {-1, true, {3, 3, 3, 1}},
      {-1, true, {0, 0, 0, 0}}}},
    // Before the tool has added any line, an undo does nothing and the empty entry stays.
    {"EmptyEntryFirst", 1, {{0, false, {1, 1, 0, 1}}, {-1, false, {1, 1, 0, 1}}}},
    {"NothingRecorded", 1, {{-1, false, {1, 1, 0, 0}}}},
    // A hatch after an undo reuses the freed entry.
    {"HatchAfterUndo",
     0,
     {{2, false, {2, 2, 2, 1}},
      {-1, true, {0, 0, 0, 0}},
      {5, false, {5, 5, 5, 1}},
      {-1, true, {0, 0, 0, 0}}}},
    {"RedoPutsBackTheNewestUndoneFirst",
     1,
     {{3, false, {4, 4, 3, 1}},
      {2, false, {6, 6, 5, 2}},
      {kUndo, true, {4, 4, 3, 1}},
      {kUndo, true, {1, 1, 0, 0}},
      {kRedo, true, {4, 4, 3, 1}},
      {kRedo, true, {6, 6, 5, 2}},
      {kRedo, false, {6, 6, 5, 2}},
      {kUndo, true, {4, 4, 3, 1}}}},
    {"NewHatchEndsTheRedo",
     0,
     {{3, false, {3, 3, 3, 1}},
      {kUndo, true, {0, 0, 0, 0}},
      {2, false, {2, 2, 2, 1}},
      {kRedo, false, {2, 2, 2, 1}}}},
    {"RedoOfAnEmptyEntry",
     0,
     {{2, false, {2, 2, 2, 1}},
      {0, false, {2, 2, 2, 2}},
      {kUndo, true, {2, 2, 2, 1}},
      {kUndo, true, {0, 0, 0, 0}},
      {kRedo, true, {2, 2, 2, 1}},
      {kRedo, true, {2, 2, 2, 2}}}},
    {"NothingToRedo", 1, {{kRedo, false, {1, 1, 0, 0}}}},
};

class Undo : public ::testing::TestWithParam<UndoCase> {};

TEST_P(Undo, Counters) {
    const UndoCase& c = GetParam();
    TJGdata JG;
    for (int i = 0; i < c.userLines; ++i) JG.A_Line(0, 0, 1, i + 1);
    HatchUndo u;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        if (s.lines >= 0) {
            EXPECT_EQ(AddHatchLines(JG, Segments(s.lines), u), (TUndoField{s.lines, 0, 0}));
        } else if (s.lines == kUndo) {
            EXPECT_EQ(UndoHatch(JG, u), s.removed) << "step " << i;
        } else {
            EXPECT_EQ(RedoHatch(JG, u), s.removed) << "step " << i;
        }
        EXPECT_EQ(CountsOf(JG, u), s.after) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Undo, ::testing::ValuesIn(kUndoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UndoHatch, RemovesTheNewestEntriesOfTheOrderList) {
    TJGdata JG;
    JG.A_Line(0, 0, 5, 5);
    HatchUndo u;
    AddHatchLines(JG, Segments(3), u);
    ASSERT_TRUE(UndoHatch(JG, u));
    // The next entity takes the freed slots: the order list names it, not a removed line.
    JG.A_Line(1, 1, 2, 2);
    ASSERT_EQ(JG.EntN, 2);
    EXPECT_EQ(JG.EntNo[1].no, 1);
    EXPECT_EQ(JG.EntLine[1].x2, 2);
}

TEST(RedoHatch, BringsBackTheSameLinesInTheSameOrder) {
    TJGdata JG;
    JG.A_Line(0, 0, 5, 5);
    HatchUndo u;
    AddHatchLines(JG, Segments(2), u);
    AddHatchLines(JG, Segments(3), u);
    const std::vector<TJwwEntLine> lines(JG.EntLine.v.begin(), JG.EntLine.v.begin() + 6);
    const std::vector<TJwwEntNo> order(JG.EntNo.v.begin(), JG.EntNo.v.begin() + 6);
    ASSERT_TRUE(UndoHatch(JG, u));
    ASSERT_TRUE(UndoHatch(JG, u));
    ASSERT_TRUE(RedoHatch(JG, u));
    ASSERT_TRUE(RedoHatch(JG, u));
    ASSERT_EQ(JG.EntN, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(JG.EntNo[i].no, order[size_t(i)].no);
        EXPECT_EQ(JG.EntLine[i].y1, lines[size_t(i)].y1);
        EXPECT_EQ(JG.EntLine[i].x2, lines[size_t(i)].x2);
    }
}

TEST(AddHatchLines, CountsOnlyLinesTheDrawingTook) {
    TJGdata JG;
    HatchUndo u;
    // A span shorter than 1e-10 in both coordinates (after the scale) is no line.
    const std::vector<HatchSegment> lines = {{0, 0, 1, 0}, {3, 3, 3 + 1e-11, 3}, {0, 1, 1, 1}};
    EXPECT_EQ(AddHatchLines(JG, lines, u), (TUndoField{2, 0, 0}));
    EXPECT_EQ(u.AddLineN, 2);
    ASSERT_TRUE(UndoHatch(JG, u));
    EXPECT_EQ(JG.EntLineN, 0);
    EXPECT_EQ(JG.EntN, 0);
}

// --- entries with solids and labels -----------------------------------------------------

FillSolid Solid(std::initializer_list<GeoPoint> p) {
    FillSolid s;
    s.n = int(p.size());
    std::copy(p.begin(), p.end(), s.p);
    return s;
}
FillSolid Tri(double x) { return Solid({{x, 0}, {x + 5, 0}, {x, 5}}); }
FillSolid Quad(double x) { return Solid({{x, 0}, {x + 5, 0}, {x + 5, 5}, {x, 5}}); }
// Opposite corners one point: no solid at all.
FillSolid Flat(double x) { return Solid({{x, 0}, {x + 5, 0}, {x, 0}, {x, 5}}); }
// The first two corners one point: a 3-point solid.
FillSolid Pinched(double x) { return Solid({{x, 0}, {x, 0}, {x + 5, 0}, {x, 5}}); }

HatchLabel Label(double x, std::u16string text) { return {{x, 2}, 4, 0, std::move(text)}; }

struct Addition {
    int lines;
    std::vector<FillSolid> solids;
    std::vector<HatchLabel> labels;
    TSolidColor colour;
    TUndoField added;   // what the drawing takes of it
};

const Addition kAdditions[] = {
    {2,
     {Tri(0), Quad(10), Flat(20), Pinched(30)},
     {Label(0, u"12.50")},
     TSolidColor::OfPen(3),
     {2, 0, 0, 2, 1, 1}},
    {0,
     {Quad(40)},
     {Label(40, u"8.00"), Label(40, u" \u3000")},
     TSolidColor::OfRgb(0x00FF00),
     {0, 0, 0, 0, 1, 1}},
    {0, {Flat(50)}, {Label(50, u" ")}, TSolidColor::OfPen(2), {0, 0, 0, 0, 0, 0}},
    {3, {}, {}, TSolidColor::OfPen(2), {3, 0, 0, 0, 0, 0}},
};

template <class T>
std::vector<T> Valid(const EntTable<T>& t, int32_t n) {
    return std::vector<T>(t.v.begin(), t.v.begin() + n);
}

// The entities as the drawing's counts show them.
struct Tables {
    std::vector<TJwwEntNo> order;
    std::vector<TJwwEntLine> lines;
    std::vector<TJwwEntSld3> sld3;
    std::vector<TJwwEntSld4> sld4;
    std::vector<TJwwEntText> texts;
    friend bool operator==(const Tables&, const Tables&) = default;
};

Tables TablesOf(const TJGdata& JG) {
    return {Valid(JG.EntNo, JG.EntN), Valid(JG.EntLine, JG.EntLineN),
            Valid(JG.EntSld3, JG.EntSld3N), Valid(JG.EntSld4, JG.EntSld4N),
            Valid(JG.EntText, JG.EntTextN)};
}

void PrintTo(const Tables& t, std::ostream* os) {
    *os << t.order.size() << " entities: " << t.lines.size() << " lines, " << t.sld3.size() << " + "
        << t.sld4.size() << " solids, " << t.texts.size() << " texts";
}

// One step: an addition of kAdditions (or kUndo, kRedo), whether an undo or redo moved an
// entry, and the step after which the tables were the same (0: before any; -1: new tables).
struct MixedStep {
    int op;
    bool moved;
    int sameAs;
};

struct MixedCase {
    const char* name;
    std::vector<MixedStep> steps;
};

const MixedCase kMixedCases[] = {
    {"FillUndoneAndRedone",
     {{0, false, -1},
      {kUndo, true, 0},
      {kRedo, true, 1},
      {kUndo, true, 0},
      {kUndo, false, 0},
      {kRedo, true, 1}}},
    // Solids and a label without lines are an entry too.
    {"FillWithoutLines", {{1, false, -1}, {kUndo, true, 0}, {kRedo, true, 1}}},
    {"HatchThenFillNewestFirst",
     {{3, false, -1},
      {0, false, -1},
      {kUndo, true, 1},
      {kUndo, true, 0},
      {kRedo, true, 1},
      {kRedo, true, 2}}},
    {"FillAfterUndoTakesTheFreedSlots",
     {{0, false, -1}, {kUndo, true, 0}, {1, false, -1}, {kRedo, false, 3}, {kUndo, true, 0}}},
    // A fill of which the drawing keeps nothing leaves an empty entry; before anything was
    // added an undo does nothing.
    {"NothingKeptIsAnEmptyEntry", {{2, false, 0}, {kUndo, false, 0}}},
    {"EmptyEntryAfterAFill",
     {{1, false, -1}, {2, false, 1}, {kUndo, true, 1}, {kUndo, true, 0}, {kRedo, true, 1}}},
};

// A drawing read from a file with a line, solids of both kinds and a text.
void ReadSome(TJGdata& JG) {
    JG.ParseText(u"0 0 1 1\nsl 0 0 1 0 0 1\nsl 0 0 1 0 1 1 0 1\nch 0 0 1 0 \"X\n");
}

TUndoField Add(TJGdata& JG, const Addition& a, HatchUndo& u) {
    const std::vector<HatchSegment> lines = Segments(a.lines);
    return AddHatchEntities(JG, lines, a.solids, a.colour, a.labels, u);
}

class MixedUndo : public ::testing::TestWithParam<MixedCase> {};

TEST_P(MixedUndo, RestoresTheExactTables) {
    TJGdata JG;
    ReadSome(JG);
    const TJGdata& j = JG;
    const int32_t lines0 = j.EntLineN, sld30 = j.EntSld3N, sld40 = j.EntSld4N, texts0 = j.EntTextN;
    HatchUndo u;
    std::vector<Tables> after{TablesOf(JG)};
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const MixedStep& s = GetParam().steps[i];
        if (s.op >= 0)
            EXPECT_EQ(Add(JG, kAdditions[s.op], u), kAdditions[s.op].added);
        else
            EXPECT_EQ(s.op == kUndo ? UndoHatch(JG, u) : RedoHatch(JG, u), s.moved);
        after.push_back(TablesOf(JG));
        if (s.sameAs >= 0)
            EXPECT_EQ(after.back(), after[size_t(s.sameAs)]);
        else
            for (size_t k = 0; k + 1 < after.size(); ++k) EXPECT_NE(after.back(), after[k]) << k;
        EXPECT_EQ(u.AddLineN, JG.EntLineN - lines0);
        EXPECT_EQ(u.AddSld3N, JG.EntSld3N - sld30);
        EXPECT_EQ(u.AddSld4N, JG.EntSld4N - sld40);
        EXPECT_EQ(u.AddTextN, JG.EntTextN - texts0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MixedUndo, ::testing::ValuesIn(kMixedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The newest entry's entities are the newest of their tables and of the order list, in the
// order lines, solids, labels.
TEST(AddHatchEntities, AppendsLinesSolidsThenLabels) {
    TJGdata JG;
    ReadSome(JG);
    const int32_t first = JG.EntN;
    HatchUndo u;
    Add(JG, kAdditions[0], u);
    std::vector<int32_t> kinds;
    for (int32_t i = first; i < JG.EntN; ++i) kinds.push_back(JG.EntNo[size_t(i)].yn);
    EXPECT_EQ(kinds,
              (std::vector<int32_t>{kEntLine, kEntLine, kEntSld3, kEntSld4, kEntSld3, kEntText}));
    EXPECT_EQ(JG.EntSld3[size_t(JG.EntSld3N - 1)].x1, 30) << "the pinched one, last";
    EXPECT_EQ(JG.EntText[size_t(JG.EntTextN - 1)].st, u"12.50");
}

// Undone, a fill leaves the file as it was; redone, as with the fill.
TEST(AddHatchEntities, UndoneFillWritesTheDrawingAsBefore) {
    TJGdata JG;
    ReadSome(JG);
    HatchUndo u;
    const std::string before = InterchangeText(JG);
    Add(JG, kAdditions[1], u);
    Add(JG, kAdditions[0], u);
    const std::string filled = InterchangeText(JG);
    ASSERT_NE(filled, before);
    ASSERT_TRUE(UndoHatch(JG, u));
    ASSERT_TRUE(UndoHatch(JG, u));
    EXPECT_EQ(InterchangeText(JG), before);
    ASSERT_TRUE(RedoHatch(JG, u));
    ASSERT_TRUE(RedoHatch(JG, u));
    EXPECT_EQ(InterchangeText(JG), filled);
}

}   // namespace

namespace {

// Hatches that take older lines out (the file's hatch lines and the tool's own), mixed with
// plain ones, undos and redos: every undo gives back the drawing before its hatch byte for
// byte, every redo the one after, and the tool's own lines keep their count and place.
TEST(HatchUndo, ReplacingHatchesUndoAndRedoExactly) {
    std::mt19937 rng(2502);
    for (int round = 0; round < 40; ++round) {
        TJGdata JG;
        std::u16string text = u"lg0\nly0\n";
        for (int i = 0; i < 12; ++i) {
            if (i % 3 == 0) text += u"z1\n";   // every third one a hatch line of the file
            text += u"0 " + std::u16string(1, char16_t(u'0' + i % 10)) + u" 50 7\n";
        }
        JG.ParseText(text);
        HatchUndo undo;
        undo.OwnLinesFrom = JG.EntLineN;
        JG.A_Attr(1);
        std::vector<std::string> states{InterchangeText(JG)};   // after 0, 1, ... entries
        size_t at = 0;
        for (int step = 0; step < 30; ++step) {
            const int what = int(rng() % 4);
            if (what == 0 && undo.UndoN > 0) {
                ASSERT_TRUE(UndoHatch(JG, undo));
                --at;
            } else if (what == 1 && undo.RedoN > 0) {
                ASSERT_TRUE(RedoHatch(JG, undo));
                ++at;
            } else {
                std::vector<int32_t> remove;
                for (int32_t i = 0; i < JG.EntLineN; ++i)
                    if (rng() % 3 == 0) remove.push_back(i);
                const int n = 1 + int(rng() % 5);
                std::vector<HatchSegment> lines;
                for (int k = 0; k < n; ++k)
                    lines.push_back({double(step), double(k), double(step) + 10, double(k) + 1});
                const int32_t own = undo.AddLineN;
                int32_t ownRemoved = 0;
                for (int32_t i : remove) ownRemoved += i >= undo.OwnLinesFrom ? 1 : 0;
                ReplaceHatchEntities(JG, remove, lines, {}, {}, {}, undo);
                EXPECT_EQ(undo.AddLineN, own - ownRemoved + n);
                states.resize(++at);
                states.push_back(InterchangeText(JG));
            }
            ASSERT_EQ(InterchangeText(JG), states[at]) << "round " << round << " step " << step;
            // The tool's own lines are the last AddLineN of the table.
            EXPECT_EQ(undo.OwnLinesFrom + undo.AddLineN, JG.EntLineN);
            // The order list names every line once.
            std::vector<int> named(size_t(JG.EntLineN), 0);
            for (int32_t k = 0; k < JG.EntN; ++k)
                if (JG.EntNo[size_t(k)].yn == kEntLine) ++named[size_t(JG.EntNo[size_t(k)].no)];
            EXPECT_EQ(std::count(named.begin(), named.end(), 1), JG.EntLineN);
        }
        while (undo.UndoN > 0) ASSERT_TRUE(UndoHatch(JG, undo));
        EXPECT_EQ(InterchangeText(JG), states[0]);
    }
}

}   // namespace
