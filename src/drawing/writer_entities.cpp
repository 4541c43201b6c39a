// Writing the whole drawing: per entity kind, its layer, attribute and entity lines through
// the emitters of writer.cpp; S_EntAll over the order list, with "pl" blocks for the lines of a
// curve; and the encoding and saving of the buffer.
#include <algorithm>
#include <string>
#include <utility>

#include "drawing/jgdata.h"
#include "util/textcodec.h"

namespace {

int32_t LGrpOr(int32_t a, int32_t own) { return (a >= 0 && a <= 15) ? a : own; }
int32_t Or(int32_t a, int32_t own) { return a != -1 ? a : own; }

}   // namespace

// The attribute lines "z1" ... "z5" and then the entity itself. An entity that its emitter
// leaves out must not leave its attribute lines behind, or Jw_cad gives them to the next one;
// S_EntAll takes back its layer and colour lines too.
#define NH_EMIT_WITH_ATTR(attr, call)       \
    do {                                    \
        const int32_t mark_ = t_MemN;       \
        S_Attr(attr);                       \
        const int32_t before_ = t_MemN;     \
        call;                               \
        entityLeftOut_ = t_MemN == before_; \
        if (entityLeftOut_) TakeBackTo(mark_); \
    } while (0)

void TJGdata::S_LayerOf(const TJwwEntAttr& att, int a1, int a2) {
    S_LGrp(LGrpOr(a1, att.LGrp));
    S_Lay(LGrpOr(a2, att.Lay));
}

void TJGdata::S_EntLine(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntLine& e = EntLine[i];
    S_LayerOf(e.att, a1, a2);
    S_Col(Or(a3, e.att.Col));
    S_Ltp(Or(a4, e.att.Ltp));
    S_Wid(Or(a5, e.att.Wid));
    NH_EMIT_WITH_ATTR(e.att.Attr, S_Line(e.x1, e.y1, e.x2, e.y2));
}

void TJGdata::S_EntCircle(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntCircle& e = EntCirc[i];
    S_LayerOf(e.att, a1, a2);
    S_Col(Or(a3, e.att.Col));
    S_Ltp(Or(a4, e.att.Ltp));
    S_Wid(Or(a5, e.att.Wid));
    NH_EMIT_WITH_ATTR(e.att.Attr, S_Circle(e.cx, e.cy, e.cr));
}

void TJGdata::S_EntArc(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntArc& e = EntArc[i];
    S_LayerOf(e.att, a1, a2);
    S_Col(Or(a3, e.att.Col));
    S_Ltp(Or(a4, e.att.Ltp));
    S_Wid(Or(a5, e.att.Wid));
    NH_EMIT_WITH_ATTR(e.att.Attr, S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka));
}

void TJGdata::S_EntText(int i, int a1, int a2, int a6, int a7) {
    const TJwwEntText& e = EntText[i];
    S_LayerOf(e.att, a1, a2);
    if (a6 != -1)
        S_Mjs(0, e.mw, e.mh, e.md, a6);
    else
        S_Mjs(e.cn, e.mw, e.mh, e.md, e.att.Col);
    S_Mbs(Or(a7, e.cc));
    S_Font(e.fo);
    NH_EMIT_WITH_ATTR(e.att.Attr, S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st));
}

void TJGdata::S_EntTen(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntPnt& e = EntPnt[i];
    S_LayerOf(e.att, a1, a2);
    S_PCol(Or(a3, e.att.Col));
    S_Wid(Or(a5, e.att.Wid));
    NH_EMIT_WITH_ATTR(e.att.Attr, S_Ten(e.px, e.py));
}

void TJGdata::S_EntMark(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntMark& e = EntMark[i];
    S_LayerOf(e.att, a1, a2);
    S_PCol(Or(a3, e.att.Col));
    S_Wid(Or(a5, e.att.Wid));
    NH_EMIT_WITH_ATTR(e.att.Attr, S_Mark(e.px, e.py, e.bai, e.ang, e.cod));
}

void TJGdata::S_EntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
    const TJwwEntDim& e = EntDim[i];
    const TJwwEntText& t = e.txt;
    S_LayerOf(e.att, a1, a2);
    S_Col(Or(a3, e.lin.att.Col));
    S_Ltp(Or(a4, e.lin.att.Ltp));
    S_Wid(Or(a5, e.lin.att.Wid));
    if (a6 != -1)
        S_Mjs(0, t.mw, t.mh, t.md, a6);
    else
        S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col);
    S_Mbs(Or(a7, t.cc));
    S_Font(t.fo);
    // Attribute lines before "msg" go to the dimension line when read, those between the line
    // and "cs" to the dimension: each keeps its own bits.
    const int32_t mark = t_MemN;
    S_Attr(e.lin.att.Attr);
    const int32_t before = t_MemN;
    S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, t.x1, t.y1, t.x2, t.y2, t.st);
    entityLeftOut_ = t_MemN == before;
    if (entityLeftOut_) {
        TakeBackTo(mark);
        return;
    }
    if (e.att.Attr == 0) return;
    const std::string cs = PopMem();
    S_Attr(e.att.Attr);
    SendMemBytes(cs);
}

