// TForm1's regions of one hatch: Shift+click and a Ctrl+drag band gather regions, tinted
// until a plain click hatches them all with one origin and one undo entry; the island style,
// the replacement of older hatches and the layer the hatch goes to.
#include "app/hatch_window.h"

#include "app/status_texts.h"

#include <algorithm>
#include <cmath>

#include "drawing/drawing_units.h"
#include "hatch/hatch_area.h"
#include "hatch/hatch_replace.h"
#include "util/text_number.h"

namespace {

constexpr uint32_t kPendingTint = 0x80FF80;   // 0x00BBGGRR: the regions waiting for the hatch
constexpr char16_t kItemCurrentLayer[] = u"書込レイヤ";
constexpr const char16_t* kIslandItems[] = {u"通常", u"外側", u"無視"};

// "0-7 ハッチ": group and layer in Jw_cad's hexadecimal digits, with the name the file gave.
std::u16string LayerItem(const TJGdata& jg, int gl) {
    static const char16_t hex[] = u"0123456789ABCDEF";
    std::u16string s{hex[gl / 16], u'-', hex[gl % 16]};
    const std::u16string& name = jg.LayName[size_t(gl)];
    if (!name.empty()) s += u" " + name;
    return s;
}

}   // namespace

// --- pending regions ------------------------------------------------------------------------

int TForm1::PendingAt(double vx, double vy) const {
    for (size_t i = 0; i < pending_.size(); ++i) {
        const FoundRegion& f = pending_[i].found;
        const double c = std::floor(f.view.Col(vx) + 0.5), r = std::floor(f.view.Row(vy) + 0.5);
        if (c >= 0 && r >= 0 && c < f.view.width && r < f.view.height && f.Filled(int(c), int(r)))
            return int(i);
    }
    return -1;
}

void TForm1::TintPending() {
    if (pending_.empty() || !RepBmp) return;
    const RasterView view(g_);
    for (const PendingRegion& p : pending_) {
        const HoverRegion h = RegionOnView(p.found, view);
        TintSpans(paintBox_, h.spans, kPendingTint);
        TintSpans(*RepBmp, h.spans, kPendingTint);
    }
}

void TForm1::DropPending() {
    if (pending_.empty()) return;
    pending_.clear();
    Redraw();
    ShowStatus(status::kPendingDropped);
}

void TForm1::AddRegion(int x, int y) {
    ClearHover();
    DropLeakMarks();
    openOffer_.on = false;
    if (!JG || !HasDrawing()) return;
    ReadGap(true);   // a tolerance that cannot be used leaves the last one
    if (x < 0 || y < 0 || x >= g_.VWidth || y >= g_.VHeight) return;
    const RasterView view(g_);
    const double vx = view.ViewX(x), vy = view.ViewY(y);
    auto sumText = [this](bool added) {
        double sum = 0;
        for (const PendingRegion& p : pending_) sum += p.r.region.area;
        const double m2 =
            AreaInSquareMetres(sum, HatchToDrawingScale(*JG), JG->LGrpScale[JG->CurLGrp & 15]);
        return status::Gathered(added, pending_.size(), m2);
    };
    if (const int i = PendingAt(vx, vy); i >= 0) {   // a second Shift+click takes it out again
        pending_.erase(pending_.begin() + i);
        Redraw();
        ShowStatus(sumText(false));
        return;
    }
    HatchRequest req;
    if (!ReadHatchRequest(req)) return;
    if (!pending_.empty()) {
        req.throughX = pending_.front().vx;
        req.throughY = pending_.front().vy;
    }
    bool usable = false;
    HatchResult r = RegionHatch(vx, vy, false, req, usable);
    if (!usable) {
        if (r.leaks && !r.Interrupted()) ShowStatus(LeakStatus(r.leakWidth));
        return;
    }
    // The region itself (the hatch may have looked into nested ones since), as the style
    // hatches it.
    const FoundRegion& f = finder_.Find(Scene(), vx, vy, false);
    PendingRegion p;
    p.found.filled = f.filled;
    p.found.view = f.view;
    p.found.box = f.box;
    p.found.mask = FindNestedAreas(f, finder_.Raster(), Islands()).mask;
    p.r = std::move(r);
    p.vx = vx;
    p.vy = vy;
    pending_.push_back(std::move(p));
    if (RepBmp) {
        const HoverRegion h = RegionOnView(pending_.back().found, view);
        TintSpans(paintBox_, h.spans, kPendingTint);
        TintSpans(*RepBmp, h.spans, kPendingTint);
    }
    host_.PresentPaintBox();
    ShowStatus(sumText(true));
}

