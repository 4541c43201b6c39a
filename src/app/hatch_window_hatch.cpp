// TForm1's hatch: a click runs the hatch on the print raster and adds its lines with their
// undo entry; Delete and redo take them back and return them; the live preview tints the
// region a click would hatch.
#include "app/hatch_window.h"

#include <algorithm>
#include <cmath>

#include "hatch/hatch_area.h"
#include "hatch/hatch_run.h"
#include "util/scope_exit.h"
#include "util/text_number.h"

namespace {

constexpr char16_t kMsgErode[] = u"ハッチを行う箇所をスキャン中です（[Esc]:中断）";
constexpr char16_t kMsgTrace[] = u"エッジをスキャン中です（[Esc]:中断）";
constexpr char16_t kMsgEdges[] = u"エッジ処理中です";
constexpr char16_t kMsgHatch[] = u"ハッチ処理中です（[Esc]:中断）";
constexpr char16_t kMsgInterrupted[] = u"中断しました：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgOnLine[] = u"線の上です：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgTooSmall[] =
    u"ハッチ線がありません（領域が間隔より狭い）：ハッチを行う箇所をクリックして下さい。";

// "12.34": square metres to the hundredth.
std::u16string AreaText(double m2) {
    const long long c = std::llround(m2 * 100);
    std::string s =
        std::to_string(c / 100) + "." + std::to_string(c % 100 / 10) + std::to_string(c % 10);
    return std::u16string(s.begin(), s.end());
}

// The status after a hatch that made lines: done, the area, and a warning when the view's
// edge bounded the region.
std::u16string DoneText(double m2, bool cut) {
    const std::u16string area = u"（面積 " + AreaText(m2) + u"㎡）";
    if (cut)
        return u"完了しました" + area + u"：画面の端で切れています。開いた領域かもしれません。";
    return u"完了しました" + area + u"：ハッチを行う箇所をクリックして下さい。";
}

// The status text while a stage runs; none for the fill, which is too quick to show.
const char16_t* StageText(HatchStage s) {
    switch (s) {
        case HatchStage::Erode:
            return kMsgErode;
        case HatchStage::Trace:
            return kMsgTrace;
        case HatchStage::Edges:
            return kMsgEdges;
        case HatchStage::Lines:
            return kMsgHatch;
        default:
            return nullptr;
    }
}

// Gaps up to this width are looked for when a region leaks; a wider one means the click was
// outside.
constexpr double kMaxLeakMm = 5;

}   // namespace

// --- print raster and live preview ----------------------------------------------------------

void TForm1::InvalidatePrintRaster() { printValid_ = false; }

const Canvas& TForm1::PrintRaster() {
    int w = 0, h = 0;
    host_.GetPaintBoxSize(w, h);
    if (printValid_ && printRaster_.Width() == w && printRaster_.Height() == h) return printRaster_;
    const bool rb = DrawRB1;
    g_.GraAtt.SetPrintMode(true, 0, 0, 0);
    RedrawInto(printRaster_);   // off screen: the user never sees the print-mode picture
    g_.GraAtt.SetPrintMode(false, 0, 0, 0);
    DrawRB1 = rb;
    const double gap = GapPixels(hat_gap, g_.VScale);
    if (gap > 0) DrawGapLines(printRaster_, FindGapLines(printRaster_, gap), gap);
    printValid_ = true;
    ++printRenders_;
    return printRaster_;
}

const Canvas& TForm1::HoverRaster(bool islands) {
    const Canvas& print = PrintRaster();
    if (!islands) return print;
    if (islandRasterOf_ != printRenders_) {
        HoverIslandRaster(print, Entities(), g_, islandRaster_);
        islandRasterOf_ = printRenders_;
    }
    return islandRaster_;
}

void TForm1::ClearHover() {
    if (RepBmp) RestoreSpans(paintBox_, *RepBmp, hover_.spans);
    hover_ = HoverRegion{};
    if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
    if (hoverStatus_) ShowStatus(status_);
}

void TForm1::ShowHover(int x, int y) {
    // Without a drawing a click hatches nothing, so nothing is tinted either.
    if (!JG || !FirstDrawFlag || !RepBmp || !hat_preview || !HasDrawing()) return;
    if (!host_.GetChecked(Ctl::CheckBox7)) return;
    const bool islands = host_.GetChecked(Ctl::CheckBox6);
    const Canvas& print = HoverRaster(islands);
    if (paintBox_.Width() != print.Width() || paintBox_.Height() != print.Height()) return;
    // Still inside the tinted region: nothing changes.
    for (const PixelSpan& sp : hover_.spans)
        if (sp.y == y && x >= sp.x0 && x < sp.x1) return;
    HoverRegion r = FindHoverAt(print, islands ? &Entities() : nullptr, g_, x, y);
    if (r.Empty() && hover_.Empty()) return;
    RestoreSpans(paintBox_, *RepBmp, hover_.spans);
    const std::u16string status = TintHover(paintBox_, r);
    if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
    hover_ = std::move(r);
    if (!status.empty()) {
        const std::u16string keep = status_;
        host_.SetText(Ctl::LabelM, status);
        hoverStatus_ = true;
        status_ = keep;
    } else if (hoverStatus_) {
        ShowStatus(status_);
    }
    host_.PresentPaintBox();
}

