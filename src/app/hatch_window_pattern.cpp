// TForm1's patterns: the list (built-ins and the pattern files beside the program), its
// scale, angle, 実寸 and the hatch origin; 基点 picks the origin on the preview, 揃える takes
// an existing hatch's lines over.
#include "app/hatch_window.h"

#include "app/status_texts.h"

#include <cmath>
#include <numbers>

#include "drawing/drawing_units.h"
#include "hatch/pat_file.h"
#include "hatch/pattern_align.h"
#include "hatch/pattern_picture.h"
#include "util/text_number.h"

namespace {

// The order is the meaning of pat_origin: 0 to 3 are this list's indexes, and the switches in
// PatternRequest and HoverFamilies go by them.
const std::vector<std::u16string>& OriginItems() {
    static const std::vector<std::u16string> items{u"自動", u"クリック点", u"図面原点", u"基点"};
    return items;
}

// How far a pick reaches: a few pixels.
constexpr double kPickPixels = 5;

}   // namespace

// With an empty folder path nothing is read and filePatterns_ stays as it is; AddPatterns relies
// on that to rebuild the list without reading the files again.
void TForm1::LoadPatternList() {
    if (!files_.patterns.empty()) {
        PatLibrary lib = ReadPatLibrary(files_.patterns);
        filePatterns_ = std::move(lib.patterns);
        patProblem_ = std::move(lib.problem);
    }
    // Built-ins must come first: PatternRequest and HoverFamilies take an index below the built-in
    // count as a built-in and look up the rest in patterns_.
    patterns_ = BuiltinPatterns();
    patterns_.insert(patterns_.end(), filePatterns_.begin(), filePatterns_.end());
    std::vector<std::u16string> names;
    for (const HatchPattern& p : patterns_) names.push_back(p.name);
    host_.SetItems(Ctl::ComboBox7, names);
}

void TForm1::AddPatterns(std::vector<HatchPattern> patterns) {
    for (HatchPattern& p : patterns) filePatterns_.push_back(std::move(p));
    // Setting the items anew can lose the selection, so it is put back at the end. The old index
    // still fits, as the new patterns go behind those already there.
    const int keep = host_.GetItemIndex(Ctl::ComboBox7);
    const std::filesystem::path folder = files_.patterns;
    files_.patterns.clear();   // the files were read once; only the list grows
    LoadPatternList();
    files_.patterns = folder;
    host_.SetItemIndex(Ctl::ComboBox7, keep);
}

void TForm1::ShowPatternSettings() {
    if (pat_no >= int(patterns_.size())) pat_no = 0;   // a file that is gone now
    host_.SetItemIndex(Ctl::ComboBox7, pat_no);
    host_.SetText(Ctl::Edit4, FloatToText(pat_scale));
    host_.SetText(Ctl::Edit5, FloatToText(pat_angle));
    host_.SetChecked(Ctl::CheckBox10, pat_real != 0);
    host_.SetItems(Ctl::ComboBox8, OriginItems());
    host_.SetItemIndex(Ctl::ComboBox8, pat_origin);
    host_.SetText(Ctl::Edit6, FloatToText(pat_gap));
    host_.SetText(Ctl::Edit7, FloatToText(pat_hpitch));
}

// Returns false for an unusable scale only; pat_scale then keeps its last good value, while the
// other settings are taken over all the same.
bool TForm1::ReadPatternSettings() {
    pat_no = std::max(host_.GetItemIndex(Ctl::ComboBox7), 0);
    pat_real = host_.GetChecked(Ctl::CheckBox10) ? 1 : 0;
    pat_origin = std::clamp(host_.GetItemIndex(Ctl::ComboBox8), 0, 3);
    pat_angle = ReduceAngle(TextToFloat(host_.GetText(Ctl::Edit5)));
    pat_gap = UsableSpacing(TextToFloat(host_.GetText(Ctl::Edit6)));
    pat_hpitch = UsableSpacing(TextToFloat(host_.GetText(Ctl::Edit7)));
    const double scale = TextToFloat(host_.GetText(Ctl::Edit4));
    // Put this way round, a NaN fails the test too.
    const bool ok = scale > 0 && scale <= 1e6;
    if (ok) pat_scale = scale;
    return ok;
}

