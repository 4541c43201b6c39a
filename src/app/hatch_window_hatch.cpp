// TForm1's hatch: a click runs the hatch on the print raster and adds its lines with their
// undo entry; Delete and redo take them back and return them; the live preview tints the
// region a click would hatch.
#include "app/hatch_window.h"

#include "app/status_texts.h"

#include <algorithm>
#include <cmath>

#include "hatch/hatch_area.h"
#include "hatch/hatch_run.h"
#include "hatch/pattern_picture.h"
#include "util/scope_exit.h"
#include "util/text_number.h"

namespace {

constexpr uint32_t kHoverPatternLines = 0x803000;   // dark blue over the tint

// The status text while a stage runs; none for the fill, which is too quick to show.
const char16_t* StageText(HatchStage s) {
    switch (s) {
        case HatchStage::Erode:
            return status::kErode;
        case HatchStage::Trace:
            return status::kTrace;
        case HatchStage::Edges:
            return status::kEdges;
        case HatchStage::Lines:
            return status::kHatch;
        default:
            return nullptr;
    }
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
                       .version = indexBuilds_,
                       .boxes = &previewBoxes_};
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
    ComboBox9Change();
    const FoundRegion& f = finder_.Find(Scene(), view.ViewX(x), view.ViewY(y), true);
    HoverRegion r;
    if (Islands() == IslandStyle::Outer || !f.filled || f.open) {
        r = RegionOnView(f, view);
    } else {   // what the style hatches besides the region's own pixels
        FoundRegion styled;
        styled.filled = true;
        styled.view = f.view;
        styled.box = f.box;
        styled.mask = FindNestedAreas(f, finder_.Raster(), Islands()).mask;
        r = RegionOnView(styled, view);
        r.leaks = f.capped;
    }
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
        host_.SetText(Ctl::LabelM,
                      f.capped ? std::u16string(status::kCapped) : LeakStatus(f.leakWidth));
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
    notes_.clear();
    ReadGap(true);   // a tolerance that cannot be used leaves the last one, and says so
    if (x < 0 || y < 0 || x >= g_.VWidth || y >= g_.VHeight) {
        ShowStatus(status::kOutside);
        return;
    }
    const RasterView view(g_);
    const double vx = view.ViewX(x), vy = view.ViewY(y);
    // A second click on the spot of an open region hatches it as it is.
    const bool again = openOffer_.on && openOffer_.version == indexBuilds_ &&
                       std::abs(openOffer_.x - x) <= 3 && std::abs(openOffer_.y - y) <= 3;
    openOffer_.on = false;
    const int32_t entries = Undo.UndoN;
    const EntityCounts before = EntityCounts::Of(*JG);
    const bool gathered = !pending_.empty();   // their tint goes with the hatch
    const HatchResult r = HatchRegion(vx, vy, again);
    if (JG && Undo.UndoN != entries) {   // lines, a fill or a label came
        const TUndoField& e = Undo.UndoL[size_t(Undo.UndoN) - 1];
        RedrawChanged(before, e.removed.empty() ? INT32_MAX : e.removed.front().index, gathered);
    }
    if (r.leaks && !r.Interrupted() && r.spans.empty() && r.refused.empty()) {
        ShowStatus(status::Open(r.leakWidth));
        openOffer_ = {true, x, y, indexBuilds_};
        leakMarks_ = ChordMarks(r.leakChords, view, Entities().ToDrawing());
        if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
        host_.PresentPaintBox();
    }
}

bool TForm1::ReadHatchRequest(HatchRequest& out) {
    // The island, replace and layer boxes as they stand now.
    ComboBox9Change();
    CheckBox11Click();
    ComboBox10Change();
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
        // What cannot be used is replaced in its box and named in the status.
        if (p.spacingReset) {
            notes_.push_back(status::SpacingReplaced(host_.GetText(fam.spacing)));
            host_.SetText(fam.spacing, u"1.0");
        }
        if (p.angleReset) {
            notes_.push_back(status::AngleReplaced(host_.GetText(fam.angle)));
            host_.SetText(fam.angle, u"0");
        }
        req.families.push_back({p.d, p.a});
    }
    if (!PatternRequest(req)) return false;
    req.entities = &Entities();   // the area needs it whatever the boxes say
    req.snap = host_.GetChecked(Ctl::CheckBox5);
    req.textIslands = host_.GetChecked(Ctl::CheckBox6);
    req.islands = Islands();
    out = std::move(req);
    return true;
}

