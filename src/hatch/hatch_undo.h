// The hatch lines' way into the drawing and back out: every completed hatch appends its lines
// (and a colour fill its solids and area label) and one undo entry; an undo removes the newest
// hatch's entities again.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drawing/jgdata.h"
#include "hatch/hatch_lines.h"
#include "hatch/region_fill.h"

// A line a hatch took out of the drawing (an older hatch's, replaced): where it stood in the
// line table and in the order list, so that an undo puts it back exactly there.
struct RemovedLine {
    int32_t index = 0, order = 0;
    bool own = false;   // one of the tool's own lines
    TJwwEntLine line;
    friend bool operator==(const RemovedLine&, const RemovedLine&) = default;
};

// What one hatch added (a pattern's dots are points; arcs are never added, but are counted
// like lines), and the lines it removed first, by ascending index.
struct TUndoField {
    int32_t linen = 0, tenn = 0, arcn = 0;
    int32_t sld3n = 0, sld4n = 0, textn = 0;   // 3-point and 4-point solids, texts
    std::vector<RemovedLine> removed;
    friend bool operator==(const TUndoField&, const TUndoField&) = default;
};

// An area label: a free text of the drawing's current text kind (TJGdata::A_Text).
struct HatchLabel {
    GeoPoint at;        // base point, in the units of the lines
    int32_t cc = 0;     // base point code 0..8
    double angle = 0;   // degrees from the x axis
    std::u16string text;
};

// The window's undo bookkeeping: how much this tool has added so far, and one entry per
// completed hatch. UndoL is not shrunk by an undo; UndoN alone counts. The RedoN entries
// after UndoN are hatches taken back whose entities still wait beyond the drawing's counts.
struct HatchUndo {
    int32_t AddLineN = 0, AddTenN = 0, AddArcN = 0;
    int32_t AddSld3N = 0, AddSld4N = 0, AddTextN = 0;
    std::vector<TUndoField> UndoL;
    int32_t UndoN = 0;
    int32_t RedoN = 0;
    // Lines from this index on are the tool's own (it follows the removals below it).
    int32_t OwnLinesFrom = INT32_MAX;
};

// Appends the lines as line entities with the drawing's current attributes (A_Line) and
// records one undo entry, also when there is no line. Counts the lines the drawing really
// took: A_Line leaves out a line of no length. The new entities overwrite those an undo left
// behind, so nothing can be redone afterwards.
TUndoField AddHatchLines(TJGdata& JG, std::span<const HatchSegment> lines, HatchUndo& undo);

// The same for lines, solids in `color` (A_Solid3, A_Solid4: a solid whose corners are one
// point in the file loses them, or is left out), labels (A_Text) and a pattern's dots
// (A_Ten), in that order, as one undo entry that counts what the drawing took of each kind.
// All in the units of the lines.
TUndoField AddHatchEntities(TJGdata& JG, std::span<const HatchSegment> lines,
                            std::span<const FillSolid> solids, TSolidColor color,
                            std::span<const HatchLabel> labels, HatchUndo& undo,
                            std::span<const GeoPoint> dots = {});
// The same after taking the lines `remove` (indices into the line table, ascending, each
// below EntLineN) out of the drawing, in the same undo entry: an undo puts them back.
TUndoField ReplaceHatchEntities(TJGdata& JG, std::span<const int32_t> remove,
                                std::span<const HatchSegment> lines,
                                std::span<const FillSolid> solids, TSolidColor color,
                                std::span<const HatchLabel> labels, HatchUndo& undo,
                                std::span<const GeoPoint> dots = {});

// Removes the entities of the newest hatch: they are the newest of their kinds and the newest
// entries of the order list. Does nothing when the tool has added nothing yet, the drawing is
// empty or no hatch is recorded. True when an entry was taken back (the window then redraws);
// the window rewrites the counters in every case.
bool UndoHatch(TJGdata& JG, HatchUndo& undo);

// Puts back the hatch the newest undo took away, with its undo entry. The undo only lowered
// the counts, and nothing was added since, so the entities are still there. False when there
// is nothing to redo.
bool RedoHatch(TJGdata& JG, HatchUndo& undo);
