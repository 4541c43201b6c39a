/*
 * Turns results, counts and typed values into finished one-line Japanese status messages. The
 * helpers at the top format numbers and typed text, the builders below wrap them in fixed phrases,
 * and Notes shortens several messages to one that Done can take as its note. Nothing here keeps
 * state, so calls may come in any order. StatusSamples gathers the fixed messages and the
 * builders' results for very long or large input in one list.
 */
#include "app/status_texts.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "hatch/hatch_preview.h"
#include "hatch/hatch_run.h"
#include "hatch/region_finder.h"
#include "util/text_number.h"

namespace status {

namespace {

constexpr char16_t kNext[] = u"ハッチを行う箇所をクリックして下さい。";
// A typed value is shown up to the boxes' own length; more would push the rest off the line.
constexpr size_t kShownChars = 12;

// Each char is widened by its value, which is right for 7-bit text only; UpText passes digits and
// a point.
std::u16string Ascii(const char* s) {
    return std::u16string(s, s + std::char_traits<char>::length(s));
}

// A bound rounded up to two significant digits, so that typing it in is enough.
std::u16string UpText(double v) {
    // Written as !(v > 0) so that NaN is caught too; the logarithm below needs a positive, finite
    // value.
    if (!(v > 0) || !std::isfinite(v)) return u"?";
    // The power of ten of the second significant digit: 0.0123 gives -3, and m becomes 13 for a
    // result of 0.013.
    const int e = int(std::floor(std::log10(v))) - 1;
    // The small subtraction keeps a value that already has two digits from going up a step when
    // the division lands just above a whole number.
    double m = std::ceil(v / std::pow(10.0, e) - 1e-9);
    char buf[64];
    if (e >= 0) {
        std::snprintf(buf, sizeof buf, "%.0f", m * std::pow(10.0, e));
    } else {
        std::snprintf(buf, sizeof buf, "%.*f", -e, m * std::pow(10.0, e));
        // Rounding can carry and leave zeros: 0.0999 gives "0.100", cut to "0.1". There is at
        // least one decimal here, so the loop stops at the point at the latest and 9.95 ends as
        // "10", not "1".
        std::string s(buf);
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return Ascii(s.c_str());
    }
    return Ascii(buf);
}

std::u16string Typed(std::u16string_view typed) {
    if (typed.empty()) return u"（空欄）";
    std::u16string s = u"「";
    if (typed.size() > kShownChars) {
        s += typed.substr(0, kShownChars);
        s += u"…";
    } else {
        s += typed;
    }
    return s + u"」";
}

// Kinds with no entities are left out, so 12 lines and 1 text give "線 12・文字 1". With nothing to
// count the result is empty, which Undone and Redone test to drop the whole phrase.
std::u16string Counts(const TUndoField& e) {
    std::u16string s;
    auto add = [&](const char16_t* name, int32_t n) {
        if (n <= 0) return;
        if (!s.empty()) s += u"・";
        s += name;
        s += u" ";
        s += IntToText(n);
    };
    add(u"線", e.linen);
    add(u"点", e.tenn);
    add(u"円弧", e.arcn);
    add(u"ソリッド", e.sld3n + e.sld4n);
    add(u"文字", e.textn);
    return s;
}

}   // namespace

std::u16string AreaText(double m2) {
    // Rounding to whole hundredths first lets a carry reach the integer part: 1.996 becomes 200
    // and prints as "2.00". The area must not be negative, since the digits are taken with %.
    const long long c = std::llround(m2 * 100);
    std::string s =
        std::to_string(c / 100) + "." + std::to_string(c % 100 / 10) + std::to_string(c % 10);
    return std::u16string(s.begin(), s.end());
}

// Only one ending fits, so the order of the tests is the priority: a capped region hides a leak,
// and either hides the note.
std::u16string Done(double m2, bool capped, bool leaks, std::u16string_view note) {
    const std::u16string head = u"完了しました（面積 " + AreaText(m2) + u"㎡）：";
    if (capped) return head + u"領域が大きすぎて切れています。";
    if (leaks) return head + u"開いた領域です。";
    if (!note.empty()) return head + std::u16string(note);
    return head + kNext;
}

std::u16string Done(const std::vector<double>& m2, bool capped, bool leaks, std::u16string_view note) {
    double sum = 0;
    for (double a : m2) sum += a;
    std::u16string text = Done(sum, capped, leaks, note);
    // A note on a value replaced matters more than the list, and both would not fit.
    if (m2.size() < 2 || !note.empty()) return text;
    // Three areas at most: ten rooms' list would push the rest of the status off the line.
    constexpr size_t kListed = 3;
    std::u16string list = u"＝";
    for (size_t i = 0; i < m2.size() && i < kListed; ++i) list += (i ? u"＋" : u"") + AreaText(m2[i]);
    if (m2.size() > kListed) list += u"ほか " + IntToText(int32_t(m2.size() - kListed));
    // The first closing bracket is the one after the total, so areas 1, 2 and 3 read "（面積
    // 6.00㎡＝1.00＋2.00＋3.00）". Each area is rounded by itself, so the listed figures may not add up
    // exactly to the total.
    text.insert(text.find(u"）"), list);
    return text;
}

std::u16string Gathered(bool added, size_t regions, double m2) {
    const std::u16string what = u"（" + IntToText(int32_t(regions)) + u" 領域 " + AreaText(m2) + u"㎡）";
    return added ? u"追加しました" + what + u"：クリックでハッチ、[Esc]:取消"
                 : u"外しました" + what + u"：クリックでハッチ";
}

std::u16string Open(double gapMm) { return LeakStatus(gapMm) + u"：再度クリックでハッチします。"; }

std::u16string TooDense(double minSpacingMm) {
    // Without a usable bound the fixed message is shown, so UpText's "?" never reaches this text.
    if (!(minSpacingMm > 0) || !std::isfinite(minSpacingMm)) return std::u16string(kHatchTooDense);
    return u"間隔が小さすぎます（" + UpText(minSpacingMm) + u" mm 以上）：" + kNext;
}

std::u16string Undone(const TUndoField& entry) {
    const std::u16string c = Counts(entry);
    return u"元に戻しました" + (c.empty() ? u"" : u"：" + c + u" を削除") +
           u"（[Ctrl+Y]でやり直し）";
}

std::u16string Redone(const TUndoField& entry) {
    const std::u16string c = Counts(entry);
    return u"やり直しました" + (c.empty() ? u"" : u"：" + c + u" を復元") +
           u"（[Ctrl+Z]で元に戻す）";
}

std::u16string SpacingReplaced(std::u16string_view typed) {
    return u"間隔" + Typed(typed) + u"は使えないため 1.0 mm にしました（0 より大きい数）";
}

std::u16string AngleReplaced(std::u16string_view typed) {
    return u"角度" + Typed(typed) + u"は使えないため 0° にしました（-" +
           FloatToText(kMaxTypedAngle) + u"～" + FloatToText(kMaxTypedAngle) + u"）";
}

// Unlike a bad spacing or angle, a bad gap leaves the earlier value in force, so the caller passes
// that value in.
std::u16string GapRefused(std::u16string_view typed, double keptMm) {
    return u"隙間" + Typed(typed) + u"は使えないため " + FloatToText(keptMm) +
           u" mm のままです（0～" + FloatToText(kMaxGapMm) + u" mm）";
}

// The first note stays whole and the others are only counted: three notes end in "ほか 2 件". No
// notes give an empty string, which Done treats as having none.
std::u16string Notes(const std::vector<std::u16string>& notes) {
    if (notes.empty()) return {};
    std::u16string s = notes.front();
    if (notes.size() > 1) s += u"ほか " + IntToText(int32_t(notes.size() - 1)) + u" 件";
    return s;
}

// The list is kept by hand: a new message or builder is covered only once it is added here.
std::vector<std::u16string> StatusSamples() {
    std::vector<std::u16string> v = {
        kReady,
        kWriting,
        kSaving,
        kNoFile,
        kUnreadable,
        kNoEntities,
        kNotSaved,
        kSaveStopped,
        kErode,
        kTrace,
        kEdges,
        kHatch,
        kInterrupted,
        kOnLine,
        kOutside,
        kOutsideDrawing,
        kFarDrawing,
        kPendingDropped,
        kNoRegionInBand,
        kCapped,
        kTooSmall,
        kPickOrigin,
        kOriginSet,
        kPickAlign,
        kAligned,
        kNoHatchLine,
        kBadScale,
        kNothingToUndo,
        kNothingToRedo,
        std::u16string(kFailed) + u"：" + kNoMemory,
        std::u16string(kHatchTooDense),
        std::u16string(kHatchTooSparse),
    };
    // The widest typed value: twelve full-width characters, and one cut after them.
    const std::u16string wide(kShownChars, u'Ｗ'), wider(kShownChars + 5, u'Ｗ');
    // The largest area: the 2 x 2 m of paper the finder holds, at 1:100000.
    const double area = 4.0e10 - 0.01;
    const TUndoField most{
        .linen = 999999, .tenn = 0, .arcn = 0, .sld3n = 999999, .sld4n = 0, .textn = 9};
    const TUndoField lines{.linen = 999999};
    std::vector<std::u16string> notes = {SpacingReplaced(wide), SpacingReplaced(wider),
                                         SpacingReplaced(u""), AngleReplaced(wider),
                                         GapRefused(wider, kMaxGapMm - 0.123456789)};
    for (const std::u16string& n : std::vector<std::u16string>(notes)) {
        v.push_back(n);
        v.push_back(Done(area, false, false, n));
        v.push_back(Done(area, false, false, Notes({n, n, n, n, n})));
    }
    for (bool capped : {false, true})
        for (bool leaks : {false, true}) {
            v.push_back(Done(area, capped, leaks));
            // Lists three areas and counts the other 996; the next call has a note, so its list is
            // left out.
            v.push_back(Done(std::vector<double>(999, area / 999), capped, leaks));
            v.push_back(Done(std::vector<double>(3, area / 3), capped, leaks, notes.back()));
        }
    for (bool added : {false, true}) v.push_back(Gathered(added, 999, area));
    for (double gap : {-1.0, 0.1, 9999.9}) {
        v.push_back(LeakStatus(gap));
        v.push_back(Open(gap));
    }
    // The first value takes the fixed message, the others print 0.013 and 130000000.
    for (double d : {-1.0, 0.0123456, 123456789.0}) v.push_back(TooDense(d));
    for (const TUndoField& e : {most, lines, TUndoField{}}) {
        v.push_back(Undone(e));
        v.push_back(Redone(e));
    }
    return v;
}

}   // namespace status
