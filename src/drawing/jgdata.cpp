/*
 * Puts the drawing into its empty state and appends entities to it. Attribute setters such as
 * A_Col store values in the w_ members, and each entity appended afterwards is stamped with a copy
 * of them, so attributes have to be set before the entity is made. AppendEnt writes two records in
 * step: the kind and position in EntNo, which keeps the overall order, and the entity itself in
 * its kind's table. Points, texts and solids then replace the stamped colour with their own.
 */
#include "drawing/jgdata.h"

#include <cmath>
#include <numbers>

#include "util/text_number.h"

// A number outside 1 to 15 gets "?", so the result is never null.
const char* EntKindName(int32_t yn) {
    static const char* const names[] = {
        "?",     "line",   "circle", "arc",    "text",   "point",  "mark",   "dimension",
        "block", "solid2", "solid3", "solid4", "solidC", "solidE", "solidO", "solidG"};
    return (yn >= 1 && yn <= 15) ? names[yn] : names[0];
}

TJGdata::TJGdata() { DataInit(); }

void TJGdata::DataInit() {
    static_cast<TJGheader&>(*this) = TJGheader{};

    LGrpStat.assign(16, 0);
    LGrpName.assign(16, std::u16string());
    LayStat.assign(256, 0);
    LayName.assign(256, std::u16string());
    IPoints.assign(100, TJwwIndPoint{});
    IPointN = 0;
    WidF = false;

    S_Init();
    // Runs after S_Init, so for a member that both set, these defaults are what remains.
    static_cast<TJGentityState&>(*this) = TJGentityState{};

    EntSunLine = TJwwEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1;

    EntN = 0;
    EntNo.v.clear();
    EntLineN = EntCircN = EntArcN = EntTextN = EntPntN = EntMarkN = EntDimN = EntBlkN = 0;
    EntSld2N = EntSld3N = EntSld4N = EntSldCN = EntSldEN = EntSldON = EntSldGN = 0;
    // INT32_MAX stands for "no own solid yet"; A_Solid3 and A_Solid4 lower it to the index of the
    // first one they add.
    OwnSld3From = OwnSld4From = INT32_MAX;
    EntLine.v.clear();
    EntCirc.v.clear();
    EntArc.v.clear();
    EntText.v.clear();
    EntPnt.v.clear();
    EntMark.v.clear();
    EntDim.v.clear();
    EntBlk.v.clear();
    EntSld2.v.clear();
    EntSld3.v.clear();
    EntSld4.v.clear();
    EntSldC.v.clear();
    EntSldE.v.clear();
    EntSldO.v.clear();
    EntSldG.v.clear();
    StopJwwGaibu();
}

// a_no is the zero-based position in the table of kind a_yn. EntN is raised first, so the new
// record sits at EntN - 1.
void TJGdata::SetEntNo(int32_t a_yn, int32_t a_no) {
    ++EntN;
    EntNo.reserveFor(EntN);
    EntNo[EntN - 1] = TJwwEntNo{a_yn, a_no};
}

void TJGdata::SetEntAttr(TJwwEntAttr& at) const {
    at.IPNo = w_IPNo;
    at.LGrp = w_LGrp;
    at.Lay = w_Lay;
    at.Col = w_Col;
    at.Ltp = w_Ltp;
    at.Wid = w_Wid;
    at.Attr = w_Attr;
}

// With count at 2, EntNo receives (yn, 2), count becomes 3 and the entity is table[2]. SetEntNo
// has to run before the increment, or the record would point one past the entity. Fill in the
// returned reference before appending to the same table again, as that may grow it.
template <class T>
T& TJGdata::AppendEnt(int32_t yn, int32_t& count, EntTable<T>& table) {
    SetEntNo(yn, count);
    ++count;
    table.reserveFor(count);
    T& r = table[count - 1];
    r = T{};   // a slot freed by the undo may still hold an old entity
    SetEntAttr(r.att);
    return r;
}

