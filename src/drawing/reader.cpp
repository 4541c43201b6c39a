// Reading JWC_TEMP.TXT: loading, field splitting, and the command table with one handler per
// command.
#include <cstring>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/jgdata.h"
#include "util/text_number.h"
#include "util/textcodec.h"

namespace {

// The first character of a number as the file writes one.
bool StartsAsNumber(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.'; }

constexpr size_t kMaxFields = 400;

bool StartsWith(std::u16string_view s, std::u16string_view p) {
    return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}

// The single character at `pos` read as one hexadecimal digit; anything else is 0.
int32_t HexDigitAt(std::u16string_view s, size_t pos) {
    // A bare "lg" or "ly" therefore selects number 0.
    if (pos >= s.size()) return 0;
    char16_t c = s[pos];
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return 0;
}

// substr throws when pos lies beyond the end; this returns an empty view instead, so handlers can
// cut off a prefix without checking the length.
std::u16string_view From(std::u16string_view s, size_t pos) {
    return pos >= s.size() ? std::u16string_view() : s.substr(pos);
}

// An absolute tolerance on each axis, so it absorbs rounding noise but does not grow with the size
// of the coordinates.
bool SamePt(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) <= 1e-12 && std::fabs(y1 - y2) <= 1e-12;
}

// Splits a line into fields: blanks and tabs separate, '"' opens quote mode (and is
// dropped), '=' is kept and opens quote mode; quote mode lasts to the end of the line.
// Fields are views into the line; the one field a '"' cuts in two is joined in `quoted`.
// Fields beyond kMaxFields are dropped.
void SplitFields(std::u16string_view line, std::vector<std::u16string_view>& f,
                 std::u16string& quoted) {
    f.clear();
    constexpr size_t none = std::u16string_view::npos;
    size_t start = none;   // start of the current non-empty field
    bool opened = false;   // a blank after a non-empty field opened a new, still empty field
    for (size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        // Most characters are none of the four that split: one test passes them.
        if (c > u'"' && c != u'=') {
            if (start == none) start = i;
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (start != none) {
                f.push_back(line.substr(start, i - start));
                start = none;
                if (f.size() == kMaxFields) return;
                opened = true;
            }
            continue;
        }
        if (c == u'"') {
            quoted.assign(start == none ? std::u16string_view() : line.substr(start, i - start));
            quoted.append(line.substr(i + 1));
            f.push_back(quoted);
            return;
        }
        if (start == none) start = i;
        if (c == u'=') {
            f.push_back(line.substr(start));
            return;
        }
    }
    if (start != none)
        f.push_back(line.substr(start));
    else if (opened)
        f.push_back(std::u16string_view());
}

}   // namespace

// The handlers of the command table; a friend of TJGdata, so that they can append entities.
struct TJGdataReader {
    // The fields of one line; a missing field reads as 0.
    struct Fields {
        // The views point into the current line and into quoted_, so they hold only while
        // ParseLine runs; a handler that keeps text must copy it into a string.
        const std::vector<std::u16string_view>& f;
        // Counts the command itself, so the arguments of a command are fields 1 to n - 1.
        size_t n;
        std::u16string_view c;   // field 0, the command
        double F(size_t k) const { return k < n ? TextToFloat(f[k]) : 0.0; }
        int32_t I(size_t k) const { return k < n ? TextToInt(f[k]) : 0; }
    };
    using Handler = void (*)(TJGdata&, const Fields&);
    enum class Test { Is, StartsWith, Contains, Any };
    struct Command {
        Test test;
        std::u16string_view name;
        size_t min, max;   // the field counts the command takes
        Handler apply;
    };
    static const Command kCommands[];
    // An ASCII line of four fields, the first starting as a number, none holding '"' or '='
    // (which split otherwise), is a line, whatever the table says of other lines: taken
    // straight from the bytes. False for any other line; a blank at its end opens a fifth,
    // empty field.
    static bool PlainLine(TJGdata& d, std::string_view b) {
        if (!b.empty() && (b.back() == ' ' || b.back() == '\t')) return false;
        std::string_view f[4];
        size_t n = 0, i = 0;
        while (i < b.size()) {
            while (i < b.size() && (b[i] == ' ' || b[i] == '\t')) ++i;
            if (i == b.size()) break;
            if (n == 4) return false;
            const size_t start = i;
            while (i < b.size() && b[i] != ' ' && b[i] != '\t') {
                const uint8_t c = uint8_t(b[i]);
                if (c == '"' || c == '=' || c >= 0x80) return false;
                ++i;
            }
            f[n++] = b.substr(start, i - start);
        }
        if (n != 4 || !StartsAsNumber(char16_t(uint8_t(f[0][0])))) return false;
        Line(d, TextToFloat(f[0]), TextToFloat(f[1]), TextToFloat(f[2]), TextToFloat(f[3]));
        return true;
    }