HatchResult TForm1::RegionHatch(double vx, double vy, bool hatchOpen, const HatchRequest& req,
                                bool& usable) {
    usable = false;
    HatchResult r = HatchClick(finder_, Scene(), vx, vy, req, hatchOpen);
    if (r.Interrupted()) {
        // The press is used up: it must not also remove the previous hatch.
        EndProcessing();
        ShowStatus(status::kInterrupted);
        return r;
    }
    // A click that makes no line says why and records no undo entry, so that Delete always
    // takes away something the user sees.
    LastArea = -1;
    LastAreas.clear();
    LastCutAtEdge = false;
    LastSolids = 0;
    if (!r.filled) {
        ShowStatus(!r.outside        ? status::kOnLine
                   : g_.ExtClamped ? status::kFarDrawing
                                   : status::kOutsideDrawing);
        return r;
    }
    if (r.leaks && r.region.Empty()) return r;   // the caller offers to hatch it open
    if (!r.refused.empty()) {   // nothing added, so nothing for Delete to take back
        ShowStatus(r.refused == kHatchTooDense ? status::TooDense(r.minSpacing)
                                               : std::u16string(r.refused));
        return r;
    }
    if (fill_mode == 1 ? r.region.Empty() : r.spans.empty() && r.dots.empty()) {
        ShowStatus(status::kTooSmall);
        return r;
    }
    usable = true;
    return r;
}

HatchResult TForm1::HatchRegion(double vx, double vy, bool hatchOpen) {
    HatchRequest req;
    if (!ReadHatchRequest(req)) return HatchResult{.reached = HatchStage::Done};
    if (!pending_.empty()) {   // one origin for all regions of the hatch
        req.throughX = pending_.front().vx;
        req.throughY = pending_.front().vy;
    }
    std::vector<const HatchResult*> parts;
    for (const PendingRegion& p : pending_) parts.push_back(&p.r);
    HatchResult r;
    // A plain click on a pending region makes the hatch of those pending.
    if (PendingAt(vx, vy) < 0 || hatchOpen) {
        bool usable = false;
        r = RegionHatch(vx, vy, hatchOpen, req, usable);
        if (!usable) return r;
        parts.push_back(&r);
    } else {
        r.filled = true;
        r.reached = HatchStage::Done;
    }
    CommitHatch(parts, req);
    return r;
}