// Explicit instances for the reader, which lives in another file.
template TJwwEntLine& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntLine>&);
// The template's body is visible only in this file, so an entity type appended from elsewhere
// needs a line here or the program does not link.
template TJwwEntCircle& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntCircle>&);
template TJwwEntArc& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntArc>&);
template TJwwEntText& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntText>&);
template TJwwEntPnt& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntPnt>&);
template TJwwEntMark& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntMark>&);
template TJwwEntDim& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntDim>&);
template TJwwEntBlk& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntBlk>&);
template TJwwEntSld2& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntSld2>&);
template TJwwEntSld3& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntSld3>&);
template TJwwEntSld4& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntSld4>&);
template TJwwEntSldC& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntSldC>&);
template TJwwEntSldD& TJGdata::AppendEnt(int32_t, int32_t&, EntTable<TJwwEntSldD>&);

// --- entity construction --------------------------------------------------------------

int32_t TJGdata::GetColorNo(int32_t i) const {
    // Zero or less takes the value CurCol has now; a later change of CurCol does not follow.
    if (i <= 0) return CurCol;
    if (i <= 9) return i;
    return i + 91;   // "SXF-1" ... at index 10 is colour 101
}

int32_t TJGdata::GetLtypeNo(int32_t i) const {
    if (i <= 0) return CurLtp;
    if (i <= 9) return i;
    if (i <= 18) return i + 1;   // random lines 11..15, double-length types 16..19
    // The numbering jumps here: 18 gives 19, but 19 gives 31.
    return i + 12;               // SXF types 31..
}

// Mode 1 takes col as a list position, any other mode as the colour number itself: 10 is stored as
// 101 in mode 1 and as 10 otherwise.
void TJGdata::A_Col(int32_t col, int32_t mode) { w_Col = mode == 1 ? GetColorNo(col) : col; }
void TJGdata::A_PCol(int32_t col, int32_t mode) { w_PtCol = mode == 1 ? GetColorNo(col) : col; }
void TJGdata::A_Ltp(int32_t ltp, int32_t mode) { w_Ltp = mode == 1 ? GetLtypeNo(ltp) : ltp; }

// Keeps the low three bits and at most one of 8 and 16; higher bits are dropped. For example 27
// (16 + 8 + 3) becomes 19.
void TJGdata::A_Attr(int32_t att) {
    w_Attr = att & 7;
    if ((att & 8) && !(att & 16)) w_Attr += 8;   // "z4" gives way to "z5"
    if (att & 16) w_Attr += 16;
}

void TJGdata::A_Line(double x1, double y1, double x2, double y2) {
    // A line shorter than this in both directions is dropped without a sign to the caller, and no
    // count changes.
    if (std::fabs(x2 - x1) < 1e-10 && std::fabs(y2 - y1) < 1e-10) return;
    TJwwEntLine& e = AppendEnt(kEntLine, EntLineN, EntLine);
    e.CrvNo = 0;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
}

void TJGdata::A_Ten(double x, double y) {
    TJwwEntPnt& e = AppendEnt(kEntPnt, EntPntN, EntPnt);
    // Replaces w_Col, which AppendEnt has just stamped, since points have a colour setting of
    // their own.
    e.att.Col = w_PtCol;
    e.px = x;
    e.py = y;
}

namespace {

template <class T>
void SetSolidColor(T& e, TSolidColor c) {
    // Only pen 10 carries an RGB value, cut to 24 bits; for other pens Color is 0. Call this after
    // AppendEnt, which would otherwise overwrite Col.
    e.att.Col = c.Pen;
    e.Color = c.Pen == 10 ? (c.Rgb & 0xFFFFFF) : 0;
}

}   // namespace

// The same checks as S_Solid3, so that what is kept is written and reads back the same.
bool TJGdata::A_Solid3(double x1, double y1, double x2, double y2, double x3, double y3,
                       TSolidColor c) {
    if (SameWrittenPoint(x1, y1, x2, y2) || SameWrittenPoint(x1, y1, x3, y3) ||
        SameWrittenPoint(x2, y2, x3, y3))
        return false;
    // Must come before AppendEnt raises EntSld3N: with 5 triangles present the first own one has
    // index 5. The minimum keeps that mark when more follow.
    OwnSld3From = std::min(OwnSld3From, EntSld3N);
    TJwwEntSld3& e = AppendEnt(kEntSld3, EntSld3N, EntSld3);
    SetSolidColor(e, c);
    e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2, e.x3 = x3, e.y3 = y3;
    return true;
}