// --- hatch ----------------------------------------------------------------------------------

void TForm1::RunHatch(int x, int y) {
    ClearHover();
    leakMarks_.clear();
    ReadGap();
    PrintRaster();   // the hatch works on it in place: a copy would be a whole frame more
    // A hatch that fails half-way leaves part of its fill there too.
    const ScopeExit spent{[this] { InvalidatePrintRaster(); }};
    const HatchResult r = HatchRegion(x, y);
    g_.GraAtt.DisplayHatch = true;
    Redraw();
    if (host_.GetChecked(Ctl::CheckBox3)) {
        host_.SetChecked(Ctl::CheckBox3, false);
        CheckBox3Click();
    }
    if (host_.GetChecked(Ctl::CheckBox4)) {
        host_.SetChecked(Ctl::CheckBox4, false);
        CheckBox4Click();
    }
    if (r.leaks && !r.Interrupted() && !r.spans.empty()) {
        ShowStatus(LeakStatus(r.leakWidth));
        leakMarks_ = r.leakGaps;
        if (!leakMarks_.empty()) {
            DrawLeakMarks(paintBox_, leakMarks_);
            host_.PresentPaintBox();
        }
    }
}

HatchResult TForm1::HatchRegion(int x, int y) {
    const bool snap = host_.GetChecked(Ctl::CheckBox5);
    const bool islands = host_.GetChecked(Ctl::CheckBox6);
    HatchRequest req{.view = g_,
                     .x = x,
                     .y = y,
                     .toDrawing = HatchToDrawingScale(*JG),
                     .gap = hat_gap,
                     .gapsClosed = true,   // the cached print raster has them closed
                     .leakSearch = kMaxLeakMm,
                     .esc = [this] { return PollEsc(); },
                     .progress =
                         [this](HatchStage s) {
                             if (const char16_t* text = StageText(s)) ShowStatus(text);
                         }};
    const struct {
        Ctl spacing, angle;
        bool on;
    } families[] = {
        {Ctl::Edit1, Ctl::ComboBox4, true},
        {Ctl::Edit2, Ctl::ComboBox5, host_.GetChecked(Ctl::CheckBox2)},
    };
    for (const auto& fam : families) {
        if (!fam.on) continue;
        const HatchFamilyParams p =
            ReadHatchFamily(host_.GetText(fam.spacing), host_.GetText(fam.angle));
        if (p.spacingReset) host_.SetText(fam.spacing, u"1.0");
        req.families.push_back({p.d, p.a});
    }
    req.entities = &Entities();   // the area needs it whatever the boxes say
    req.snap = snap;
    req.textIslands = islands;

    HatchResult r = HatchAt(printRaster_, req);
    InvalidatePrintRaster();   // it holds the fill now
    if (r.Interrupted()) {
        // The press is used up: it must not also remove the previous hatch.
        EndProcessing();
        ShowStatus(kMsgInterrupted);
        return r;
    }
    // A click that makes no line says why and records no undo entry, so that Delete always
    // takes away something the user sees.
    LastArea = -1;
    LastCutAtEdge = false;
    if (!r.filled) {
        ShowStatus(kMsgOnLine);
        return r;
    }
    if (!r.refused.empty()) {   // nothing added, so nothing for Delete to take back
        ShowStatus(r.refused);
        return r;
    }
    if (r.spans.empty()) {
        ShowStatus(kMsgTooSmall);
        return r;
    }
    const int32_t before = JG->EntLineN;
    AddHatchLines(*JG, r.spans, Undo);
    LinesChangedFrom(before);
    host_.SetText(Ctl::LabelN, CountersText());
    LastArea = AreaInSquareMetres(r.region.area, req.toDrawing, JG->LGrpScale[JG->CurLGrp & 15]);
    LastCutAtEdge = r.region.cutAtEdge;
    ShowStatus(DoneText(LastArea, LastCutAtEdge));
    return r;
}

const EntityIndex& TForm1::Entities() {
    const double toDrawing = HatchToDrawingScale(*JG);
    const IndexKey key{drawingVersion_, g_.GraAtt.DisplayHatch, g_.GraAtt.DisplayHasen, toDrawing};
    if (!(key == indexKey_)) {
        entities_.Build(*JG, g_.GraAtt, toDrawing);
        indexKey_ = key;
    } else if (linesChangedFrom_ != INT32_MAX) {
        entities_.SyncLines(*JG, g_.GraAtt, linesChangedFrom_);
    }
    linesChangedFrom_ = INT32_MAX;
    return entities_;
}

void TForm1::LinesChangedFrom(int32_t before) {
    linesChangedFrom_ = std::min({linesChangedFrom_, before, JG->EntLineN});
}

// --- undo -----------------------------------------------------------------------------------

void TForm1::UndoHatch() {
    if (JG && ::UndoHatch(*JG, Undo)) {
        LinesChangedFrom(JG->EntLineN);
        Redraw();
    }
    host_.SetText(Ctl::LabelN, CountersText());
}

void TForm1::RedoHatch() {
    const int32_t before = JG ? JG->EntLineN : 0;
    if (JG && ::RedoHatch(*JG, Undo)) {
        LinesChangedFrom(before);
        Redraw();
    }
    host_.SetText(Ctl::LabelN, CountersText());
}