void TForm1::ComboBox7Change() {
    const int i = host_.GetItemIndex(Ctl::ComboBox7);
    if (i >= 0 && i < int(patterns_.size())) {
        pat_no = i;
        // Choosing a pattern presets the real-size box from the pattern; the user may still change
        // it, since ReadPatternSettings reads the box.
        pat_real = patterns_[size_t(i)].realSize ? 1 : 0;
        host_.SetChecked(Ctl::CheckBox10, pat_real != 0);
    }
}

void TForm1::Button4Click() {
    pick_ = Pick::Origin;
    ShowStatus(status::kPickOrigin);
}

void TForm1::Button5Click() {
    pick_ = Pick::Align;
    ShowStatus(status::kPickAlign);
}

// True means the click is used up, and RunHatch then stops before hatching.
bool TForm1::PickClick(int x, int y) {
    if (pick_ == Pick::None || !JG) return false;
    const RasterView view(g_);
    const double k = HatchToDrawingScale(*JG);
    const GeoPoint at{view.ViewX(x) * k, view.ViewY(y) * k};
    // A length in drawing units, so the sign of k is dropped: with VScale 2 and k 0.5, 5 pixels
    // reach 5 / 2 * 0.5 = 1.25.
    const double reach = kPickPixels / g_.VScale * std::fabs(k);
    if (pick_ == Pick::Origin) {
        const std::optional<GeoPoint> snapped = SnapPoint(Entities(), at, reach);
        const GeoPoint p = snapped ? *snapped : at;
        // Kept in drawing units. The box has to follow pat_origin, because ReadPatternSettings
        // takes the value back from it before the next hatch.
        pat_ox = p.x, pat_oy = p.y, pat_origin = 3;
        host_.SetItemIndex(Ctl::ComboBox8, pat_origin);
        pick_ = Pick::None;
        ShowStatus(status::kOriginSet);
        return true;
    }
    // On a miss pick_ stays at Align, so the next click tries again, yet this one still counts as
    // used.
    const std::optional<HatchAlignment> a = AlignmentAt(*JG, k, at, reach);
    if (!a) {   // waits for a click on a hatch line
        ShowStatus(status::kNoHatchLine);
        return true;
    }
    // The plain lines of the boxes, on that hatch's lines.
    pick_ = Pick::None;
    pat_no = 0;
    host_.SetItemIndex(Ctl::ComboBox7, 0);
    host_.SetText(Ctl::ComboBox4, FloatToText(ReduceAngle(a->angle * 180 / std::numbers::pi)));
    // From drawing units back to the box's units: a spacing of 5 with k 0.5 shows as 10. Without a
    // positive spacing the box keeps its text.
    if (a->spacing > 0) host_.SetText(Ctl::Edit1, FloatToText(a->spacing / std::fabs(k)));
    pat_ox = a->through.x, pat_oy = a->through.y, pat_origin = 3;
    host_.SetItemIndex(Ctl::ComboBox8, pat_origin);
    ShowStatus(status::kAligned);
    return true;
}

