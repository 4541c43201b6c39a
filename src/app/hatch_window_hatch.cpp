// TForm1's hatch: a click runs the hatch on the print raster and adds its lines with their
// undo entry; Delete and redo take them back and return them; the live preview tints the
// region a click would hatch.
#include "app/hatch_window.h"

#include <algorithm>
#include <cmath>

#include "hatch/hatch_area.h"
#include "hatch/hatch_run.h"
#include "hatch/pattern_picture.h"
#include "util/scope_exit.h"
#include "util/text_number.h"

namespace {

constexpr uint32_t kHoverPatternLines = 0x803000;   // dark blue over the tint

constexpr char16_t kMsgErode[] = u"ハッチを行う箇所をスキャン中です（[Esc]:中断）";
constexpr char16_t kMsgTrace[] = u"エッジをスキャン中です（[Esc]:中断）";
constexpr char16_t kMsgEdges[] = u"エッジ処理中です";
constexpr char16_t kMsgHatch[] = u"ハッチ処理中です（[Esc]:中断）";
constexpr char16_t kMsgInterrupted[] = u"中断しました：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgOnLine[] = u"線の上です：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgOutside[] = u"画面の外です：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgCapped[] = u"領域が大きすぎて途中で切れます";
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
std::u16string DoneText(double m2, const HatchResult& r) {
    const std::u16string area = u"（面積 " + AreaText(m2) + u"㎡）";
    if (r.capped) return u"完了しました" + area + u"：領域が大きすぎて切れています。";
    if (r.leaks) return u"完了しました" + area + u"：開いた領域です。";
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

// The status of a click that found an open region: what is wrong and how to hatch it anyway.
std::u16string OpenStatus(double widthMm) {
    return LeakStatus(widthMm) + u"：再度クリックでハッチします。";
}

}   // namespace

// --- region finder and live preview ---------------------------------------------------------

RegionScene TForm1::Scene() {
    const EntityIndex& index = Entities();
    return RegionScene{.jg = JG.get(),
                       .g = &g_,
                       .index = &index,
                       .textIslands = host_.GetChecked(Ctl::CheckBox6),
                       .gap = hat_gap,
                       .version = indexBuilds_};
}

void TForm1::ClearHover() {
    if (RepBmp) {
        RestoreSpans(paintBox_, *RepBmp, hover_.spans);
        RestoreMarks(paintBox_, *RepBmp, hoverMarks_);
    }
    hover_ = HoverRegion{};
    hoverMarks_.clear();
    if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
    if (hoverStatus_) ShowStatus(status_);
}

void TForm1::ShowHover(int x, int y) {
    // Without a drawing a click hatches nothing, so nothing is tinted either.
    if (!JG || !FirstDrawFlag || !RepBmp || !hat_preview || !HasDrawing()) return;
    if (!host_.GetChecked(Ctl::CheckBox7)) return;
    if (paintBox_.Width() != g_.VWidth || paintBox_.Height() != g_.VHeight) return;
    // Still inside the tinted region: nothing changes.
    for (const PixelSpan& sp : hover_.spans)
        if (sp.y == y && x >= sp.x0 && x < sp.x1) return;
    const RasterView view(g_);
    const FoundRegion& f = finder_.Find(Scene(), view.ViewX(x), view.ViewY(y), true);
    HoverRegion r = RegionOnView(f, view);
    if (r.Empty() && hover_.Empty()) return;
    RestoreSpans(paintBox_, *RepBmp, hover_.spans);
    RestoreMarks(paintBox_, *RepBmp, hoverMarks_);
    TintSpans(paintBox_, r.spans, r.leaks ? kLeakTint : kHoverTint);
    // A pattern shows in its own lines over the tint, as long as that stays quick.
    if (!r.leaks && !r.Empty())
        DrawPatternInSpans(paintBox_, r.spans, r.box, view, HoverFamilies(view.ViewX(x), view.ViewY(y)),
                           kHoverPatternLines);
    hoverMarks_ = f.open ? ChordMarks(f.leaks, view, Entities().ToDrawing()) : std::vector<GapLine>{};
    if (!hoverMarks_.empty()) DrawLeakMarks(paintBox_, hoverMarks_);
    if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
    hover_ = std::move(r);
    if (f.open || f.capped) {
        const std::u16string keep = status_;
        host_.SetText(Ctl::LabelM, f.capped ? std::u16string(kMsgCapped) : LeakStatus(f.leakWidth));
        hoverStatus_ = true;
        status_ = keep;
    } else if (hoverStatus_) {
        ShowStatus(status_);
    }
    host_.PresentPaintBox();
}

// --- hatch ----------------------------------------------------------------------------------

void TForm1::DropLeakMarks() {
    if (leakMarks_.empty()) return;
    if (RepBmp) RestoreMarks(paintBox_, *RepBmp, leakMarks_);
    leakMarks_.clear();
    host_.PresentPaintBox();
}

void TForm1::RunHatch(int x, int y) {
    ClearHover();
    DropLeakMarks();
    if (PickClick(x, y)) return;   // 基点 or 揃える took the click
    if (!ReadGap()) return;   // the status says why the tolerance cannot be used
    if (x < 0 || y < 0 || x >= g_.VWidth || y >= g_.VHeight) {
        ShowStatus(kMsgOutside);
        return;
    }
    const RasterView view(g_);
    const double vx = view.ViewX(x), vy = view.ViewY(y);
    // A second click on the spot of an open region hatches it as it is.
    const bool again = openOffer_.on && openOffer_.version == indexBuilds_ &&
                       std::abs(openOffer_.x - x) <= 3 && std::abs(openOffer_.y - y) <= 3;
    openOffer_.on = false;
    const int32_t entries = Undo.UndoN;
    const HatchResult r = HatchRegion(vx, vy, again);
    if (JG && Undo.UndoN != entries) Redraw();   // lines, a fill or a label came
    if (r.leaks && !r.Interrupted() && r.spans.empty() && r.refused.empty()) {
        ShowStatus(OpenStatus(r.leakWidth));
        openOffer_ = {true, x, y, indexBuilds_};
        leakMarks_ = ChordMarks(r.leakChords, view, Entities().ToDrawing());
        if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
        host_.PresentPaintBox();
    }
}

HatchResult TForm1::HatchRegion(double vx, double vy, bool hatchOpen) {
    const bool snap = host_.GetChecked(Ctl::CheckBox5);
    const bool islands = host_.GetChecked(Ctl::CheckBox6);
    HatchRequest req{.toDrawing = HatchToDrawingScale(*JG),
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
    const bool fill = fill_mode == 1;
    for (const auto& fam : families) {
        if (!fam.on || fill) continue;   // a fill makes no line
        const HatchFamilyParams p =
            ReadHatchFamily(host_.GetText(fam.spacing), host_.GetText(fam.angle));
        if (p.spacingReset) host_.SetText(fam.spacing, u"1.0");
        req.families.push_back({p.d, p.a});
    }
    if (!PatternRequest(req)) return HatchResult{.reached = HatchStage::Done};
    req.entities = &Entities();   // the area needs it whatever the boxes say
    req.snap = snap;
    req.textIslands = islands;

    HatchResult r = HatchClick(finder_, Scene(), vx, vy, req, hatchOpen);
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
    LastSolids = 0;
    if (!r.filled) {
        ShowStatus(kMsgOnLine);
        return r;
    }
    if (r.leaks && r.region.Empty()) return r;   // the caller offers to hatch it open
    if (!r.refused.empty()) {   // nothing added, so nothing for Delete to take back
        ShowStatus(r.refused);
        return r;
    }
    const std::vector<FillSolid> solids = fill ? FillSolids(r.region) : std::vector<FillSolid>{};
    if (fill ? solids.empty() : r.spans.empty() && r.dots.empty()) {
        ShowStatus(kMsgTooSmall);
        return r;
    }
    const double m2 =
        AreaInSquareMetres(r.region.area, req.toDrawing, JG->LGrpScale[JG->CurLGrp & 15]);
    const std::vector<HatchLabel> labels = AreaLabels(r.region, m2);
    const int32_t before = JG->EntLineN;
    const TUndoField added = AddHatchEntities(*JG, r.spans, solids, FillColour(), labels, Undo, r.dots);
    LinesChangedFrom(before);
    if (added.textn > 0) ++drawingVersion_;   // a label is a text the next click must see
    host_.SetText(Ctl::LabelN, CountersText());
    LastArea = m2;
    LastSolids = added.sld3n + added.sld4n;
    LastCutAtEdge = r.region.cutAtEdge || r.leaks || r.capped;
    ShowStatus(DoneText(LastArea, r));
    return r;
}

const EntityIndex& TForm1::Entities() {
    const double toDrawing = HatchToDrawingScale(*JG);
    const IndexKey key{drawingVersion_, g_.GraAtt.DisplayHatch, g_.GraAtt.DisplayHasen, toDrawing};
    if (!(key == indexKey_)) {
        entities_.Build(*JG, g_.GraAtt, toDrawing);
        indexKey_ = key;
        ++indexBuilds_;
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
    DropLeakMarks();
    const int32_t texts = Undo.AddTextN;
    if (JG && ::UndoHatch(*JG, Undo)) {
        if (Undo.AddTextN != texts) ++drawingVersion_;   // a label went
        LinesChangedFrom(JG->EntLineN);
        Redraw();
    }
    host_.SetText(Ctl::LabelN, CountersText());
}

void TForm1::RedoHatch() {
    DropLeakMarks();
    const int32_t before = JG ? JG->EntLineN : 0;
    const int32_t texts = Undo.AddTextN;
    if (JG && ::RedoHatch(*JG, Undo)) {
        if (Undo.AddTextN != texts) ++drawingVersion_;   // a label came back
        LinesChangedFrom(before);
        Redraw();
    }
    host_.SetText(Ctl::LabelN, CountersText());
}