void TForm1::CommitHatch(const std::vector<const HatchResult*>& parts, const HatchRequest& req) {
    const bool fill = fill_mode == 1;
    const double m2PerUnit = AreaInSquareMetres(1, req.toDrawing, JG->LGrpScale[JG->CurLGrp & 15]);
    std::vector<HatchSegment> spans;
    std::vector<GeoPoint> dots;   // a pattern's
    std::vector<FillSolid> solids;
    std::vector<HatchLabel> labels;
    std::vector<double> areas;
    double sum = 0;
    bool cut = false;
    const HatchResult* warn = parts.empty() ? nullptr : parts.back();
    for (const HatchResult* p : parts) {
        spans.insert(spans.end(), p->spans.begin(), p->spans.end());
        dots.insert(dots.end(), p->dots.begin(), p->dots.end());
        if (fill) {
            const std::vector<FillSolid> s = FillSolids(p->region);
            solids.insert(solids.end(), s.begin(), s.end());
        }
        const double m2 = p->region.area * m2PerUnit;
        areas.push_back(m2);
        sum += m2;
        const std::vector<HatchLabel> l = AreaLabels(p->region, m2);
        labels.insert(labels.end(), l.begin(), l.end());
        if (p->region.cutAtEdge || p->leaks || p->capped) {
            cut = true;
            warn = p;
        }
    }
    // `parts` points into the pending regions: their buffer moves here and lives until the
    // hatch is added.
    const std::vector<PendingRegion> gathered = std::move(pending_);
    pending_.clear();
    if (fill ? solids.empty() : spans.empty() && dots.empty()) {
        ShowStatus(status::kTooSmall);
        Redraw();   // the pending tint goes
        return;
    }
    const int32_t before = JG->EntLineN;
    const EntityCounts counts = EntityCounts::Of(*JG);
    const TUndoField added = AddRegionEntities(parts, spans, dots, solids, labels, req);
    // What an undo left behind may be overwritten, and lines taken out shift those after them.
    EntityCounts changed = counts;
    if (!added.removed.empty())
        changed.n[size_t(DrawKind::Line)] =
            std::min(changed.n[size_t(DrawKind::Line)], added.removed.front().index);
    previewBoxes_.Changed(changed);
    LinesChangedFrom(added.removed.empty() ? before : added.removed.front().index);
    if (added.textn > 0 || !added.removed.empty()) ++drawingVersion_;
    host_.SetText(Ctl::LabelN, CountersText());
    LastArea = sum;
    LastAreas = areas;
    LastSolids = added.sld3n + added.sld4n;
    LastCutAtEdge = cut;
    ShowStatus(status::Done(areas, warn->capped, warn->leaks, status::Notes(notes_)));
    notes_.clear();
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
    const bool hadPending = !pending_.empty();
    pending_.clear();   // gathered on the drawing as it was
    const int32_t texts = Undo.AddTextN;
    const bool removals = Undo.UndoN > 0 && !Undo.UndoL[size_t(Undo.UndoN) - 1].removed.empty();
    const EntityCounts before = JG ? EntityCounts::Of(*JG) : EntityCounts{};
    if (JG && ::UndoHatch(*JG, Undo)) {
        g_.GraAtt.OwnLinesFrom = Undo.OwnLinesFrom;
        // A label went, or older hatch lines came back.
        if (Undo.AddTextN != texts || removals) ++drawingVersion_;
        LinesChangedFrom(JG->EntLineN);
        const TUndoField& gone = Undo.UndoL[size_t(Undo.UndoN)];
        RedrawChanged(before, removals ? gone.removed.front().index : INT32_MAX);
        // The area shown was the hatch's that is gone now.
        LastArea = -1;
        LastAreas.clear();
        LastCutAtEdge = false;
        LastSolids = 0;
        ShowStatus(status::Undone(gone));
    } else if (hadPending) {
        Redraw();   // the tint of the regions dropped goes
        ShowStatus(status::kPendingDropped);
    } else {
        ShowStatus(status::kNothingToUndo);
    }
    host_.SetText(Ctl::LabelN, CountersText());
}

void TForm1::RedoHatch() {
    DropLeakMarks();
    const bool hadPending = !pending_.empty();
    pending_.clear();
    const int32_t before = JG ? JG->EntLineN : 0;
    const int32_t texts = Undo.AddTextN;
    const bool removals = size_t(Undo.UndoN) < Undo.UndoL.size() && Undo.RedoN > 0 &&
                          !Undo.UndoL[size_t(Undo.UndoN)].removed.empty();
    const EntityCounts counts = JG ? EntityCounts::Of(*JG) : EntityCounts{};
    if (JG && ::RedoHatch(*JG, Undo)) {
        g_.GraAtt.OwnLinesFrom = Undo.OwnLinesFrom;
        if (Undo.AddTextN != texts || removals) ++drawingVersion_;   // a label came back
        LinesChangedFrom(before);
        const TUndoField& back = Undo.UndoL[size_t(Undo.UndoN) - 1];
        RedrawChanged(counts, removals ? back.removed.front().index : INT32_MAX);
        ShowStatus(status::Redone(back));
    } else if (hadPending) {
        Redraw();   // the tint of the regions dropped goes
        ShowStatus(status::kPendingDropped);
    } else {
        ShowStatus(status::kNothingToRedo);
    }
    host_.SetText(Ctl::LabelN, CountersText());
}
