// Writing JWC_TEMP.TXT line by line: the output buffer, the attribute emitters with their
// change cache (a line only when the value changes), and one emitter per entity command.
// Writing a whole drawing (S_EntAll) and saving the buffer are in writer_entities.cpp.
#include <algorithm>
#include <cmath>

#include "drawing/jgdata.h"
#include "util/geometry.h"
#include "util/text_number.h"
#include "util/textcodec.h"

namespace {

std::u16string Hex(int32_t v) { return std::u16string(1, u"0123456789ABCDEF"[v & 15]); }

// The checks below decide on the values as the file holds them (15 significant digits), so
// that what is written once is written again: a line shorter than the digits kept at its
// place would otherwise come back with no length and vanish on the next write.
double Written(double x) { return TextToFloat(FloatToText(x)); }

// x <= 1e-10 as written; only values near the bound need their text.
bool Tiny(double x) {
    if (x < 0.9e-10 || x > 1.1e-10) return x <= 1e-10;
    return Written(x) <= 1e-10;
}

// Less than 1e-10 apart as written. Rounding to 15 digits moves a value by at most 5e-15 of
// its size, so values clearly farther apart need no text.
bool Close(double a, double b) {
    if (a == b) return true;
    const double d = std::fabs(a - b), m = std::max(std::fabs(a), std::fabs(b));
    if (d >= 1e-10 + 2e-14 * m) return false;
    return std::fabs(Written(a) - Written(b)) < 1e-10;
}

bool Near(double x1, double y1, double x2, double y2) { return Close(x1, x2) && Close(y1, y2); }

// Appends " " + FloatToText(v) for each value.
void Nums(std::u16string& s, std::initializer_list<double> vals) {
    for (double v : vals) {
        s.push_back(u' ');
        AppendFloatToText(s, v);
    }
}

std::u16string Line(std::u16string_view head, std::initializer_list<double> vals) {
    std::u16string s;
    s.reserve(head.size() + vals.size() * 18);
    s += head;
    Nums(s, vals);
    return s;
}

// A byte that was no character (read alone, kept as an escape) and is written before a byte
// that can follow it reads back as one character with it, and that character's code may be
// another of the same character (an NEC code written as the IBM one). The line is written as
// it will read back, so that writing what was read gives the same bytes; Windows, and so
// Jw_cad, shows both as the same characters.
std::string EncodeAnsiLine(std::u16string_view line) {
    std::string bytes = EncodeAnsi(line);
    const auto escape = [](char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; };
    if (std::none_of(line.begin(), line.end(), escape)) return bytes;
    for (int k = 0; k < 8; ++k) {   // a joined pair may join its neighbour in turn
        std::string again = EncodeAnsi(DecodeAnsi(bytes));
        if (again == bytes) break;
        bytes = std::move(again);
    }
    return bytes;
}

}   // namespace

bool SameWrittenPoint(double x1, double y1, double x2, double y2) { return Near(x1, y1, x2, y2); }

void TJGdata::S_Init() { static_cast<TJGattrState&>(*this) = TJGattrState{}; }

void TJGdata::SendMem(std::u16string_view s) {
    if (t_MemN == 0) t_Out.assign(MojiCode ? "\xEF\xBB\xBF" : "");
    const size_t at = t_Out.size();
    // Most lines are numbers: ASCII is the same in both encodings, so it goes in as it is.
    if (std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; }))
        t_Out.append(s.begin(), s.end());
    else
        t_Out += MojiCode ? EncodeUtf8(s) : EncodeAnsiLine(s);
    t_Out += "\r\n";
    t_Line.push_back(uint32_t(t_Out.size() - at));
    ++t_MemN;
}

void TJGdata::SendMemBytes(std::string_view bytes) {
    if (t_MemN == 0) t_Out.assign(MojiCode ? "\xEF\xBB\xBF" : "");
    t_Out += bytes;
    t_Out += "\r\n";
    t_Line.push_back(uint32_t(bytes.size() + 2));
    ++t_MemN;
}

void TJGdata::SendNums(std::string_view head, std::initializer_list<double> vals) {
    if (t_MemN == 0) t_Out.assign(MojiCode ? "\xEF\xBB\xBF" : "");
    const size_t at = t_Out.size();
    t_Out += head;
    bool first = head.empty();
    for (const double v : vals) {
        if (!first) t_Out += ' ';
        first = false;
        AppendFloatToText(t_Out, v);
    }
    t_Out += "\r\n";
    t_Line.push_back(uint32_t(t_Out.size() - at));
    ++t_MemN;
}

std::string TJGdata::PopMem() {
    if (t_MemN == 0) return {};
    const size_t at = t_Out.size() - t_Line.back();
    std::string line = t_Out.substr(at, t_Line.back() - 2);
    TakeBackTo(t_MemN - 1);
    return line;
}

