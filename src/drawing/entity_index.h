// The entities the hatch raster shows as borders, as exact geometry in the hatch's drawing
// units, in a grid for finding those near a point or along a short piece of a line.
//
// Exactly what bounds the print-mode preview is here: entities on hidden layers, lines hidden
// by the two check boxes of the window, the auxiliary pen and line type when hidden, the tool's
// own lines and solids (TgraAttribute::OwnLinesFrom, OwnSld3From, OwnSld4From on) and block
// inserts (never shown) are left out; so
// is whatever the print mode does not draw black (gray layers except for lines, circles and
// arcs). Texts take part as their boxes, marked as such:
// they bound the region only while texts are islands.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawing/entity_geometry.h"

class TJGdata;
class TgraAttribute;

// Margin around a text box, paper millimetres.
inline constexpr double kTextBoxMargin = 0.5;

// The corners of a text's box (in order round it) in view units: the rectangle, square to the
// text's line, of the glyph cells the text drawer lays out (a vertical line's cells stacked
// down its column, one character wide), grown by `margin`. Special codes keep the stored
// string, proportional glyphs a full width each; the turned half-width cells of a "@" face in
// vertical writing are not followed. False for texts that draw nothing (image references,
// empty strings, markers alone) and for results that are not finite.
bool TextBoxCorners(const TJGdata& jg, int32_t lgrp, const struct TJwwEntText& e, double margin,
                    GeoPoint corners[4]);

// The text boxes of an index as closed rectangles in drawing units (for painting islands): read
// from the corners of their four edges, which the index holds anyway, not kept twice.
class TextBoxList {
public:
    using Box = std::array<GeoPoint, 4>;
    TextBoxList(const std::vector<GeoPrim>& prims, const std::vector<int32_t>& first)
        : prims_(prims), first_(first) {}
    std::size_t size() const { return first_.size(); }
    bool empty() const { return first_.empty(); }
    Box operator[](std::size_t i) const {
        const GeoPrim* e = &prims_[std::size_t(first_[i])];
        return {GeoPoint{e[0].x1, e[0].y1}, GeoPoint{e[1].x1, e[1].y1}, GeoPoint{e[2].x1, e[2].y1},
                GeoPoint{e[3].x1, e[3].y1}};
    }
    class Iterator {
    public:
        Iterator(const TextBoxList& l, std::size_t i) : l_(&l), i_(i) {}
        Box operator*() const { return (*l_)[i_]; }
        Iterator& operator++() { return ++i_, *this; }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }
        bool operator!=(const Iterator& o) const { return i_ != o.i_; }

    private:
        const TextBoxList* l_;
        std::size_t i_;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

private:
    const std::vector<GeoPrim>& prims_;
    const std::vector<int32_t>& first_;
};

class EntityIndex {
public:
    // `toDrawing`: drawing units per view unit (LGrpScale of the current layer group, or 1 in
    // paper units). `att`: the display switches and layer states of the preview.
    void Build(const TJGdata& jg, const TgraAttribute& att, double toDrawing);
    void Clear();
    // Follows a change of the drawing's lines alone at the end of their list (a hatch added,
    // undone or redone) without building anew: lines from `firstChanged` on are read again,
    // up to the drawing's count; all else is as at the last build. The display switches in
    // `att` must be those of the build.
    void SyncLines(const TJGdata& jg, const TgraAttribute& att, int32_t firstChanged);

    double ToDrawing() const { return toDrawing_; }
    // Indexed by what Query returns (after SyncLines it also keeps lines taken back since the
    // build, which no query returns).
    const std::vector<GeoPrim>& Prims() const { return prims_; }
    // The text boxes as closed rectangles in drawing units (for painting islands).
    TextBoxList TextBoxes() const { return {prims_, textFirst_}; }

    // Calls f(index) once for every primitive that Query returns for the box.
    template <class F>
    void ForEachInBox(double x1, double y1, double x2, double y2, F&& f) const {
        for (const int32_t i : Query(x1, y1, x2, y2)) f(i);
    }
    // Indices of the primitives that meet the given box (arcs: whose box does), each once.
    // The result is scratch of the index: valid until the next query.
    const std::vector<int32_t>& Query(double x1, double y1, double x2, double y2) const;
    // How many primitives all queries so far have looked at (returned or not), and one for
    // each query: a measure of the work done, which callers bound.
    std::size_t Examined() const { return examined_; }

private:
    // Each cell's primitives (items from start[c] to start[c + 1]); those spanning much of
    // the grid are kept apart in `large` and always visited.
    struct CellLists {
        std::vector<int32_t> start, items, large;
    };
    void MakeGrid();
    // False, and `lists` empty, when the cells would hold more entries than allowed.
    bool FillCells(CellLists& lists, int32_t from, int32_t to) const;
    // The column (or row) of v on a side of n cells from o, clamped to the grid.
    int CellOf(double v, double o, int n) const;
    bool CellRange(double x1, double y1, double x2, double y2, int& cx1, int& cy1, int& cx2,
                   int& cy2) const;

    double toDrawing_ = 1;
    std::vector<GeoPrim> prims_;
    std::vector<int32_t> textFirst_;   // each text box's first edge in prims_
    // prims_ up to built_ come from the build, the lines added since follow them. Lines of
    // the build numbered from lineLimit_ on are gone from the drawing.
    int32_t built_ = 0;
    int32_t lineLimit_ = INT32_MAX;
    // Grid: cells of size cell_ from (ox_, oy_), for the build's primitives and the added.
    double ox_ = 0, oy_ = 0, cell_ = 1;
    std::array<double, 4> box_{};   // x1, y1, x2, y2 of every primitive's box
    int nx_ = 0, ny_ = 0;
    CellLists base_, added_;
    mutable std::vector<uint32_t> stamp_;
    mutable uint32_t epoch_ = 0;
    mutable std::vector<int32_t> result_;
    mutable std::size_t examined_ = 0;
};
