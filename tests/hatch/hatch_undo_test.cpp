// The undo and redo bookkeeping of hatches on the drawing's counters.
#include "hatch/hatch_undo.h"

#include <gtest/gtest.h>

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

}   // namespace