void TJGdata::TakeBackTo(int32_t n) {
    if (n < 0) return;
    // Marks are taken a few lines back at most: the lengths are summed from the end.
    while (t_MemN > n && !t_Line.empty()) {
        t_Out.resize(t_Out.size() - t_Line.back());
        t_Line.pop_back();
        --t_MemN;
    }
}

std::u16string TJGdata::MemLine(int32_t i) const {
    const int32_t base = t_MemN - int32_t(t_Line.size());   // lines handed on to the sink
    if (i < base || i >= t_MemN) return {};
    size_t at = base == 0 && MojiCode && std::string_view(t_Out).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (int32_t k = base; k < i; ++k) at += t_Line[size_t(k - base)];
    const std::string_view bytes = std::string_view(t_Out).substr(at, t_Line[size_t(i - base)] - 2);
    if (!MojiCode) return DecodeAnsi(bytes);
    TextEncoding enc{};
    return DecodeText("\xEF\xBB\xBF" + std::string(bytes), enc);
}

void TJGdata::FlushOut(bool all) {
    constexpr size_t kBlock = size_t(4) << 20;
    if (!t_Sink || t_SinkFailed || t_Out.empty() || (!all && t_Out.size() < kBlock)) return;
    if (!t_Sink(t_Out)) t_SinkFailed = true;
    t_Out.clear();   // its memory is kept for the next block
    t_Line.clear();
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    std::string().swap(t_Out);
    std::vector<uint32_t>().swap(t_Line);
}

// --- attribute emitters ---------------------------------------------------------------

void TJGdata::S_LGrp(int32_t lgrp) {
    if (!w_FlgLGrp && lgrp == w_LGrp) return;
    SendMem(u"lg" + Hex(lgrp));
    w_LGrp = lgrp;
    w_FlgLGrp = false;
    w_FlgLay = true;   // Jw_cad expects a layer line after every layer group line
}

void TJGdata::S_Lay(int32_t lay) {
    if (!w_FlgLay && lay == w_Lay) return;
    SendMem(u"ly" + Hex(lay));
    w_Lay = lay;
    w_FlgLay = false;
}

void TJGdata::S_Col(int32_t col) {
    if (!w_FlgCol && col == w_Col) return;
    SendMem(u"lc" + IntToText(col));
    w_Col = col;
    w_FlgCol = false;
    w_FlgSCol = false;
}

void TJGdata::S_Ltp(int32_t ltp) {
    if (!w_FlgLtp && ltp == w_Ltp) return;
    SendMem(u"lt" + IntToText(ltp));
    w_Ltp = ltp;
    w_FlgLtp = false;
}

void TJGdata::S_Wid(int32_t wid) {
    if (!WidF) return;
    if (wid == -1) wid = CurWid;
    if (wid < 0 || wid > 30000) wid = 0;
    if (!w_FlgWid && wid == w_Wid) return;
    SendMem(u"lw" + IntToText(wid));
    w_Wid = wid;
    w_FlgWid = false;
}

void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col) {
    if (mjs < 0 || mjs > 10) {
        mjs = CurMjs;
        if (mjs == 0) {
            mw = CurMjsW;
            mh = CurMjsH;
            md = CurMjsD;
            col = CurMjsC;
        }
    }
    const bool differs =
        mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
    if (!w_FlgMjs && mjs == w_Mjs && !differs) return;
    if (mjs != 0) {
        SendMem(u"cn" + IntToText(mjs));
    } else {
        SendMem(Line(u"cn0", {mw, mh, md, static_cast<double>(col)}));
        w_MjsW = mw;
        w_MjsH = mh;
        w_MjsD = md;
        w_MjsC = col;
    }
    w_Mjs = mjs;
    w_FlgMjs = false;
}

void TJGdata::S_Mbs(int32_t mbs) {
    if (mbs < 0 || mbs > 8) mbs = 0;
    if (!w_FlgMbs && mbs == w_Mbs) return;
    SendMem(u"cc" + IntToText(mbs));
    w_Mbs = mbs;
    w_FlgMbs = false;
}

void TJGdata::S_Font(std::u16string_view fnt) {
    // No font: the current one, or the default when the file named none (an empty name
    // would read back as no font at all).
    static const std::u16string kDefaultFont = TJGattrState{}.w_Font;
    if (fnt.empty() || fnt == u"<>") fnt = CurFont;
    if (fnt.empty() || fnt == u"<>") fnt = kDefaultFont;
    // Names that differ only in what the file's code page cannot hold are one name there.
    auto same = [&] {
        return fnt == w_Font || (MojiCode ? EncodeUtf8(fnt) == EncodeUtf8(w_Font)
                                          : EncodeAnsi(fnt) == EncodeAnsi(w_Font));
    };
    if (!w_FlgFont && same()) return;
    SendMem(u"cn\"$" + std::u16string(fnt));
    w_Font = std::u16string(fnt);
    w_FlgFont = false;
}