    static bool Matches(const Command& m, const Fields& a) {
        // Handlers rely on this check when they index a.f directly, as Text does with f[5] and
        // Block with f[3]. Lowering a minimum in the table would let them read past the end.
        if (a.n < m.min || a.n > m.max) return false;
        switch (m.test) {
            case Test::Is:
                return a.c == m.name;
            case Test::StartsWith:
                return StartsWith(a.c, m.name);
            case Test::Contains:
                return a.c.find(m.name) != std::u16string_view::npos;
            case Test::Any:
                return true;
        }
        return false;
    }

    // --- header ---
    static void FileName(TJGdata& d, const Fields& a) {
        // Five is the length of "file="; the '=' made the rest of the line part of this field, so
        // a path with blanks is whole.
        d.ZumenFile = std::u16string(From(a.c, 5));
    }
    static void AxisAngle(TJGdata& d, const Fields& a) { d.Jikukaku = a.F(1); }
    static void Scales(TJGdata& d, const Fields& a) {
        // Fields 1 to 16 fill groups 0 to 15, hence the minimum of 17 fields in the table.
        for (size_t g = 0; g < 16; ++g) d.LGrpScale[g] = a.F(g + 1);
    }
    static void PaperSize(TJGdata& d, const Fields& a) {
        d.ZumenXsize = a.F(1);
        d.ZumenYsize = a.F(2);
    }
    static void KindWidths(TJGdata& d, const Fields& a) {
        // Kinds run from 1 to 10 and match the field numbers; element 0 is not touched. FillText
        // copies these values when it meets a text, so the header lines must come before the texts
        // that use them.
        for (size_t k = 1; k <= 10; ++k) d.Mojisyu[k].mw = a.F(k);
    }
    static void KindHeights(TJGdata& d, const Fields& a) {
        for (size_t k = 1; k <= 10; ++k) d.Mojisyu[k].mh = a.F(k);
    }
    static void KindSpacings(TJGdata& d, const Fields& a) {
        for (size_t k = 1; k <= 10; ++k) d.Mojisyu[k].md = a.F(k);
    }
    static void KindColours(TJGdata& d, const Fields& a) {
        for (size_t k = 1; k <= 10; ++k) d.Mojisyu[k].mc = a.I(k);
    }
    static void PaperUnits(TJGdata& d, const Fields&) { d.Zusun = true; }
    static void Area(TJGdata& d, const Fields& a) {
        d.AreaX1 = a.F(1);
        d.AreaY1 = a.F(2);
        d.AreaX2 = a.F(3);
        d.AreaY2 = a.F(4);
    }
    static void Rgb(TJGdata& d, const Fields& a) {
        for (size_t k = 1; k < a.n && k < d.RGB.size(); ++k) d.RGB[k] = a.I(k);   // excess ignored
    }

