// Reading JWC_TEMP.TXT: loading, field splitting and the command table.
#include <cmath>

#include "drawing/jgdata.h"
#include "util/myfunc.h"
#include "util/textcodec.h"

namespace {

constexpr size_t kMaxFields = 400;

bool StartsWith(std::u16string_view s, std::u16string_view p) {
    return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}

// The single character at `pos` read as one hexadecimal digit; anything else is 0.
int32_t HexDigitAt(std::u16string_view s, size_t pos) {
    if (pos >= s.size()) return 0;
    char16_t c = s[pos];
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return 0;
}

std::u16string_view From(std::u16string_view s, size_t pos) {
    return pos >= s.size() ? std::u16string_view() : s.substr(pos);
}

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

bool TJGdata::OpenTempFile(const std::filesystem::path& fn) {
    MojiCode = false;
    std::string bytes;
    if (!ReadFileBytes(fn, bytes)) return false;
    TextEncoding enc;
    std::u16string text = DecodeText(bytes, enc);
    bytes.clear();
    bytes.shrink_to_fit();
    MojiCode = enc == TextEncoding::Utf8Bom;
    ParseText(text);
    return false;
}

void TJGdata::ParseText(std::u16string_view text) {
    for (std::u16string_view line : SplitLines(text)) ParseLine(line);
}

void TJGdata::ResetPerEntity() {
    w_Attr = 0;
    w_IPNo = 0;
    w_CrvFl = false;
    w_DimFl = false;
}

void TJGdata::ParseLine(std::u16string_view line) {
    std::vector<std::u16string_view>& f = fields_;
    SplitFields(line, f, quoted_);
    const size_t n = f.size();
    if (n == 0) return;   // an empty line, or blanks only

    auto F = [&](size_t k) -> double { return k < n ? TextToFloat(f[k]) : 0.0; };
    auto I = [&](size_t k) -> int32_t { return k < n ? TextToInt(f[k]) : 0; };
    const std::u16string_view c = f[0];

    // 1: the drawing's file name
    if (c.find(u"file=") != std::u16string_view::npos) {
        ZumenFile = std::u16string(From(c, 5));
        return;
    }
    if (c == u"hk" && n >= 2) {
        Jikukaku = F(1);
        return;
    }
    if (c == u"hs" && n >= 17) {
        for (size_t g = 0; g < 16; ++g) LGrpScale[g] = F(g + 1);
        return;
    }
    if (c == u"hzs" && n >= 3) {
        ZumenXsize = F(1);
        ZumenYsize = F(2);
        return;
    }
    if (c == u"hcw" && n >= 11) {
        for (size_t k = 1; k <= 10; ++k) Mojisyu[k].mw = F(k);
        return;
    }
    if (c == u"hch" && n >= 11) {
        for (size_t k = 1; k <= 10; ++k) Mojisyu[k].mh = F(k);
        return;
    }
    if (c == u"hcd" && n >= 11) {
        for (size_t k = 1; k <= 10; ++k) Mojisyu[k].md = F(k);
        return;
    }
    if (c == u"hcc" && n >= 11) {
        for (size_t k = 1; k <= 10; ++k) Mojisyu[k].mc = I(k);
        return;
    }
    if (c == u"bz") {
        Zusun = true;
        return;
    }
    if (c == u"hn" && n >= 5) {
        AreaX1 = F(1);
        AreaY1 = F(2);
        AreaX2 = F(3);
        AreaY2 = F(4);
        return;
    }
    if (c == u"hrgb" && n >= 9) {
        for (size_t k = 1; k < n && k < RGB.size(); ++k) RGB[k] = I(k);   // excess ignored
        return;
    }
    // 12, 13: names; the rest of the line, fields joined by one blank
    if (StartsWith(c, u"lgn") || StartsWith(c, u"lyn")) {
        std::u16string name(From(c, 3));
        for (size_t k = 1; k < n; ++k) {
            name.push_back(u' ');
            name.append(f[k]);
        }
        if (c[1] == u'g')
            LGrpName[w_LGrp & 15] = std::move(name);
        else
            LayName[(w_LGrp & 15) * 16 + (w_Lay & 15)] = std::move(name);
        return;
    }
    if (StartsWith(c, u"lg")) {
        const int32_t v = HexDigitAt(c, 2);
        if (w_FlgLGrp) {
            CurLGrp = v;
            w_FlgLGrp = false;
        }
        w_LGrp = v;
        if (n >= 2) LGrpStat[v] = I(1);
        w_CrvFl = false;
        return;
    }
    if (StartsWith(c, u"ly")) {
        const int32_t v = HexDigitAt(c, 2);
        if (w_FlgLay) {
            CurLay = v;
            w_FlgLay = false;
        }
        w_Lay = v;
        if (n >= 2) LayStat[(w_LGrp & 15) * 16 + v] = I(1);
        w_CrvFl = false;
        return;
    }
    if (StartsWith(c, u"lc")) {
        const int32_t v = TextToInt(From(c, 2));
        if (w_FlgCol) {
            CurCol = v;
            w_FlgCol = false;
        }
        w_Col = v;
        if (v == 10 && n >= 2) w_SlCol = I(1);
        w_CrvFl = false;
        return;
    }
    if (StartsWith(c, u"lt")) {
        const int32_t v = TextToInt(From(c, 2));
        if (w_FlgLtp) {
            CurLtp = v;
            w_FlgLtp = false;
        }
        w_Ltp = v;
        w_CrvFl = false;
        return;
    }
    if (StartsWith(c, u"lw")) {
        const int32_t v = TextToInt(From(c, 2));
        if (w_FlgWid) {
            CurWid = v;
            w_FlgWid = false;
        }
        w_Wid = v;
        WidF = true;
        w_CrvFl = false;
        return;
    }
    if (StartsWith(c, u"cn$")) {
        std::u16string name(From(c, 3));
        if (CurFont.empty()) CurFont = name;
        w_Font = std::move(name);
        w_CrvFl = false;
        return;
    }
    if (StartsWith(c, u"cn")) {
        const int32_t k = TextToInt(From(c, 2));
        if (w_FlgMjs) {
            CurMjs = k;
            if (k == 0 && n >= 5) {
                CurMjsW = F(1);
                CurMjsH = F(2);
                CurMjsD = F(3);
                CurMjsC = I(4);
            }
            w_FlgMjs = false;
        }
        w_Mjs = k;
        if (k == 0 && n >= 5) {
            w_MjsW = F(1);
            w_MjsH = F(2);
            w_MjsD = F(3);
            w_MjsC = I(4);
        }
        w_CrvFl = false;
        return;
    }
    if (StartsWith(c, u"cc")) {
        const int32_t b = c.size() > 2 ? TextToInt(c.substr(2, 1)) : 0;
        w_Mbs = (b >= 0 && b <= 8) ? b : 0;
        w_CrvFl = false;
        return;
    }
    if (c.size() == 2 && c[0] == u'z' && c[1] >= u'1' && c[1] <= u'5') {
        w_Attr |= 1 << (c[1] - u'1');
        return;
    }
    if (StartsWith(c, u"pn")) {
        w_PtCol = TextToInt(From(c, 2));
        w_CrvFl = false;
        return;
    }
    if (c == u"pl") {
        ++w_CrvNo;
        w_CrvFl = true;
        w_DimFl = false;
        return;
    }
    if (c == u"msg") {
        w_DimFl = true;
        w_CrvFl = false;
        return;
    }
    if (c == u"#") {
        w_CrvFl = false;
        w_DimFl = false;
        return;
    }
    if (StartsWith(c, u"hp") && n >= 3) {
        std::u16string_view num = From(c, 2);
        int32_t kind = 0;
        static constexpr std::u16string_view marks[] = {u"-", u"ln", u"ci", u"ch"};
        for (int m = 0; m < 4; ++m) {
            const size_t p = c.find(marks[m]);
            if (p != std::u16string_view::npos) {
                num = p > 2 ? c.substr(2, p - 2) : std::u16string_view();
                kind = m + 1;
            }
        }
        const int32_t i = TextToInt(num);
        if (i >= 1 && i <= 99) {
            IPoints[i] = TJwwIndPoint{true, F(1), F(2), kind};
            ++IPointN;
        }
        return;
    }
    if (StartsWith(c, u"hhp")) {
        std::u16string_view num = From(c, 3);
        for (std::u16string_view m :
             {std::u16string_view(u"ln"), std::u16string_view(u"ci"), std::u16string_view(u"ch")}) {
            const size_t p = c.find(m);
            if (p != std::u16string_view::npos && p >= 3) num = c.substr(3, p - 3);
        }
        w_IPNo = TextToInt(num);
        return;
    }
    if (c == u"ci" && n == 4) {
        TJwwEntCircle& e = AppendEnt(kEntCirc, EntCircN, EntCirc);
        e.cx = F(1);
        e.cy = F(2);
        e.cr = F(3);
        ResetPerEntity();
        return;
    }
    if (c == u"ci" && n >= 8) {
        TJwwEntArc& e = AppendEnt(kEntArc, EntArcN, EntArc);
        e.cx = F(1);
        e.cy = F(2);
        e.cr = F(3);
        e.sa = F(4);
        e.ea = F(5);
        e.he = F(6);
        e.ka = F(7);
        ResetPerEntity();
        return;
    }
    if (n >= 6 && c.size() == 2) {
        static constexpr std::u16string_view cmds[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                       u"cp", u"ct", u"ck", u"cz", u"c2"};
        for (int32_t no = 0; no < 10; ++no) {
            if (c != cmds[no]) continue;
            auto fillText = [&](TJwwEntText& t) {
                t.cc = w_Mbs;
                t.cn = w_Mjs;
                if (t.cn >= 1 && t.cn <= 10) {
                    const TMojisyu& k = Mojisyu[t.cn];
                    t.mw = k.mw;
                    t.mh = k.mh;
                    t.md = k.md;
                    t.att.Col = k.mc;
                } else {
                    t.mw = w_MjsW;
                    t.mh = w_MjsH;
                    t.md = w_MjsD;
                    t.att.Col = w_MjsC;
                }
                t.x1 = F(1);
                t.y1 = F(2);
                t.x2 = F(3);
                t.y2 = F(4);
                t.fo = w_Font;
                t.st = std::u16string(f[5]);
            };
            if (w_DimFl && no == 2) {
                TJwwEntDim& d = AppendEnt(kEntDim, EntDimN, EntDim);
                d.lin = EntSunLine;
                d.lin.CrvNo = 0;
                SetEntAttr(d.txt.att);
                d.txt.no = 2;
                fillText(d.txt);
            } else {
                TJwwEntText& t = AppendEnt(kEntText, EntTextN, EntText);
                t.no = no;
                fillText(t);
            }
            ResetPerEntity();
            return;
        }
    }
    if (c == u"pt" && n == 3) {
        TJwwEntPnt& e = AppendEnt(kEntPnt, EntPntN, EntPnt);
        e.px = F(1);
        e.py = F(2);
        e.att.Col = w_PtCol;
        ResetPerEntity();
        return;
    }
    if (c == u"pt" && n >= 6) {
        TJwwEntMark& e = AppendEnt(kEntMark, EntMarkN, EntMark);
        e.px = F(1);
        e.py = F(2);
        e.att.Col = w_PtCol;
        e.bai = F(3);
        e.ang = F(4);
        e.cod = I(5);
        ResetPerEntity();
        return;
    }
    if (c == u"BL" && n >= 4) {
        TJwwEntBlk& e = AppendEnt(kEntBlk, EntBlkN, EntBlk);
        e.px = F(1);
        e.py = F(2);
        e.nam = std::u16string(f[3]);
        ResetPerEntity();
        return;
    }
    if (c == u"sl" && (n == 5 || n == 7 || n >= 9)) {
        auto sld2 = [&](double x1, double y1, double x2, double y2) {
            TJwwEntSld2& e = AppendEnt(kEntSld2, EntSld2N, EntSld2);
            e.Color = w_SlCol;
            e.x1 = x1;
            e.y1 = y1;
            e.x2 = x2;
            e.y2 = y2;
        };
        auto sld3 = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
            TJwwEntSld3& e = AppendEnt(kEntSld3, EntSld3N, EntSld3);
            e.Color = w_SlCol;
            e.x1 = x1;
            e.y1 = y1;
            e.x2 = x2;
            e.y2 = y2;
            e.x3 = x3;
            e.y3 = y3;
        };
        const double x1 = F(1), y1 = F(2), x2 = F(3), y2 = F(4);
        if (n == 5) {
            sld2(x1, y1, x2, y2);
        } else if (n == 7) {
            const double x3 = F(5), y3 = F(6);
            if (SamePt(x1, y1, x2, y2))
                sld2(x1, y1, x3, y3);
            else if (SamePt(x2, y2, x3, y3))
                sld2(x1, y1, x2, y2);
            else
                sld3(x1, y1, x2, y2, x3, y3);
        } else {
            const double x3 = F(5), y3 = F(6), x4 = F(7), y4 = F(8);
            const bool p12 = SamePt(x1, y1, x2, y2), p13 = SamePt(x1, y1, x3, y3);
            const bool p23 = SamePt(x2, y2, x3, y3), p24 = SamePt(x2, y2, x4, y4);
            const bool p34 = SamePt(x3, y3, x4, y4), p14 = SamePt(x1, y1, x4, y4);
            if (p12 && p13)
                sld2(x1, y1, x4, y4);
            else if (p23 && p24)
                sld2(x1, y1, x2, y2);
            else if (p12 && p34)
                sld2(x1, y1, x3, y3);
            else if (p14 || p24 || p34)
                sld3(x1, y1, x2, y2, x3, y3);
            else if (p13 || p23)
                sld3(x1, y1, x2, y2, x4, y4);
            else if (p12)
                sld3(x1, y1, x3, y3, x4, y4);
            else {
                TJwwEntSld4& e = AppendEnt(kEntSld4, EntSld4N, EntSld4);
                e.Color = w_SlCol;
                e.x1 = x1;
                e.y1 = y1;
                e.x2 = x2;
                e.y2 = y2;
                e.x3 = x3;
                e.y3 = y3;
                e.x4 = x4;
                e.y4 = y4;
            }
        }
        ResetPerEntity();
        return;
    }
    if (n >= 9 && (c == u"sc" || c == u"se")) {
        TJwwEntSldC& e = c == u"sc" ? AppendEnt(kEntSldC, EntSldCN, EntSldC)
                                    : AppendEnt(kEntSldE, EntSldEN, EntSldE);
        e.Color = w_SlCol;
        e.cx = F(1);
        e.cy = F(2);
        e.cr = F(3);
        e.he = F(4);
        e.ka = F(5);
        e.sa = F(6);
        e.da = F(7);
        e.fl = I(8);
        ResetPerEntity();
        return;
    }
    if (n >= 9 && (c == u"so" || c == u"sg")) {
        TJwwEntSldD& e = c == u"so" ? AppendEnt(kEntSldO, EntSldON, EntSldO)
                                    : AppendEnt(kEntSldG, EntSldGN, EntSldG);
        e.Color = w_SlCol;
        e.cx = F(1);
        e.cy = F(2);
        e.cr = F(3);
        e.he = F(4);
        e.ka = F(5);
        e.sa = F(6);
        e.da = F(7);
        e.ri = F(8);
        ResetPerEntity();
        return;
    }
    // 42: any four-field line is a line, or the pending dimension line
    if (n == 4) {
        if (w_DimFl) {
            SetEntAttr(EntSunLine.att);
            EntSunLine.CrvNo = 0;
            EntSunLine.x1 = F(0);
            EntSunLine.y1 = F(1);
            EntSunLine.x2 = F(2);
            EntSunLine.y2 = F(3);
        } else {
            TJwwEntLine& e = AppendEnt(kEntLine, EntLineN, EntLine);
            e.CrvNo = w_CrvFl ? w_CrvNo : 0;
            e.x1 = F(0);
            e.y1 = F(1);
            e.x2 = F(2);
            e.y2 = F(3);
        }
        w_Attr = 0;
        w_IPNo = 0;
    }
}
