// The settings file beside the program: 14 lines, the two of the exact hatch, then "隙間",
// "プレビュー" and "実線以外を非表示", then the fill and the area label; UTF-8 with a byte-order
// mark, CR LF. A shorter file leaves the later settings at their defaults (a file of 14 lines
// reads as both exact-hatch boxes checked, one of 14 or 18 as "実線以外を非表示" unchecked, one
// of 19 as hatching with no label). The pattern's lines follow (a file without them reads as
// the plain lines through the click), then the island style, the replacement and the layer (a
// file without them: "通常", no replacement, the current layer).
#include <array>
#include <cmath>
#include <system_error>

#include "app/hatch_window.h"
#include "util/text_number.h"
#include "util/textcodec.h"

namespace {

// A field of the settings file: an integer or a real, its default, and how a value read from
// the file is corrected.
enum class Fix {
    None, AtLeast320, Spacing, Angle, Gap, OnOff, ZeroOne, Colour, Decimals, PenItem, LtypeItem, Grid,
    PatternItem, Scale, Origin, Coordinate, Islands, Layer
};
struct Field {
    int* i;
    double* d;
    double def;
    Fix fix;
};

constexpr size_t kFieldCount = 41;

// The lines in the order of the file.
std::array<Field, kFieldCount> Fields(TForm1& f) {
    return {{
        {&f.Fmx, nullptr, 50, Fix::None},
        {&f.Fmy, nullptr, 50, Fix::None},
        {&f.Fmw, nullptr, 480, Fix::AtLeast320},
        {&f.Fmh, nullptr, 480, Fix::AtLeast320},
        {&f.grd, nullptr, 0, Fix::ZeroOne},
        {nullptr, &f.grdn, 10, Fix::Grid},
        {&f.col, nullptr, 0, Fix::PenItem},
        {&f.ltp, nullptr, 0, Fix::LtypeItem},
        {&f.wid, nullptr, -1, Fix::None},
        {&f.hat_cr, nullptr, 0, Fix::ZeroOne},
        {nullptr, &f.hat_p1, 1, Fix::Spacing},
        {nullptr, &f.hat_p2, 0, Fix::Angle},
        {nullptr, &f.hat_p3, 1, Fix::Spacing},
        {nullptr, &f.hat_p4, 0, Fix::Angle},
        {&f.hat_sn, nullptr, 1, Fix::ZeroOne},
        {&f.hat_tx, nullptr, 1, Fix::ZeroOne},
        {nullptr, &f.hat_gap, 0, Fix::Gap},
        {&f.hat_preview, nullptr, 1, Fix::OnOff},
        {&f.hide_hasen, nullptr, 0, Fix::OnOff},
        {&f.fill_mode, nullptr, 0, Fix::OnOff},
        {&f.fill_col, nullptr, -1, Fix::Colour},
        {&f.area_label, nullptr, 0, Fix::OnOff},
        {&f.area_jo, nullptr, 0, Fix::OnOff},
        {&f.area_dec, nullptr, 2, Fix::Decimals},
        {&f.fill_holes, nullptr, 0, Fix::OnOff},
        {&f.fill_recent[0], nullptr, -1, Fix::Colour},
        {&f.fill_recent[1], nullptr, -1, Fix::Colour},
        {&f.fill_recent[2], nullptr, -1, Fix::Colour},
        {&f.fill_recent[3], nullptr, -1, Fix::Colour},
        {&f.pat_no, nullptr, 0, Fix::PatternItem},
        {nullptr, &f.pat_scale, 1, Fix::Scale},
        {nullptr, &f.pat_angle, 0, Fix::Angle},
        {&f.pat_real, nullptr, 0, Fix::OnOff},
        {&f.pat_origin, nullptr, 0, Fix::Origin},
        {nullptr, &f.pat_ox, 0, Fix::Coordinate},
        {nullptr, &f.pat_oy, 0, Fix::Coordinate},
        {nullptr, &f.pat_gap, 0.3, Fix::Spacing},
        {nullptr, &f.pat_hpitch, 6, Fix::Spacing},
        // island style, older hatches replaced, the hatch's layer
        {&f.hat_islands, nullptr, 0, Fix::Islands},
        {&f.hat_replace, nullptr, 0, Fix::OnOff},
        {&f.hat_layer, nullptr, -1, Fix::Layer},
    }};
}

void Read(const Field& f, std::u16string_view text) {
    if (f.i) {
        *f.i = TextToInt(text);
        if (f.fix == Fix::AtLeast320 && *f.i < 320) *f.i = 320;
        if (f.fix == Fix::OnOff) *f.i = *f.i != 0 ? 1 : 0;
        if (f.fix == Fix::ZeroOne && *f.i != 0 && *f.i != 1) *f.i = int(f.def);
        // A colour is a pen (-1) or an RGB value; anything else is the pen.
        if (f.fix == Fix::Colour && !(*f.i >= -1 && *f.i <= 0xFFFFFF)) *f.i = -1;
        if (f.fix == Fix::Decimals && !(*f.i >= 0 && *f.i <= 4)) *f.i = 2;
        // Indices into the colour and line-type lists (266 and 51 entries): anything else is
        // the list's first entry, the drawing's own.
        if (f.fix == Fix::PenItem && !(*f.i >= 0 && *f.i <= 265)) *f.i = 0;
        if (f.fix == Fix::LtypeItem && !(*f.i >= 0 && *f.i <= 50)) *f.i = 0;
        // A pattern the list no longer holds is taken as the plain lines when shown.
        if (f.fix == Fix::PatternItem && !(*f.i >= 0 && *f.i <= 100000)) *f.i = 0;
        if (f.fix == Fix::Origin && !(*f.i >= 0 && *f.i <= 3)) *f.i = 0;
        if (f.fix == Fix::Islands && !(*f.i >= 0 && *f.i <= 2)) *f.i = 0;
        // -1 the current layer, else group * 16 + layer.
        if (f.fix == Fix::Layer && !(*f.i >= -1 && *f.i <= 255)) *f.i = -1;
    } else {
        *f.d = TextToFloat(text);
        if (f.fix == Fix::Spacing) *f.d = UsableSpacing(*f.d);
        if (f.fix == Fix::Angle) *f.d = ReduceAngle(*f.d);
        if (f.fix == Fix::Scale && !(*f.d > 0 && *f.d <= 1e6)) *f.d = f.def;
        if (f.fix == Fix::Coordinate && !(std::fabs(*f.d) <= 1e12)) *f.d = 0;
        // The value the box will show (15 digits), which OK reads back and saves, and the
        // grid's spacing as the file keeps it; an angle that rounds up to a whole turn is 0.
        if (f.fix == Fix::Spacing || f.fix == Fix::Angle || f.fix == Fix::Gap ||
            f.fix == Fix::Scale || f.fix == Fix::Coordinate || f.fix == Fix::Grid)
            *f.d = TextToFloat(FloatToText(*f.d));
        if (f.fix == Fix::Angle && !(*f.d < 360)) *f.d = 0;
        if (f.fix == Fix::Gap && !(*f.d >= 0 && *f.d <= 10)) *f.d = 0;
        // The grid's spacing in paper mm: one that no drawing's scale can overflow.
        if (f.fix == Fix::Grid && !(*f.d > 0 && *f.d <= 1e6)) *f.d = f.def;
    }
}

}   // namespace

void TForm1::OpenDatFile() {
    const std::array<Field, kFieldCount> fields = Fields(*this);
    for (const Field& f : fields) {
        if (f.i)
            *f.i = int(f.def);
        else
            *f.d = f.def;
    }
    grdx = 0;
    grdy = 0;

    std::string bytes;
    if (!ReadFileBytes(DatFile, bytes)) return;
    TextEncoding enc;
    const std::u16string text = DecodeText(bytes, enc);
    const std::vector<std::u16string_view> lines = SplitLines(text);
    for (size_t k = 0; k < lines.size() && k < fields.size(); ++k) Read(fields[k], lines[k]);
}

void TForm1::SaveDatFile() {
    if (DatFile.empty()) return;
    std::u16string text;
    for (const Field& f : Fields(*this))
        text += (f.i ? IntToText(*f.i) : FloatToText(*f.d)) + u"\r\n";
    if (!WriteFileAtomic(DatFile, "\xEF\xBB\xBF" + EncodeUtf8(text))) {
        std::error_code ec;
        std::filesystem::remove(DatFile, ec);   // a failed write leaves no settings file
    }
}
