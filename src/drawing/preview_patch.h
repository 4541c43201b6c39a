// The preview redrawn in a box only: after a hatch, its undo or its redo just the pixels of
// the entities that came or went change, so only the box around them is painted again, with
// the entities that can reach it, in the order of the full redraw and with the same pixels.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "drawing/preview_redraw.h"
#include "render/canvas.h"

class TJGdata;
struct UnitGval;

// The entity tables the preview draws, in one fixed numbering.
enum class DrawKind : uint8_t {
    Line,
    Circ,
    Arc,
    Pnt,
    Mark,
    Text,
    Dim,
    Sld2,
    Sld3,
    Sld4,
    SldC,
    SldE,
    SldO,
    SldG,
    Count
};
inline constexpr size_t kDrawKinds = size_t(DrawKind::Count);

// How many entities of each kind the drawing counts now.
struct EntityCounts {
    std::array<int32_t, kDrawKinds> n{};
    static EntityCounts Of(const TJGdata& jg);
    bool operator==(const EntityCounts&) const = default;
};

// For each kind, the entities a partial redraw draws, ascending (GLDrawALL draws them in
// its pass order).
struct DrawSelection {
    std::array<std::vector<int32_t>, kDrawKinds> of;
    void Clear() {
        for (auto& v : of) v.clear();
    }
};

// Each entity's reach in view units (paper mm), kept from one change to the next: a box the
// view does not change, so zoom and pan keep it.
class PreviewBoxes {
public:
    // The entities of every kind from `from` on have changed (or are new); those up to the
    // drawing's counts, or up to `upTo` where that is more (entities an undo left beyond the
    // counts), are measured again when next needed.
    void Changed(const EntityCounts& from);
    // Forget everything (another drawing).
    void Clear();
    // The pixels of the view `g` that entities `from` .. `to` - 1 of each kind can touch,
    // clipped to the view; empty (right <= left) when none can.
    CanvasRect ReachOf(const TJGdata& jg, const UnitGval& g, const EntityCounts& from,
                       const EntityCounts& to);
    // The drawn entities (below the drawing's counts) that can reach the pixel box.
    void Select(const TJGdata& jg, const UnitGval& g, const CanvasRect& box, DrawSelection& out);

private:
    struct Box {
        float l, b, r, t;
    };
    void Measure(const TJGdata& jg, const UnitGval& g, size_t kind, int32_t upTo);
    std::array<std::vector<Box>, kDrawKinds> boxes_;
    const TJGdata* jg_ = nullptr;
};

// Paints the pixel box of `target` (a picture of the whole view made by RedrawPreview) again
// as RedrawPreview would, drawing the selected entities into `scratch` (the view's size; its
// pixels outside the box are left as they come) and copying the box over.
void RedrawPreviewBox(const TJGdata& jg, UnitGval& g, Canvas& target, Canvas& scratch,
                      const PreviewGrid& grid, const CanvasRect& box, const DrawSelection& sel);