    // --- layers and attributes ---
    // The rest of the line, fields joined by one blank.
    static std::u16string Name(const Fields& a) {
        // Splitting has already removed the blanks, so a run of them comes back as one: "lgnGround
        // floor" gives "Ground floor".
        std::u16string name(From(a.c, 3));
        for (size_t k = 1; k < a.n; ++k) {
            name.push_back(u' ');
            name.append(a.f[k]);
        }
        return name;
    }
    // Names the group chosen by the last "lg" line, so that line must come first. The mask keeps
    // the index within 0 to 15.
    static void LGrpName(TJGdata& d, const Fields& a) { d.LGrpName[d.w_LGrp & 15] = Name(a); }
    static void LayName(TJGdata& d, const Fields& a) {
        d.LayName[(d.w_LGrp & 15) * 16 + (d.w_Lay & 15)] = Name(a);
    }
    // The first line of a kind also gives the host's current value.
    static void TakeCurrent(bool& flag, int32_t& current, int32_t v) {
        // The flag is cleared on first use, so later lines of the same kind change only the w_
        // value that new entities use.
        if (!flag) return;
        current = v;
        flag = false;
    }
    static void LGrp(TJGdata& d, const Fields& a) {
        // The digit follows the two letters directly: "lga 1" selects group 10 and sets its state
        // to 1. Without a second field the state stays as it was.
        const int32_t v = HexDigitAt(a.c, 2);
        TakeCurrent(d.w_FlgLGrp, d.CurLGrp, v);
        d.w_LGrp = v;
        if (a.n >= 2) d.LGrpStat[v] = a.I(1);
        // A change of group ends a running polyline: lines after it get curve number 0 until the
        // next "pl". The other handlers that clear this flag do so to the same effect.
        d.w_CrvFl = false;
    }
    static void Lay(TJGdata& d, const Fields& a) {
        const int32_t v = HexDigitAt(a.c, 2);
        TakeCurrent(d.w_FlgLay, d.CurLay, v);
        d.w_Lay = v;
        // The layer belongs to the group chosen last: after "lg2", the line "ly5 1" sets element 2
        // * 16 + 5 = 37.
        if (a.n >= 2) d.LayStat[(d.w_LGrp & 15) * 16 + v] = a.I(1);
        d.w_CrvFl = false;
    }
    static void Col(TJGdata& d, const Fields& a) {
        const int32_t v = TextToInt(From(a.c, 2));
        TakeCurrent(d.w_FlgCol, d.CurCol, v);
        d.w_Col = v;
        // Only colour 10 carries a second value, the colour given to solids. It stays in force
        // until another such line replaces it, even when the pen colour changes.
        if (v == 10 && a.n >= 2) d.w_SlCol = a.I(1);
        d.w_CrvFl = false;
    }
    static void Ltp(TJGdata& d, const Fields& a) {
        const int32_t v = TextToInt(From(a.c, 2));
        TakeCurrent(d.w_FlgLtp, d.CurLtp, v);
        d.w_Ltp = v;
        d.w_CrvFl = false;
    }
    static void Wid(TJGdata& d, const Fields& a) {
        const int32_t v = TextToInt(From(a.c, 2));
        TakeCurrent(d.w_FlgWid, d.CurWid, v);
        d.w_Wid = v;
        // Records that the drawing contains at least one width line; no handler here clears it.
        d.WidF = true;
        d.w_CrvFl = false;
    }
    static void Font(TJGdata& d, const Fields& a) {
        // A font name with blanks needs a quote to stay in field 0: cn$"Old Style arrives as
        // cn$Old Style and leaves Old Style.
        std::u16string name(From(a.c, 3));
        // An empty name serves as the "not yet taken" flag here. The copy must come before the
        // move below, which empties the local string.
        if (d.CurFont.empty()) d.CurFont = name;
        d.w_Font = std::move(name);
        d.w_CrvFl = false;
    }
    static void TextKind(TJGdata& d, const Fields& a) {
        const int32_t k = TextToInt(From(a.c, 2));
        // Kind 0 has sizes of its own only with four more fields: "cn0 3 4 0.5 2" sets width 3,
        // height 4, spacing 0.5 and colour 2. A shorter "cn0" selects free size and keeps the
        // sizes read earlier.
        const bool freeSize = k == 0 && a.n >= 5;
        if (d.w_FlgMjs) {
            d.CurMjs = k;
            if (freeSize) {
                d.CurMjsW = a.F(1);
                d.CurMjsH = a.F(2);
                d.CurMjsD = a.F(3);
                d.CurMjsC = a.I(4);
            }
            d.w_FlgMjs = false;
        }
        d.w_Mjs = k;
        if (freeSize) {
            d.w_MjsW = a.F(1);
            d.w_MjsH = a.F(2);
            d.w_MjsD = a.F(3);
            d.w_MjsC = a.I(4);
        }
        d.w_CrvFl = false;
    }
    static void BasePoint(TJGdata& d, const Fields& a) {
        // Just one character is read and anything outside 0 to 8 falls back to 0: "cc7" gives 7
        // and "cc9" gives 0.
        const int32_t b = a.c.size() > 2 ? TextToInt(a.c.substr(2, 1)) : 0;
        d.w_Mbs = (b >= 0 && b <= 8) ? b : 0;
        d.w_CrvFl = false;
    }
    // "z1" sets bit 0 and "z3" bit 2, so both together give 5. The table admits only the exact
    // names z1 to z5, which keeps the shift within 0 to 4. The polyline flag is left alone, so
    // single lines of a polyline can carry attributes.
    static void AttrBit(TJGdata& d, const Fields& a) { d.w_Attr |= 1 << (a.c[1] - u'1'); }
    static void PointColour(TJGdata& d, const Fields& a) {
        d.w_PtCol = TextToInt(From(a.c, 2));
        d.w_CrvFl = false;
    }
    static void Polyline(TJGdata& d, const Fields&) {
        // Each "pl" takes a fresh number, which the lines after it share until something clears
        // w_CrvFl.
        ++d.w_CrvNo;
        d.w_CrvFl = true;
        d.w_DimFl = false;
    }
    static void DimensionNext(TJGdata& d, const Fields&) {
        // Starts a sequence of three: this line, then a four-field line that Line holds back in
        // EntSunLine, then a "cs" text with which Text builds the dimension.
        d.w_DimFl = true;
        d.w_CrvFl = false;
    }
    static void EndGroup(TJGdata& d, const Fields&) {
        d.w_CrvFl = false;
        d.w_DimFl = false;
    }
    static void IndicatedPoint(TJGdata& d, const Fields& a) {
        std::u16string_view num = From(a.c, 2);
        int32_t kind = 0;
        static constexpr std::u16string_view marks[] = {u"-", u"ln", u"ci", u"ch"};
        for (int m = 0; m < 4; ++m) {
            const size_t p = a.c.find(marks[m]);
            if (p != std::u16string_view::npos) {
                // Cuts out the digits between "hp" and the mark: "hp12ln 10 20" has the mark at
                // position 4, giving number 12 and kind 2. Without a mark the kind stays 0 and the
                // number runs to the end of the field.
                num = p > 2 ? a.c.substr(2, p - 2) : std::u16string_view();
                kind = m + 1;
            }
        }
        const int32_t i = TextToInt(num);
        // Other numbers are dropped without a trace, and the count is not raised for them.
        if (i >= 1 && i <= 99) {
            d.IPoints[i] = TJwwIndPoint{true, a.F(1), a.F(2), kind};
            ++d.IPointN;
        }
    }
    static void NextIndicatedPoint(TJGdata& d, const Fields& a) {
        std::u16string_view num = From(a.c, 3);
        for (std::u16string_view m : {u"ln", u"ci", u"ch"}) {
            const size_t p = a.c.find(m);
            // Only the number is wanted here, so the mark is cut off and its kind is not kept:
            // "hhp5ch" gives 5.
            if (p != std::u16string_view::npos && p >= 3) num = a.c.substr(3, p - 3);
        }
        // Applies to the next entity only, since the value is set back to 0 after each one.
        d.w_IPNo = TextToInt(num);
    }