// The reductions of S_Solid4, in its order.
bool TJGdata::A_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4, TSolidColor c) {
    auto same = [](double ax, double ay, double bx, double by) {
        return SameWrittenPoint(ax, ay, bx, by);
    };
    // Two neighbouring corners that coincide leave a triangle of the other three: (0,0), (0,0),
    // (4,0), (4,3) becomes (0,0), (4,0), (4,3). It is stored and marked among the triangles, so
    // EntSld4N stays as it is. Coinciding opposite corners (1 and 3, or 2 and 4) add nothing.
    if (same(x1, y1, x2, y2)) return A_Solid3(x1, y1, x3, y3, x4, y4, c);
    if (same(x3, y3, x1, y1)) return false;
    if (same(x4, y4, x1, y1)) return A_Solid3(x1, y1, x2, y2, x3, y3, c);
    if (same(x3, y3, x2, y2)) return A_Solid3(x1, y1, x2, y2, x4, y4, c);
    if (same(x4, y4, x2, y2)) return false;
    if (same(x4, y4, x3, y3)) return A_Solid3(x1, y1, x2, y2, x3, y3, c);
    OwnSld4From = std::min(OwnSld4From, EntSld4N);
    TJwwEntSld4& e = AppendEnt(kEntSld4, EntSld4N, EntSld4);
    SetSolidColor(e, c);
    e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    e.x3 = x3, e.y3 = y3, e.x4 = x4, e.y4 = y4;
    return true;
}

bool TJGdata::A_Text(double x, double y, int32_t cc, double angle, std::u16string_view st) {
    // Only the test uses the stripped text; the string stored below keeps its blanks.
    if (StripBlanks(st).empty()) return false;
    TJwwEntText& t = AppendEnt(kEntText, EntTextN, EntText);
    t.no = 0;
    t.cc = (cc >= 0 && cc <= 8) ? cc : 0;
    // A kind outside 1 .. 10 is free size, as the writer and reader take it.
    t.cn = (CurMjs >= 1 && CurMjs <= 10) ? CurMjs : 0;
    const TMojisyu free{CurMjsW, CurMjsH, CurMjsD, CurMjsC};
    const TMojisyu& k = t.cn != 0 ? Mojisyu[size_t(t.cn)] : free;
    t.mw = k.mw, t.mh = k.mh, t.md = k.md;
    // The colour comes from the character kind, or from CurMjsC for free size, not from w_Col.
    t.att.Col = k.mc;
    t.x1 = x, t.y1 = y;
    // Right angles exactly: cos 90 degrees in doubles would write a 6E-17.
    if (!std::isfinite(angle)) angle = 0;
    // fmod keeps the sign, so q lies between -4 and 4, both excluded, and a whole q means a right
    // angle.
    const double q = std::fmod(angle, 360.0) / 90.0;
    if (q == std::trunc(q)) {
        static constexpr double kCos[] = {1, 0, -1, 0};
        const int i = (int(q) + 4) % 4;
        // (x2, y2) is the text's direction, not an end point. The sine is the cosine one quarter
        // turn back: for -90 degrees q is -1 and i is 3, giving kCos[3] = 0 and kCos[2] = -1.
        t.x2 = kCos[i], t.y2 = kCos[(i + 3) % 4];
    } else {
        t.x2 = std::cos(angle * std::numbers::pi / 180.0);
        t.y2 = std::sin(angle * std::numbers::pi / 180.0);
    }
    // The name the writer would give it: no font is the current one, or the default.
    t.fo = CurFont.empty() || CurFont == u"<>" ? TJGattrState{}.w_Font : CurFont;
    t.st = std::u16string(st);
    return true;
}
