// What the status line says after the user's actions: undo and redo name what they took away
// and put back, a value that cannot be used is named with what was used instead, and a
// spacing too small for the region comes with the least spacing that works.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/form_fixture.h"
#include "app/status_texts.h"
#include "hatch/hatch_run.h"
#include "util/text_number.h"
#include "util/text_unit.h"

namespace {

std::u16string Status(const HeadlessHost& h) { return h.text.at(Ctl::LabelM); }

bool Has(const std::u16string& s, std::u16string_view part) {
    return s.find(part) != std::u16string::npos;
}

// Through a run of hatches, fills with a label, undos and redos by every key, the status
// always names the entry the key took or gave back, counted from the drawing itself, and
// never the area of a hatch that is gone.
TEST_F(FormTest, UndoAndRedoSayWhatTheyTookAndGaveBack) {
    Start();
    Click(512, 384);   // a hatch
    const int32_t hatchLines = form->JG->EntLineN - 4;
    ASSERT_GT(hatchLines, 0);
    host.SetItemIndex(Ctl::ComboBox6, 1);
    form->ComboBox6Change();
    host.checked[Ctl::CheckBox8] = true;
    Click(200, 384);   // a fill with its area label, left of the column
    const int32_t solids = form->JG->EntSld3N + form->JG->EntSld4N;
    ASSERT_GT(solids, 0);
    ASSERT_EQ(form->JG->EntTextN, 1);

    const std::u16string fill = u"ソリッド " + IntToText(solids) + u"・文字 1";
    const std::u16string hatch = u"線 " + IntToText(hatchLines);
    const struct {
        const char* what;
        int key;
        bool shift, ctrl;
        std::u16string says;
    } steps[] = {
        {"Ctrl+Z takes the fill", kKeyZ, false, true, u"元に戻しました：" + fill + u" を削除"},
        {"Delete takes the hatch", kKeyDelete, false, false,
         u"元に戻しました：" + hatch + u" を削除"},
        {"Esc with nothing left", kKeyEscape, false, false, status::kNothingToUndo},
        {"Ctrl+Y gives the hatch", kKeyY, false, true, u"やり直しました：" + hatch + u" を復元"},
        {"Shift+Delete gives the fill", kKeyDelete, true, false,
         u"やり直しました：" + fill + u" を復元"},
        {"Ctrl+Y with nothing left", kKeyY, false, true, status::kNothingToRedo},
        {"Esc takes the fill", kKeyEscape, false, false, u"元に戻しました：" + fill + u" を削除"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(Key(s.key, s.shift, s.ctrl), 0) << "the key is used";
        EXPECT_EQ(Status(host).substr(0, s.says.size()), s.says) << Utf16ToUtf8(Status(host));
        EXPECT_FALSE(Has(Status(host), u"面積"));
        EXPECT_EQ(host.text[Ctl::LabelN], form->CountersText());
    }
    EXPECT_LT(form->LastArea, 0) << "the last hatch's area went with it";
    EXPECT_EQ(Key('Z'), 'Z') << "Z without Ctrl is no key of the window";
}

// Each value that cannot be used is named as typed, its box shows what was used instead,
// and the hatch is made with that.
TEST_F(FormTest, ValuesThatCannotBeUsedAreNamedWithWhatWasUsed) {
    const struct {
        Ctl box;
        std::u16string typed, shown, says;
    } cases[] = {
        {Ctl::Edit1, u"0", u"1.0", u"間隔「0」は使えないため 1.0 mm にしました（0 より大きい数）"},
        {Ctl::Edit1, u"-1", u"1.0", u"間隔「-1」は使えないため 1.0 mm にしました"},
        {Ctl::Edit1, u"abc", u"1.0", u"間隔「abc」は使えないため 1.0 mm"},
        {Ctl::Edit1, u"", u"1.0", u"間隔（空欄）は使えないため 1.0 mm"},
        {Ctl::ComboBox4, u"1e308", u"0", u"角度「1e308」は使えないため 0° にしました（-360～360）"},
        {Ctl::ComboBox4, u"abc", u"0", u"角度「abc」は使えないため 0°"},
        {Ctl::Edit3, u"abc", u"0", u"隙間「abc」は使えないため 0 mm のままです（0～10 mm）"},
        {Ctl::Edit3, u"11", u"0", u"隙間「11」は使えないため 0 mm のままです"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        host = HeadlessHost{1024, 768};
        Start();
        host.text[c.box] = c.typed;
        Click(512, 384);
        ASSERT_EQ(form->Undo.UndoN, 1) << "the hatch is made with the value used instead";
        EXPECT_EQ(host.text[c.box], c.shown);
        const std::u16string s = Status(host);
        EXPECT_EQ(s.substr(0, 7), u"完了しました（") << Utf16ToUtf8(s);
        EXPECT_TRUE(Has(s, c.says)) << Utf16ToUtf8(s);
        // Typed again and clicked again, the box's value is used without a word.
        Click(512, 392);
        EXPECT_FALSE(Has(Status(host), u"使えない")) << Utf16ToUtf8(Status(host));
    }
}

// A gap typed into its box is refused at once, and the status clears once it is usable.
TEST_F(FormTest, ARefusedGapIsNamedWhileTypedAndClearedWhenCorrected) {
    Start();
    host.text[Ctl::Edit3] = u"2";
    form->Edit3Change();
    EXPECT_EQ(form->hat_gap, 2);
    host.text[Ctl::Edit3] = u"2x";
    form->Edit3Change();
    EXPECT_EQ(Status(host), status::GapRefused(u"2x", 2));
    EXPECT_EQ(form->hat_gap, 2) << "the tolerance stays as it was";
    host.text[Ctl::Edit3] = u"3";
    form->Edit3Change();
    EXPECT_EQ(form->hat_gap, 3);
    EXPECT_EQ(Status(host), status::kReady);
}

// The least spacing the status offers is enough: typed in it hatches (after at most one
// more round, when the spans' bound comes after the lines'), and a third less is refused.
TEST_F(FormTest, TooDenseSaysTheLeastSpacingThatHatches) {
    for (const bool cross : {false, true}) {
        SCOPED_TRACE(cross ? "cross hatch" : "one family");
        host = HeadlessHost{1024, 768};
        Start();
        host.checked[Ctl::CheckBox2] = cross;
        host.text[Ctl::Edit2] = u"0.000001";
        host.text[Ctl::ComboBox5] = u"90";
        host.text[Ctl::Edit1] = u"0.000001";
        double bound = 0;
        for (int round = 0; round < 3 && form->Undo.UndoN == 0; ++round) {
            Click(512, 384);
            if (form->Undo.UndoN > 0) break;
            const std::u16string s = Status(host);
            const std::u16string head = u"間隔が小さすぎます（";
            ASSERT_EQ(s.substr(0, head.size()), head) << Utf16ToUtf8(s);
            const std::u16string number =
                s.substr(head.size(), s.find(u" mm 以上）") - head.size());
            ASSERT_TRUE(ReadFloat(number, bound)) << Utf16ToUtf8(s);
            EXPECT_EQ(form->Undo.UndoN, 0) << "nothing added";
            host.text[Ctl::Edit1] = host.text[Ctl::Edit2] = number;
        }
        ASSERT_EQ(form->Undo.UndoN, 1) << "the spacing offered hatches";
        EXPECT_LE(form->Undo.AddLineN, int32_t(kMaxHatchSpans));
        Key(kKeyDelete);
        host.text[Ctl::Edit1] = host.text[Ctl::Edit2] = FloatToText(bound / 1.5);
        Click(512, 384);
        EXPECT_EQ(form->Undo.UndoN, 0) << "a third less is too small";
    }
}

}   // namespace