    // --- entities; each ends with ResetPerEntity ---
    static void Circle(TJGdata& d, const Fields& a) {
        TJwwEntCircle& e = d.AppendEnt(kEntCirc, d.EntCircN, d.EntCirc);
        e.cx = a.F(1);
        e.cy = a.F(2);
        e.cr = a.F(3);
        d.ResetPerEntity();
    }
    static void Arc(TJGdata& d, const Fields& a) {
        TJwwEntArc& e = d.AppendEnt(kEntArc, d.EntArcN, d.EntArc);
        e.cx = a.F(1);
        e.cy = a.F(2);
        e.cr = a.F(3);
        e.sa = a.F(4);
        e.ea = a.F(5);
        e.he = a.F(6);
        e.ka = a.F(7);
        d.ResetPerEntity();
    }
    static void FillText(const TJGdata& d, const Fields& a, TJwwEntText& t) {
        t.cc = d.w_Mbs;
        // A kind outside 1 ... 10 has no sizes of its own: the text is free size, as it is
        // written back, so that a second read gives the same kind.
        t.cn = (d.w_Mjs >= 1 && d.w_Mjs <= 10) ? d.w_Mjs : 0;
        if (t.cn != 0) {
            const TMojisyu& k = d.Mojisyu[t.cn];
            t.mw = k.mw;
            t.mh = k.mh;
            t.md = k.md;
            t.att.Col = k.mc;
        } else {
            t.mw = d.w_MjsW;
            t.mh = d.w_MjsH;
            t.md = d.w_MjsD;
            t.att.Col = d.w_MjsC;
        }
        t.x1 = a.F(1);
        t.y1 = a.F(2);
        t.x2 = a.F(3);
        t.y2 = a.F(4);
        t.fo = d.w_Font;
        t.st = std::u16string(a.f[5]);
    }
    // A text, or after "msg" the "cs" text that completes a dimension.
    static void Text(TJGdata& d, const Fields& a) {
        int32_t no = 0;
        while (kTextCommands[no] != a.c) ++no;
        if (d.w_DimFl && no == 2) {
            TJwwEntDim& dim = d.AppendEnt(kEntDim, d.EntDimN, d.EntDim);
            dim.lin = d.EntSunLine;
            dim.lin.CrvNo = 0;
            d.SetEntAttr(dim.txt.att);
            dim.txt.no = 2;
            FillText(d, a, dim.txt);
        } else {
            TJwwEntText& t = d.AppendEnt(kEntText, d.EntTextN, d.EntText);
            t.no = no;
            FillText(d, a, t);
        }
        d.ResetPerEntity();
    }
    static void Point(TJGdata& d, const Fields& a) {
        TJwwEntPnt& e = d.AppendEnt(kEntPnt, d.EntPntN, d.EntPnt);
        e.px = a.F(1);
        e.py = a.F(2);
        e.att.Col = d.w_PtCol;
        d.ResetPerEntity();
    }
    static void Mark(TJGdata& d, const Fields& a) {
        TJwwEntMark& e = d.AppendEnt(kEntMark, d.EntMarkN, d.EntMark);
        e.px = a.F(1);
        e.py = a.F(2);
        e.att.Col = d.w_PtCol;
        e.bai = a.F(3);
        e.ang = a.F(4);
        e.cod = a.I(5);
        d.ResetPerEntity();
    }
    static void Block(TJGdata& d, const Fields& a) {
        TJwwEntBlk& e = d.AppendEnt(kEntBlk, d.EntBlkN, d.EntBlk);
        e.px = a.F(1);
        e.py = a.F(2);
        e.nam = std::u16string(a.f[3]);
        d.ResetPerEntity();
    }
    struct Pt {
        double x, y;
        bool operator==(const Pt& o) const { return SamePt(x, y, o.x, o.y); }
    };
    static Pt P(const Fields& a, size_t k) { return {a.F(2 * k + 1), a.F(2 * k + 2)}; }
    static void Solid2(TJGdata& d, Pt p1, Pt p2) {
        TJwwEntSld2& e = d.AppendEnt(kEntSld2, d.EntSld2N, d.EntSld2);
        e.Color = d.w_SlCol;
        e.x1 = p1.x, e.y1 = p1.y, e.x2 = p2.x, e.y2 = p2.y;
    }
    static void Solid3(TJGdata& d, Pt p1, Pt p2, Pt p3) {
        TJwwEntSld3& e = d.AppendEnt(kEntSld3, d.EntSld3N, d.EntSld3);
        e.Color = d.w_SlCol;
        e.x1 = p1.x, e.y1 = p1.y, e.x2 = p2.x, e.y2 = p2.y, e.x3 = p3.x, e.y3 = p3.y;
    }
    static void Solid4(TJGdata& d, Pt p1, Pt p2, Pt p3, Pt p4) {
        TJwwEntSld4& e = d.AppendEnt(kEntSld4, d.EntSld4N, d.EntSld4);
        e.Color = d.w_SlCol;
        e.x1 = p1.x, e.y1 = p1.y, e.x2 = p2.x, e.y2 = p2.y;
        e.x3 = p3.x, e.y3 = p3.y, e.x4 = p4.x, e.y4 = p4.y;
    }
    static void SolidTwo(TJGdata& d, const Fields& a) {
        Solid2(d, P(a, 0), P(a, 1));
        d.ResetPerEntity();
    }
    // Repeated corners make a solid of fewer corners.
    static void SolidThree(TJGdata& d, const Fields& a) {
        const Pt p1 = P(a, 0), p2 = P(a, 1), p3 = P(a, 2);
        if (p1 == p2)
            Solid2(d, p1, p3);
        else if (p2 == p3)
            Solid2(d, p1, p2);
        else
            Solid3(d, p1, p2, p3);
        d.ResetPerEntity();
    }
    static void SolidFour(TJGdata& d, const Fields& a) {
        const Pt p1 = P(a, 0), p2 = P(a, 1), p3 = P(a, 2), p4 = P(a, 3);
        if (p1 == p2 && p1 == p3)
            Solid2(d, p1, p4);
        else if (p2 == p3 && p2 == p4)
            Solid2(d, p1, p2);
        else if (p1 == p2 && p3 == p4)
            Solid2(d, p1, p3);
        else if (p1 == p4 || p2 == p4 || p3 == p4)
            Solid3(d, p1, p2, p3);
        else if (p1 == p3 || p2 == p3)
            Solid3(d, p1, p2, p4);
        else if (p1 == p2)
            Solid3(d, p1, p3, p4);
        else
            Solid4(d, p1, p2, p3, p4);
        d.ResetPerEntity();
    }
    template <class T>
    static void FillSolidArc(TJGdata& d, const Fields& a, T& e) {
        e.Color = d.w_SlCol;
        e.cx = a.F(1);
        e.cy = a.F(2);
        e.cr = a.F(3);
        e.he = a.F(4);
        e.ka = a.F(5);
        e.sa = a.F(6);
        e.da = a.F(7);
    }
    static void SolidArc(TJGdata& d, const Fields& a, TJwwEntSldC& e) {
        FillSolidArc(d, a, e);
        e.fl = a.I(8);
        d.ResetPerEntity();
    }
    static void SolidRing(TJGdata& d, const Fields& a, TJwwEntSldD& e) {
        FillSolidArc(d, a, e);
        e.ri = a.F(8);
        d.ResetPerEntity();
    }
    static void SolidC(TJGdata& d, const Fields& a) {
        SolidArc(d, a, d.AppendEnt(kEntSldC, d.EntSldCN, d.EntSldC));
    }
    static void SolidE(TJGdata& d, const Fields& a) {
        SolidArc(d, a, d.AppendEnt(kEntSldE, d.EntSldEN, d.EntSldE));
    }
    static void SolidO(TJGdata& d, const Fields& a) {
        SolidRing(d, a, d.AppendEnt(kEntSldO, d.EntSldON, d.EntSldO));
    }
    static void SolidG(TJGdata& d, const Fields& a) {
        SolidRing(d, a, d.AppendEnt(kEntSldG, d.EntSldGN, d.EntSldG));
    }
    // Any four-field line is a line, or after "msg" the pending dimension line.
    static void Line(TJGdata& d, const Fields& a) { Line(d, a.F(0), a.F(1), a.F(2), a.F(3)); }
    static void Line(TJGdata& d, double x1, double y1, double x2, double y2) {
        TJwwEntLine* e = &d.EntSunLine;
        if (d.w_DimFl) {
            d.SetEntAttr(e->att);
            e->CrvNo = 0;
        } else {
            e = &d.AppendEnt(kEntLine, d.EntLineN, d.EntLine);
            e->CrvNo = d.w_CrvFl ? d.w_CrvNo : 0;
        }
        e->x1 = x1;
        e->y1 = y1;
        e->x2 = x2;
        e->y2 = y2;
        d.w_Attr = 0;
        d.w_IPNo = 0;
    }
};

