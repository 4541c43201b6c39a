// TForm1's colour fill and area label settings: hatch or fill, the fill's colour from the pen
// or the colour dialog, and whether the area is written as a text.
#include "app/hatch_window.h"

#include <algorithm>
#include <cmath>

#include "hatch/area_label.h"
#include "hatch/fill_text_holes.h"
#include "hatch/region_clip.h"
#include "util/text_number.h"
#include "util/geometry.h"
#include "util/text_unit.h"

namespace {

constexpr char16_t kModeHatch[] = u"ハッチ";
constexpr char16_t kModeFill[] = u"塗りつぶし";

// "#RRGGBB" for a colour (0x00BBGGRR), "線色" for the pen.
std::u16string ColourCaption(int col) {
    if (col < 0) return u"線色";
    static const char16_t hex[] = u"0123456789ABCDEF";
    std::u16string s = u"#";
    for (const int shift : {0, 8, 16}) {
        const int v = (col >> shift) & 0xFF;
        s += hex[v >> 4];
        s += hex[v & 15];
    }
    return s;
}

}   // namespace

void TForm1::ShowFillSettings() {
    host_.SetItems(Ctl::ComboBox6, {kModeHatch, kModeFill});
    host_.SetItemIndex(Ctl::ComboBox6, fill_mode);
    host_.SetText(Ctl::Button3, ColourCaption(fill_col));
    host_.SetChecked(Ctl::CheckBox8, area_label != 0);
    host_.SetChecked(Ctl::CheckBox9, area_jo != 0);
    host_.Repaint(Ctl::Panel5);
}

void TForm1::ReadFillSettings() {
    fill_mode = host_.GetItemIndex(Ctl::ComboBox6) == 1 ? 1 : 0;
    area_label = host_.GetChecked(Ctl::CheckBox8) ? 1 : 0;
    area_jo = host_.GetChecked(Ctl::CheckBox9) ? 1 : 0;
}

void TForm1::ComboBox6Change() { fill_mode = host_.GetItemIndex(Ctl::ComboBox6) == 1 ? 1 : 0; }

// The dialog opens at the fill's colour (white for the pen) with the last colours as its
// custom ones; a chosen colour goes to the front of them.
void TForm1::Button3Click() {
    uint32_t rgb = fill_col >= 0 ? uint32_t(fill_col) : 0xFFFFFFu;
    std::array<uint32_t, 16> custom;
    custom.fill(0xFFFFFFu);
    for (size_t i = 0; i < fill_recent.size(); ++i)
        if (fill_recent[i] >= 0) custom[i] = uint32_t(fill_recent[i]);
    if (!host_.ChooseColour(rgb, custom)) return;
    fill_col = int(rgb & 0xFFFFFFu);
    std::array<int, 4> recent{fill_col, -1, -1, -1};
    size_t n = 1;
    for (const int c : fill_recent)
        if (c >= 0 && c != fill_col && n < recent.size()) recent[n++] = c;
    fill_recent = recent;
    host_.SetText(Ctl::Button3, ColourCaption(fill_col));
    host_.Repaint(Ctl::Panel5);
}

uint32_t TForm1::FillSwatchColour() const {
    if (fill_col >= 0) return uint32_t(fill_col);
    const int32_t pen = JG ? JG->GetColorNo(col) : 1;
    return uint32_t(g_.GraAtt.GetAttrColcol(pen)) & 0xFFFFFFu;
}

TSolidColor TForm1::FillColour() const {
    if (fill_col >= 0) return TSolidColor::OfRgb(fill_col);   // 0x00BBGGRR is R + G·256 + B·65536
    return TSolidColor::OfPen(JG ? JG->GetColorNo(col) : 1);
}

// Arcs followed within 0.02 paper mm; with fill_holes the text boxes are cut out.
std::vector<FillSolid> TForm1::FillSolids(const ExactRegion& region) {
    const double k = std::fabs(HatchToDrawingScale(*JG));
    std::vector<FillSolid> solids = DecomposeRegion(region, FillOptions{.flatness = 0.02 * k});
    if (fill_holes && !solids.empty()) CutBoxesFromSolids(solids, TextBoxesNear(Entities(), region));
    return solids;
}

// The area as a text of the drawing's current text kind, centred where it keeps farthest from
// the region's edges and the texts there; none when the box is not checked.
std::vector<HatchLabel> TForm1::AreaLabels(const ExactRegion& region, double m2) {
    if (!host_.GetChecked(Ctl::CheckBox8) || !JG) return {};
    const std::u16string text = AreaLabelText(m2, area_dec, host_.GetChecked(Ctl::CheckBox9));
    if (text.empty()) return {};
    // The label's size in the lines' units: the current text kind's (as A_Text takes it), in
    // paper mm.
    const bool kind = JG->CurMjs >= 1 && JG->CurMjs <= 10;
    const double mw = kind ? JG->Mojisyu[size_t(JG->CurMjs)].mw : JG->CurMjsW;
    const double mh = kind ? JG->Mojisyu[size_t(JG->CurMjs)].mh : JG->CurMjsH;
    const double md = kind ? JG->Mojisyu[size_t(JG->CurMjs)].md : JG->CurMjsD;
    const double k = std::fabs(HatchToDrawingScale(*JG));
    const double w = std::fabs(GetStrWidth(text, mw, md)) * k, h = std::fabs(mh) * k;
    GeoPoint centre;
    AreaLabelPlace(region, TextBoxesNear(Entities(), region), std::max(w, 1e-9), std::max(h, 1e-9),
                   centre);
    return {HatchLabel{.at = centre, .cc = 4, .angle = 0, .text = text}};
}