void TJGdata::S_SolidColour(const TJwwEntAttr& att, int32_t color, int a3, int a8) {
    if (a3 != -1) {
        if (a3 == 10)
            S_SCol(a8);
        else
            S_Col(a3);
    } else if (att.Col == 10) {
        S_SCol(color);
    } else {
        S_Col(att.Col);
    }
}

void TJGdata::S_EntSolid2(int i, int a1, int a2, int a3, int a5, int a8) {
    const TJwwEntSld2& e = EntSld2[i];
    S_LayerOf(e.att, a1, a2);
    S_SolidColour(e.att, e.Color, a3, a8);
    S_Wid(Or(a5, e.att.Wid));
    NH_EMIT_WITH_ATTR(e.att.Attr, S_Solid2(e.x1, e.y1, e.x2, e.y2));
}

void TJGdata::S_EntSolid3(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSld3& e = EntSld3[i];
    S_LayerOf(e.att, a1, a2);
    S_SolidColour(e.att, e.Color, a3, a8);
    NH_EMIT_WITH_ATTR(e.att.Attr, S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3));
}

void TJGdata::S_EntSolid4(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSld4& e = EntSld4[i];
    S_LayerOf(e.att, a1, a2);
    S_SolidColour(e.att, e.Color, a3, a8);
    NH_EMIT_WITH_ATTR(e.att.Attr, S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4));
}

void TJGdata::S_EntSolidC(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldC& e = EntSldC[i];
    S_LayerOf(e.att, a1, a2);
    S_SolidColour(e.att, e.Color, a3, a8);
    NH_EMIT_WITH_ATTR(e.att.Attr, S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl));
}

void TJGdata::S_EntSolidE(int i, int a1, int a2, int a3, int a5, int a8) {
    const TJwwEntSldC& e = EntSldE[i];
    S_LayerOf(e.att, a1, a2);
    S_SolidColour(e.att, e.Color, a3, a8);
    S_Wid(Or(a5, e.att.Wid));
    NH_EMIT_WITH_ATTR(e.att.Attr, S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl));
}

void TJGdata::S_EntSolidO(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldD& e = EntSldO[i];
    S_LayerOf(e.att, a1, a2);
    S_SolidColour(e.att, e.Color, a3, a8);
    NH_EMIT_WITH_ATTR(e.att.Attr, S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri));
}

void TJGdata::S_EntSolidG(int i, int a1, int a2, int a3, int a8) {
    const TJwwEntSldD& e = EntSldG[i];
    S_LayerOf(e.att, a1, a2);
    S_SolidColour(e.att, e.Color, a3, a8);
    NH_EMIT_WITH_ATTR(e.att.Attr, S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri));
}