namespace {
// The largest size_t, which as a maximum means no upper limit.
constexpr size_t kAny = static_cast<size_t>(-1);
}   // namespace

// Tried in this order; the first command whose name and field count both match is applied.
// A command whose name matches but whose count does not is passed over.
const TJGdataReader::Command TJGdataReader::kCommands[] = {
    {Test::Contains, u"file=", 1, kAny, FileName},
    {Test::Is, u"hk", 2, kAny, AxisAngle},
    {Test::Is, u"hs", 17, kAny, Scales},
    {Test::Is, u"hzs", 3, kAny, PaperSize},
    {Test::Is, u"hcw", 11, kAny, KindWidths},
    {Test::Is, u"hch", 11, kAny, KindHeights},
    {Test::Is, u"hcd", 11, kAny, KindSpacings},
    {Test::Is, u"hcc", 11, kAny, KindColours},
    {Test::Is, u"bz", 1, kAny, PaperUnits},
    {Test::Is, u"hn", 5, kAny, Area},
    {Test::Is, u"hrgb", 9, kAny, Rgb},
    {Test::StartsWith, u"lgn", 1, kAny, LGrpName},
    {Test::StartsWith, u"lyn", 1, kAny, LayName},
    {Test::StartsWith, u"lg", 1, kAny, LGrp},
    {Test::StartsWith, u"ly", 1, kAny, Lay},
    {Test::StartsWith, u"lc", 1, kAny, Col},
    {Test::StartsWith, u"lt", 1, kAny, Ltp},
    {Test::StartsWith, u"lw", 1, kAny, Wid},
    {Test::StartsWith, u"cn$", 1, kAny, Font},
    {Test::StartsWith, u"cn", 1, kAny, TextKind},
    {Test::StartsWith, u"cc", 1, kAny, BasePoint},
    {Test::Is, u"z1", 1, kAny, AttrBit},
    {Test::Is, u"z2", 1, kAny, AttrBit},
    {Test::Is, u"z3", 1, kAny, AttrBit},
    {Test::Is, u"z4", 1, kAny, AttrBit},
    {Test::Is, u"z5", 1, kAny, AttrBit},
    {Test::StartsWith, u"pn", 1, kAny, PointColour},
    {Test::Is, u"pl", 1, kAny, Polyline},
    {Test::Is, u"msg", 1, kAny, DimensionNext},
    {Test::Is, u"#", 1, kAny, EndGroup},
    {Test::StartsWith, u"hp", 3, kAny, IndicatedPoint},
    {Test::StartsWith, u"hhp", 1, kAny, NextIndicatedPoint},
    {Test::Is, u"ci", 4, 4, Circle},
    {Test::Is, u"ci", 8, kAny, Arc},
    {Test::Is, kTextCommands[0], 6, kAny, Text},
    {Test::Is, kTextCommands[1], 6, kAny, Text},
    {Test::Is, kTextCommands[2], 6, kAny, Text},
    {Test::Is, kTextCommands[3], 6, kAny, Text},
    {Test::Is, kTextCommands[4], 6, kAny, Text},
    {Test::Is, kTextCommands[5], 6, kAny, Text},
    {Test::Is, kTextCommands[6], 6, kAny, Text},
    {Test::Is, kTextCommands[7], 6, kAny, Text},
    {Test::Is, kTextCommands[8], 6, kAny, Text},
    {Test::Is, kTextCommands[9], 6, kAny, Text},
    {Test::Is, u"pt", 3, 3, Point},
    {Test::Is, u"pt", 6, kAny, Mark},
    {Test::Is, u"BL", 4, kAny, Block},
    {Test::Is, u"sl", 5, 5, SolidTwo},
    {Test::Is, u"sl", 7, 7, SolidThree},
    {Test::Is, u"sl", 9, kAny, SolidFour},
    {Test::Is, u"sc", 9, kAny, SolidC},
    {Test::Is, u"se", 9, kAny, SolidE},
    {Test::Is, u"so", 9, kAny, SolidO},
    {Test::Is, u"sg", 9, kAny, SolidG},
    {Test::Any, u"", 4, 4, Line},
};

