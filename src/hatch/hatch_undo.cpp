#include "hatch/hatch_undo.h"

#include "drawing/jgdata.h"

TUndoField AddHatchLines(TJGdata& JG, std::span<const HatchSegment> lines, HatchUndo& undo) {
    const int32_t before = JG.EntLineN;
    for (const HatchSegment& s : lines) JG.A_Line(s.x1, s.y1, s.x2, s.y2);
    const TUndoField added{JG.EntLineN - before, 0, 0};
    undo.AddLineN += added.linen;
    if (undo.UndoL.size() <= size_t(undo.UndoN)) undo.UndoL.resize(size_t(undo.UndoN) + 1);
    undo.UndoL[size_t(undo.UndoN)] = added;
    ++undo.UndoN;
    undo.RedoN = 0;
    return added;
}

bool UndoHatch(TJGdata& JG, HatchUndo& undo) {
    if (undo.AddLineN + undo.AddTenN + undo.AddArcN <= 0 || JG.EntN <= 0 || undo.UndoN <= 0)
        return false;
    const TUndoField& e = undo.UndoL[size_t(undo.UndoN) - 1];
    JG.EntN -= e.linen + e.tenn + e.arcn;
    JG.EntLineN -= e.linen;
    undo.AddLineN -= e.linen;
    JG.EntPntN -= e.tenn;
    undo.AddTenN -= e.tenn;
    JG.EntArcN -= e.arcn;
    undo.AddArcN -= e.arcn;
    --undo.UndoN;
    ++undo.RedoN;
    return true;
}

bool RedoHatch(TJGdata& JG, HatchUndo& undo) {
    if (undo.RedoN <= 0 || size_t(undo.UndoN) >= undo.UndoL.size()) return false;
    const TUndoField& e = undo.UndoL[size_t(undo.UndoN)];
    JG.EntN += e.linen + e.tenn + e.arcn;
    JG.EntLineN += e.linen;
    undo.AddLineN += e.linen;
    JG.EntPntN += e.tenn;
    undo.AddTenN += e.tenn;
    JG.EntArcN += e.arcn;
    undo.AddArcN += e.arcn;
    ++undo.UndoN;
    --undo.RedoN;
    return true;
}