// Sets the origin and, where one is needed, the pattern. req.pattern points at chosen_, which the
// next call overwrites, so a request must be used before another is read.
bool TForm1::PatternRequest(HatchRequest& req) {
    if (!ReadPatternSettings()) {
        ShowStatus(status::kBadScale);
        return false;
    }
    const double k = req.toDrawing;
    const bool plain = pat_no <= 0 || pat_no >= int(patterns_.size());
    // Automatic means the click for plain lines, but the drawing's origin for a pattern, where 0
    // falls to the default. The click case leaves originX unset, which the isfinite test below
    // looks for.
    switch (plain && pat_origin == 0 ? 1 : pat_origin) {
        case 1:   // the click
            break;
        case 3:
            req.originX = pat_ox / k, req.originY = pat_oy / k;
            break;
        default:   // the drawing's origin, as Jw_cad's own hatch
            req.originX = 0, req.originY = 0;
            break;
    }
    if (req.families.empty()) return true;   // a fill has no families
    if (plain) {
        if (!std::isfinite(req.originX)) return true;   // through the click, as ever
        // On a fixed origin the boxes' families are a pattern: the same lines, but none laid
        // over a wall that happens to lie on the grid.
        chosen_ = HatchPattern{};
        // The angle goes in as degrees, so patternAngle stays 0: each family already carries its
        // own.
        for (const HatchFamilyLines& f : req.families)
            chosen_.families.push_back({f.angle * 180 / std::numbers::pi, 0, 0, 0, f.spacing, {}});
        req.pattern = &chosen_;
        // The scale box has no say here; spacings of plain lines are only converted to drawing
        // units.
        req.patternUnit = std::fabs(k);
        req.patternAngle = 0;
        req.families.clear();
        return true;
    }
    PatternParams params;
    // Must be read before the families are cleared; the return for an empty list above makes
    // front() valid.
    params.pitch = req.families.front().spacing;
    params.vPitch = params.pitch;
    params.lineGap = pat_gap;
    params.hPitch = pat_hpitch;
    const std::vector<HatchPattern> builtins = BuiltinPatterns(params);
    // The built-ins are made anew with the current pitches, as those in patterns_ were built with
    // the defaults.
    chosen_ = size_t(pat_no) < builtins.size() ? builtins[size_t(pat_no)] : patterns_[size_t(pat_no)];
    const double s = JG->LGrpScale[JG->CurLGrp & 15];
    // With k 1 and a group scale of 100, a pattern length of 200 real mm becomes 2 drawing units;
    // a scale of 0 counts as 1.
    const double real = std::fabs(k) / (s == 0 ? 1 : s);   // drawing units per real mm
    req.pattern = &chosen_;
    req.patternUnit = pat_scale * (pat_real ? real : std::fabs(k));
    req.patternAngle = pat_angle * std::numbers::pi / 180;
    req.families.clear();
    return true;
}

// Reads the boxes directly and leaves the pat_ settings and chosen_ alone, so moving the mouse
// changes no request. An empty result leaves the tint without lines.
std::vector<PlacedFamily> TForm1::HoverFamilies(double vx, double vy) {
    const int no = host_.GetItemIndex(Ctl::ComboBox7);
    if (!JG || fill_mode == 1 || no <= 0 || no >= int(patterns_.size())) return {};
    const double scale = TextToFloat(host_.GetText(Ctl::Edit4));
    if (!(scale > 0 && scale <= 1e6)) return {};
    PatternParams params;
    params.pitch = params.vPitch = UsableSpacing(TextToFloat(host_.GetText(Ctl::Edit1)));
    params.lineGap = UsableSpacing(TextToFloat(host_.GetText(Ctl::Edit6)));
    params.hPitch = UsableSpacing(TextToFloat(host_.GetText(Ctl::Edit7)));
    const std::vector<HatchPattern> builtins = BuiltinPatterns(params);
    const HatchPattern& p = size_t(no) < builtins.size() ? builtins[size_t(no)] : patterns_[size_t(no)];
    const double k = HatchToDrawingScale(*JG), s = JG->LGrpScale[JG->CurLGrp & 15];
    // In view units, so the factor |k| of PatternRequest drops out and just the group scale
    // remains.
    const double unit = host_.GetChecked(Ctl::CheckBox10) ? 1 / (s == 0 ? 1 : s) : 1;
    // Serves both automatic and the drawing's origin: plain lines, for which automatic means the
    // click, have already returned.
    GeoPoint origin{0, 0};
    switch (std::clamp(host_.GetItemIndex(Ctl::ComboBox8), 0, 3)) {
        case 1:
            origin = {vx, vy};
            break;
        case 3:
            origin = {pat_ox / k, pat_oy / k};
            break;
        default:
            break;
    }
    return PlaceFamilies(p, {.origin = origin,
                             .unit = scale * unit,
                             .angle = ReduceAngle(TextToFloat(host_.GetText(Ctl::Edit5))) *
                                      std::numbers::pi / 180});
}