bool TJGdata::OpenTempFile(const std::filesystem::path& fn) {
    MojiCode = false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fn, ec)) return false;
    std::ifstream f(fn, std::ios::binary);
    if (!f) return false;
    // Read in blocks and parsed as the lines complete: the file is never held whole. A line
    // ends at the same bytes as its text in ANSI and in UTF-8 (neither has CR or LF inside a
    // character), so each line is decoded alone, into one buffer.
    constexpr size_t kBlock = size_t(1) << 20;
    std::string buf;
    std::u16string line;
    bool first = true, utf16 = false;
    size_t from = 0;   // where the bytes not parsed yet start in buf
    auto parse = [&](std::string_view b) {
        if (TJGdataReader::PlainLine(*this, b)) return;   // most lines of a drawing
        // Widened as ASCII in one pass; a line with any other byte is decoded instead.
        line.resize(b.size());
        uint8_t high = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            high |= uint8_t(b[i]);
            line[i] = char16_t(uint8_t(b[i]));
        }
        if (high >= 0x80) line = MojiCode ? DecodeUtf8(b) : DecodeAnsi(b);
        ParseLine(line);
    };
    // Parses the complete lines of buf from `from`; at the end of the file, the rest too.
    auto lines = [&](bool atEnd) {
        const std::string_view body(buf);
        size_t start = from;
        while (start < body.size()) {
            // The line's end: its first CR or LF, each found by memchr (lines are short, the
            // file long).
            const char* p = body.data() + start;
            const size_t rest = body.size() - start;
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', rest));
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', lf ? size_t(lf - p) : rest));
            const char* e = cr ? cr : lf;
            if (!e) break;
            const size_t i = start + size_t(e - p);
            const char c = *e;
            // A CR as the block's last byte may be the first half of CR LF.
            if (c == '\r' && i + 1 == body.size() && !atEnd) break;
            parse(body.substr(start, i - start));
            start = i + ((c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ? 2 : 1);
        }
        if (atEnd && start < body.size()) {
            parse(body.substr(start));
            start = body.size();
        }
        from = start;
    };
    std::vector<char> block(kBlock);
    while (f.read(block.data(), std::streamsize(kBlock)) || f.gcount() > 0) {
        buf.erase(0, from);
        from = 0;
        buf.append(block.data(), size_t(f.gcount()));
        if (first) {
            if (buf.size() < 3 && !f.eof()) continue;   // the mark is not complete yet
            first = false;
            const std::string_view head(buf);
            utf16 = head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
            MojiCode = head.starts_with("\xEF\xBB\xBF");
            if (MojiCode) from = 3;
        }
        if (!utf16) lines(false);   // UTF-16 is decoded as a whole at the end
    }
    if (f.bad()) {   // nothing of a file that could not be read stays
        DataInit();
        return false;
    }
    if (utf16) {
        TextEncoding enc;
        ParseText(DecodeText(buf, enc));
        return true;
    }
    if (first) {   // shorter than a block's first read: too short for a mark to matter
        MojiCode = std::string_view(buf).starts_with("\xEF\xBB\xBF");
        if (MojiCode) from = 3;
    }
    lines(true);
    return true;
}

