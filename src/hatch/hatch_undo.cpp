#include "hatch/hatch_undo.h"

#include "drawing/jgdata.h"

namespace {

// Adds the entry's counts, `sign` times, to the drawing's and to the tool's.
void Apply(TJGdata& JG, HatchUndo& u, const TUndoField& e, int32_t sign) {
    JG.EntN += sign * (e.linen + e.tenn + e.arcn + e.sld3n + e.sld4n + e.textn);
    JG.EntLineN += sign * e.linen;
    u.AddLineN += sign * e.linen;
    JG.EntPntN += sign * e.tenn;
    u.AddTenN += sign * e.tenn;
    JG.EntArcN += sign * e.arcn;
    u.AddArcN += sign * e.arcn;
    JG.EntSld3N += sign * e.sld3n;
    u.AddSld3N += sign * e.sld3n;
    JG.EntSld4N += sign * e.sld4n;
    u.AddSld4N += sign * e.sld4n;
    JG.EntTextN += sign * e.textn;
    u.AddTextN += sign * e.textn;
}

}   // namespace

TUndoField AddHatchLines(TJGdata& JG, std::span<const HatchSegment> lines, HatchUndo& undo) {
    return AddHatchEntities(JG, lines, {}, {}, {}, undo);
}

TUndoField AddHatchEntities(TJGdata& JG, std::span<const HatchSegment> lines,
                            std::span<const FillSolid> solids, TSolidColor color,
                            std::span<const HatchLabel> labels, HatchUndo& undo,
                            std::span<const GeoPoint> dots) {
    const int32_t line0 = JG.EntLineN, sld30 = JG.EntSld3N, sld40 = JG.EntSld4N;
    const int32_t text0 = JG.EntTextN, ten0 = JG.EntPntN;
    for (const HatchSegment& s : lines) JG.A_Line(s.x1, s.y1, s.x2, s.y2);
    for (const FillSolid& s : solids) {
        const GeoPoint* p = s.p;
        if (s.n == 3)
            JG.A_Solid3(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, color);
        else if (s.n == 4)
            JG.A_Solid4(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, color);
    }
    for (const HatchLabel& l : labels) JG.A_Text(l.at.x, l.at.y, l.cc, l.angle, l.text);
    for (const GeoPoint& p : dots) JG.A_Ten(p.x, p.y);
    TUndoField added;
    added.tenn = JG.EntPntN - ten0;
    undo.AddTenN += added.tenn;
    added.linen = JG.EntLineN - line0;
    added.sld3n = JG.EntSld3N - sld30;
    added.sld4n = JG.EntSld4N - sld40;
    added.textn = JG.EntTextN - text0;
    undo.AddLineN += added.linen;
    undo.AddSld3N += added.sld3n;
    undo.AddSld4N += added.sld4n;
    undo.AddTextN += added.textn;
    if (undo.UndoL.size() <= size_t(undo.UndoN)) undo.UndoL.resize(size_t(undo.UndoN) + 1);
    undo.UndoL[size_t(undo.UndoN)] = added;
    ++undo.UndoN;
    undo.RedoN = 0;
    return added;
}

bool UndoHatch(TJGdata& JG, HatchUndo& undo) {
    const int32_t added =
        undo.AddLineN + undo.AddTenN + undo.AddArcN + undo.AddSld3N + undo.AddSld4N + undo.AddTextN;
    if (added <= 0 || JG.EntN <= 0 || undo.UndoN <= 0) return false;
    Apply(JG, undo, undo.UndoL[size_t(undo.UndoN) - 1], -1);
    --undo.UndoN;
    ++undo.RedoN;
    return true;
}

bool RedoHatch(TJGdata& JG, HatchUndo& undo) {
    if (undo.RedoN <= 0 || size_t(undo.UndoN) >= undo.UndoL.size()) return false;
    Apply(JG, undo, undo.UndoL[size_t(undo.UndoN)], 1);
    ++undo.UndoN;
    --undo.RedoN;
    return true;
}