// One entity of the order list through its kind's writer.
void TJGdata::S_EntOne(TJwwEntNo en, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                       int32_t a6, int32_t a7, int32_t a8) {
    // clang-format off
    switch (en.yn) {
        case kEntLine: S_EntLine(en.no, a1, a2, a3, a4, a5); break;
        case kEntCirc: S_EntCircle(en.no, a1, a2, a3, a4, a5); break;
        case kEntArc: S_EntArc(en.no, a1, a2, a3, a4, a5); break;
        case kEntText: S_EntText(en.no, a1, a2, a6, a7); break;
        case kEntPnt: S_EntTen(en.no, a1, a2, a3, a5); break;
        case kEntMark: S_EntMark(en.no, a1, a2, a3, a5); break;
        case kEntDim: S_EntDim(en.no, a1, a2, a3, a4, a5, a6, a7); break;
        case kEntBlk: break;   // block inserts are never written back
        case kEntSld2: S_EntSolid2(en.no, a1, a2, a3, a5, a8); break;
        case kEntSld3: S_EntSolid3(en.no, a1, a2, a3, a8); break;
        case kEntSld4: S_EntSolid4(en.no, a1, a2, a3, a8); break;
        case kEntSldC: S_EntSolidC(en.no, a1, a2, a3, a8); break;
        case kEntSldE: S_EntSolidE(en.no, a1, a2, a3, a5, a8); break;
        case kEntSldO: S_EntSolidO(en.no, a1, a2, a3, a8); break;
        case kEntSldG: S_EntSolidG(en.no, a1, a2, a3, a8); break;
        default: break;
    }
    // clang-format on
}

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                       int32_t a7, int32_t a8) {
    // Room for the lines at once: a buffer that doubles holds its old and new copies
    // together for a moment. What is not written is never touched.
    // With a sink, a block and a little more is all that is ever held.
    const size_t lines = t_Sink ? size_t(1) << 16 : size_t(std::max(EntN, 0)) * 2 + 64;
    t_Out.reserve(t_Out.size() + (t_Sink ? size_t(5) << 20 : size_t(std::max(EntN, 0)) * 128 + 4096));
    t_Line.reserve(t_Line.size() + lines);
    if (Zusun) SendMem(u"bz");

    // Lines read inside a "pl" block go back as a block, or Jw_cad, which deletes the selection,
    // would get its curves back as loose lines. A block ends where its lines stop being
    // consecutive or where their attribute lines would change.
    struct Block {
        bool open = false;
        int32_t crv = 0, lgrp = 0, lay = 0, col = 0, ltp = 0, wid = 0;
        int32_t mark = 0;   // buffer count before its layer and colour lines
        bool written = false;
    } blk;
    // An entity or block that writes nothing takes back the layer and colour lines written for
    // it, so that the file holds no state that only the next write would drop.
    TJGattrState blockState;
    auto closeBlock = [&] {
        if (!blk.open) return;
        if (blk.written) {
            SendMem(u"#");
        } else {
            TakeBackTo(blk.mark);
            static_cast<TJGattrState&>(*this) = blockState;
        }
        blk.open = false;
    };

    // The tool's own solids in a pass of their own first (k below EntN): under everything else
    // in Jw_cad, whatever its drawing order. Without them the list is gone through once.
    const int32_t from = (OwnSld3From < EntSld3N || OwnSld4From < EntSld4N) ? 0 : EntN;
    for (int32_t k = from; k < 2 * EntN; ++k) {
        const int32_t i = k % EntN;
        if (i % 100 == 0 && EscPressed && EscPressed()) {
            StopJwwGaibu();
            blk.open = false;
            break;
        }
        if (!blk.open) FlushOut();   // nothing before this entity can be taken back now
        const TJwwEntNo en = EntNo[i];
        if (OwnSolid(en) != (k < EntN)) continue;
        if (en.yn == kEntLine && EntLine[en.no].CrvNo > 0) {
            const TJwwEntLine& e = EntLine[en.no];
            const int32_t lgrp = LGrpOr(a1, e.att.LGrp), lay = LGrpOr(a2, e.att.Lay);
            const int32_t col = Or(a3, e.att.Col), ltp = Or(a4, e.att.Ltp);
            const int32_t wid = Or(a5, e.att.Wid);
            if (blk.open && (blk.crv != e.CrvNo || blk.lgrp != lgrp || blk.lay != lay ||
                             blk.col != col || blk.ltp != ltp || blk.wid != wid)) {
                closeBlock();
            }
            if (!blk.open) {
                blockState = *this;
                const int32_t mark = t_MemN;
                S_LGrp(lgrp);
                S_Lay(lay);
                S_Col(col);
                S_Ltp(ltp);
                S_Wid(wid);
                blk = Block{true, e.CrvNo, lgrp, lay, col, ltp, wid, mark, false};
                SendMem(u"pl");
            }
            const int32_t before = t_MemN;
            NH_EMIT_WITH_ATTR(e.att.Attr, S_Line(e.x1, e.y1, e.x2, e.y2));
            if (t_MemN != before) blk.written = true;
            continue;
        }
        closeBlock();
        const int32_t mark = t_MemN;
        const TJGattrState state = *this;
        entityLeftOut_ = false;
        S_EntOne(en, a1, a2, a3, a4, a5, a6, a7, a8);
        if (entityLeftOut_) {
            TakeBackTo(mark);
            static_cast<TJGattrState&>(*this) = state;
        }
    }
    closeBlock();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

std::string TJGdata::EncodeTempFile() const { return std::string(TempFileBytes()); }

std::string_view TJGdata::TempFileBytes() const {
    if (t_MemN == 0) return "hq\r\n";
    return t_Out;
}

// Written under a temporary name and renamed over the target only when complete: a failed
// write leaves whatever was there as it was.
bool TJGdata::SaveTempFile(const std::filesystem::path& fn) {
    return WriteFileAtomic(fn, TempFileBytes());
}