void TForm1::AddRegionsInBand(int x1, int y1, int x2, int y2) {
    if (!JG || !HasDrawing()) return;
    ReadGap(true);   // a tolerance that cannot be used leaves the last one
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, g_.VWidth - 1);
    y2 = std::min(y2, g_.VHeight - 1);
    if (x2 - x1 < 2 || y2 - y1 < 2) return;
    const RasterView view(g_);
    const double bx1 = view.ViewX(x1), bx2 = view.ViewX(x2);
    const double by1 = view.ViewY(y2), by2 = view.ViewY(y1);
    // Pixels of the band already known: in a region looked at, or on a line.
    const int bw = x2 - x1 + 1, bh = y2 - y1 + 1;
    std::vector<uint8_t> seen(size_t(bw) * size_t(bh), 0);
    auto mark = [&](const HoverRegion& h) {
        for (const PixelSpan& sp : h.spans) {
            if (sp.y < y1 || sp.y > y2) continue;
            for (int c = std::max(sp.x0, x1); c < std::min(sp.x1, x2 + 1); ++c)
                seen[size_t(sp.y - y1) * size_t(bw) + size_t(c - x1)] = 1;
        }
    };
    for (const PendingRegion& p : pending_) mark(RegionOnView(p.found, view));
    std::vector<std::pair<double, double>> inside;
    const int step = 4;
    for (int y = y1 + 1; y < y2; y += step)
        for (int x = x1 + 1; x < x2; x += step) {
            if (seen[size_t(y - y1) * size_t(bw) + size_t(x - x1)]) continue;
            seen[size_t(y - y1) * size_t(bw) + size_t(x - x1)] = 1;
            const double vx = view.ViewX(x), vy = view.ViewY(y);
            const FoundRegion& f = finder_.Find(Scene(), vx, vy, false);
            if (f.interrupted) return;
            if (!f.filled) continue;
            // Everything inside its outer boundary: an island is no region of its own here,
            // the style decides what of it the hatch takes.
            FoundRegion whole;
            whole.filled = true;
            whole.open = f.open;
            whole.view = f.view;
            whole.box = f.box;
            whole.mask = f.open ? f.mask : FindNestedAreas(f, finder_.Raster(), IslandStyle::Ignore).mask;
            mark(RegionOnView(whole, view));
            if (f.open || f.capped) continue;
            // Wholly inside: the filled box, in view units, within the band.
            const double fx1 = f.view.ViewX(f.box.left), fx2 = f.view.ViewX(f.box.right - 1);
            const double fy1 = f.view.ViewY(f.box.bottom - 1), fy2 = f.view.ViewY(f.box.top);
            if (fx1 >= bx1 && fx2 <= bx2 && fy1 >= by1 && fy2 <= by2) inside.emplace_back(vx, vy);
        }
    size_t added = 0;
    for (const auto& [vx, vy] : inside) {
        const size_t before = pending_.size();
        AddRegion(int(std::lround(view.Col(vx))), int(std::lround(view.Row(vy))));
        if (pending_.size() > before) ++added;
    }
    if (added == 0)
        ShowStatus(status::kNoRegionInBand);
}

// --- the hatch's entities -------------------------------------------------------------------

TUndoField TForm1::AddRegionEntities(const std::vector<const HatchResult*>& parts,
                                     std::vector<HatchSegment>& spans,
                                     std::vector<GeoPoint>& dots,
                                     std::vector<FillSolid>& solids,
                                     std::vector<HatchLabel>& labels, const HatchRequest& req) {
    std::vector<int32_t> remove;
    if (hat_replace) {
        const TgraAttribute& att = g_.GraAtt;
        auto shown = [&att](const TJwwEntAttr& a) {
            return att.GetAttrLayerState((a.LGrp & 15) * 16 + (a.Lay & 15)) != 3;
        };
        for (const HatchResult* p : parts) {
            const std::vector<int32_t> in =
                HatchLinesInside(*JG, JG->EntLineN, p->region, req.toDrawing, shown);
            remove.insert(remove.end(), in.begin(), in.end());
        }
        std::sort(remove.begin(), remove.end());
        remove.erase(std::unique(remove.begin(), remove.end()), remove.end());
    }
    // A fixed layer of another group's scale: the coordinates in that group's units.
    const int lgrp = hat_layer >= 0 ? hat_layer / 16 : JG->CurLGrp;
    const int lay = hat_layer >= 0 ? hat_layer % 16 : JG->CurLay;
    const double k = LGrpDivisor(*JG, lgrp) / LGrpDivisor(*JG, JG->CurLGrp);
    if (k != 1 && std::isfinite(k)) {
        for (HatchSegment& s : spans) s.x1 *= k, s.y1 *= k, s.x2 *= k, s.y2 *= k;
        for (GeoPoint& p : dots) p.x *= k, p.y *= k;
        for (FillSolid& s : solids)
            for (GeoPoint& p : s.p) p.x *= k, p.y *= k;
        for (HatchLabel& l : labels) l.at.x *= k, l.at.y *= k;
    }
    JG->A_LGrp(lgrp);
    JG->A_Lay(lay);
    const TUndoField added =
        ReplaceHatchEntities(*JG, remove, spans, solids, FillColour(), labels, Undo, dots);
    JG->A_LGrp(JG->CurLGrp);
    JG->A_Lay(JG->CurLay);
    g_.GraAtt.OwnLinesFrom = Undo.OwnLinesFrom;
    return added;
}

// --- boxes ----------------------------------------------------------------------------------

void TForm1::ShowRegionSettings() {
    host_.SetItems(Ctl::ComboBox9, {std::begin(kIslandItems), std::end(kIslandItems)});
    host_.SetItemIndex(Ctl::ComboBox9, hat_islands);
    host_.SetChecked(Ctl::CheckBox11, hat_replace != 0);
    std::vector<std::u16string> layers{kItemCurrentLayer};
    for (int gl = 0; gl < 256; ++gl) layers.push_back(JG ? LayerItem(*JG, gl) : IntToText(gl));
    host_.SetItems(Ctl::ComboBox10, layers);
    host_.SetItemIndex(Ctl::ComboBox10, hat_layer + 1);
}

void TForm1::ComboBox9Change() {
    const int i = host_.GetItemIndex(Ctl::ComboBox9);
    hat_islands = i >= 0 && i <= 2 ? i : 0;
}

void TForm1::CheckBox11Click() { hat_replace = host_.GetChecked(Ctl::CheckBox11) ? 1 : 0; }

void TForm1::ComboBox10Change() {
    const int i = host_.GetItemIndex(Ctl::ComboBox10);
    hat_layer = i >= 1 && i <= 256 ? i - 1 : -1;
}