void TJGdata::S_PCol(int32_t col) {
    if (!w_FlgPCol && col == w_PtCol) return;
    SendMem(u"pn" + IntToText(col));
    w_PtCol = col;
    w_FlgPCol = false;
}

void TJGdata::S_SCol(int32_t col) {
    if (col < 0 || col > 16777215) col = 0;
    if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
    SendMem(u"lc10 " + IntToText(col));
    w_SlCol = col;
    w_Col = 10;
    w_FlgCol = false;
    w_FlgSCol = false;
}

void TJGdata::S_Attr(int32_t att) {
    if (att & 1) SendMem(u"z1");
    if (att & 2) SendMem(u"z2");
    if (att & 4) SendMem(u"z3");
    if ((att & 8) && !(att & 16)) SendMem(u"z4");
    if (att & 16) SendMem(u"z5");
}

// --- entity emitters ------------------------------------------------------------------

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (Near(x1, y1, x2, y2)) return;
    SendNums("", {x1, y1, x2, y2});
}

void TJGdata::S_Ten(double x, double y) { SendNums("pt", {x, y}); }

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
    if (Tiny(std::fabs(bai))) bai = 1;
    if (cod < -7 || cod > 11) cod = -3;
    std::u16string s = Line(u"pt", {x, y, bai, ang});
    s += u' ' + IntToText(cod);
    SendMem(std::move(s));
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (Tiny(r)) return;
    SendNums("ci", {x, y, r});
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (Tiny(r) || Tiny(std::fabs(h))) return;
    SendNums("ci", {x, y, r, sa, ea, h, ka});
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2,
                     std::u16string_view m) {
    if (Tiny(std::fabs(x2)) && Tiny(std::fabs(y2))) return;
    if (StripBlanks(m).empty()) return;
    std::u16string s =
        Line((no >= 1 && no <= 9) ? kTextCommands[no] : kTextCommands[0], {x1, y1, x2, y2});
    s += u" \"";
    s += m;
    SendMem(std::move(s));
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
    if (Near(lx1, ly1, lx2, ly2)) return;
    if (Tiny(std::fabs(tx2)) && Tiny(std::fabs(ty2))) return;
    std::u16string text(m);
    if (StripBlanks(m).empty()) {
        const double d = GetDist(lx1, ly1, lx2, ly2);
        text = FloatToText(std::trunc(d / 1e-10 + 0.5) * 1e-10);
    }
    SendMem(u"msg");
    SendNums("", {lx1, ly1, lx2, ly2});
    std::u16string s = Line(u"cs", {tx1, ty1, tx2, ty2});
    s += u" \"";
    s += text;
    SendMem(std::move(s));
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (Near(x1, y1, x2, y2)) return;
    SendNums("sl", {x1, y1, x2, y2});
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (Near(x1, y1, x2, y2) || Near(x1, y1, x3, y3) || Near(x2, y2, x3, y3)) return;
    SendNums("sl", {x1, y1, x2, y2, x3, y3});
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    if (Near(x1, y1, x2, y2)) return S_Solid3(x1, y1, x3, y3, x4, y4);
    if (Near(x3, y3, x1, y1)) return;
    if (Near(x4, y4, x1, y1)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    if (Near(x3, y3, x2, y2)) return S_Solid3(x1, y1, x2, y2, x4, y4);
    if (Near(x4, y4, x2, y2)) return;
    if (Near(x4, y4, x3, y3)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    SendNums("sl", {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
    if (Tiny(r) || Tiny(std::fabs(h))) return;
    if (cod != -1 && cod != 0 && cod != 5 && cod != 100) return;
    std::u16string s = Line(u"sc", {x, y, r, h, ka, sa, da});
    s += u' ' + IntToText(cod);
    SendMem(std::move(s));
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int32_t cod) {
    if (Tiny(r) || Tiny(std::fabs(h))) return;
    if (cod != 0 && cod != 100) return;
    std::u16string s = Line(u"se", {x, y, r, h, ka, sa, da});
    s += u' ' + IntToText(cod);
    SendMem(std::move(s));
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (Tiny(r) || Tiny(ri) || Written(ri) >= Written(r) - 1e-10 || Tiny(std::fabs(h))) return;
    SendNums("so", {x, y, r, h, ka, sa, da, ri});
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
    if (Tiny(r) || Tiny(ri) || Written(ri) >= Written(r) - 1e-10 || Tiny(std::fabs(h))) return;
    SendNums("sg", {x, y, r, h, ka, sa, da, ri});
}