// Lines must be handled in file order, because the w_ values set by one line decide how later ones
// are read.
void TJGdata::ParseText(std::u16string_view text) {
    for (std::u16string_view line : SplitLines(text)) ParseLine(line);
}

// Clears what applies to one entity only. Layer, colour, line type, font and text sizes are left
// alone and hold until a later line replaces them.
void TJGdata::ResetPerEntity() {
    w_Attr = 0;
    w_IPNo = 0;
    w_CrvFl = false;
    w_DimFl = false;
}

void TJGdata::ParseLine(std::u16string_view line) {
    SplitFields(line, fields_, quoted_);
    if (fields_.empty()) return;   // an empty line, or blanks only
    const TJGdataReader::Fields a{fields_, fields_.size(), fields_[0]};
    using Command = TJGdataReader::Command;
    // Most lines are lines: four numbers. A first field that starts as a number can only be
    // taken by the commands found anywhere in it or taking any field, so those are all that
    // is tried for it, in the table's order.
    static const std::vector<const Command*> numberCommands = [] {
        std::vector<const Command*> v;
        for (const Command& m : TJGdataReader::kCommands)
            if (m.test == TJGdataReader::Test::Contains || m.test == TJGdataReader::Test::Any ||
                (!m.name.empty() && StartsAsNumber(m.name[0])))
                v.push_back(&m);
        return v;
    }();
    if (!a.c.empty() && StartsAsNumber(a.c[0])) {
        for (const Command* m : numberCommands)
            if (TJGdataReader::Matches(*m, a)) {
                m->apply(*this, a);
                return;
            }
        return;
    }
    for (const Command& m : TJGdataReader::kCommands) {
        if (TJGdataReader::Matches(m, a)) {
            m.apply(*this, a);
            return;
        }
    }
}
