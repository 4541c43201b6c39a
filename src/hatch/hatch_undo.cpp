/*
 * Adds a hatch's entities to the drawing as one undo entry, and takes that entry back or applies
 * it again. The adding is all done in ReplaceHatchEntities, which first takes out the lines being
 * replaced. Added entities are undone through the counts alone, while replaced lines really leave
 * and re-enter the tables through RemoveLines and RestoreLines. The positions in an entry fit the
 * tables only as they stood at that hatch, so entries are undone newest first and redone in the
 * reverse order.
 */
#include "hatch/hatch_undo.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "drawing/jgdata.h"

namespace {

// Takes the entry's lines out of the line table and the order list; the slots beyond the
// counts (what a redo brings back) move down with the rest, so that RestoreLines, the exact
// inverse, finds everything where it was.
// Drops the elements at the given positions (ascending) in one pass: a replacing hatch may
// take out thousands of lines, and one erase each moved the whole table every time.
template <class T>
void EraseAt(std::vector<T>& v, const std::vector<int32_t>& at) {
    // w is the next slot to fill, k the next position to drop: {1, 2} out of a b c d leaves a d.
    // Positions must be distinct, since k would stick at a repeated one and nothing after it would
    // be dropped.
    size_t w = 0, k = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (k < at.size() && size_t(at[k]) == i) {
            ++k;
            continue;
        }
        if (w != i) v[w] = std::move(v[i]);
        ++w;
    }
    v.resize(w);
}

// Puts each item at its position in the result (ascending), the others keeping their order:
// what inserting them one by one in that order gives, in one pass.
template <class T>
void InsertAt(std::vector<T>& v, const std::vector<std::pair<int32_t, T>>& items) {
    std::vector<T> out;
    out.reserve(v.size() + items.size());
    size_t k = 0, from = 0;
    while (k < items.size() || from < v.size()) {
        // An item goes in once the result has grown to its position, or once v is used up: (1, b)
        // and (2, c) into a d give a b c d.
        if (k < items.size() && (size_t(items[k].first) <= out.size() || from == v.size()))
            out.push_back(items[k++].second);
        else
            out.push_back(std::move(v[from++]));
    }
    v.swap(out);
}

void RemoveLines(TJGdata& JG, HatchUndo& u, const std::vector<RemovedLine>& removed) {
    if (removed.empty()) return;
    std::vector<int32_t> orders, indices;
    for (const RemovedLine& r : removed) orders.push_back(r.order), indices.push_back(r.index);
    // The order list need not follow the line table, so its positions are sorted on their own.
    std::sort(orders.begin(), orders.end());
    EraseAt(JG.EntNo.v, orders);
    EraseAt(JG.EntLine.v, indices);
    for (TJwwEntNo& e : JG.EntNo.v) {
        if (e.yn != kEntLine) continue;
        const auto below = std::lower_bound(removed.begin(), removed.end(), e.no,
                                            [](const RemovedLine& r, int32_t no) { return r.index < no; });
        e.no -= int32_t(below - removed.begin());
    }
    const int32_t m = int32_t(removed.size());
    int32_t own = 0;
    for (const RemovedLine& r : removed) own += r.own ? 1 : 0;
    // The other lines removed stood below OwnLinesFrom, so it slides down by their number alone.
    if (u.OwnLinesFrom != INT32_MAX) u.OwnLinesFrom -= m - own;
    u.AddLineN -= own;
    JG.EntLineN -= m;
    JG.EntN -= m;
}

void RestoreLines(TJGdata& JG, HatchUndo& u, const std::vector<RemovedLine>& removed) {
    if (removed.empty()) return;
    // A line left standing at index n now stood at n + j, j the removed lines before it:
    // those with index - rank <= n.
    std::vector<int32_t> shifted;
    for (size_t i = 0; i < removed.size(); ++i) shifted.push_back(removed[i].index - int32_t(i));
    for (TJwwEntNo& e : JG.EntNo.v) {
        if (e.yn != kEntLine) continue;
        e.no += int32_t(std::upper_bound(shifted.begin(), shifted.end(), e.no) - shifted.begin());
    }
    std::vector<std::pair<int32_t, TJwwEntLine>> lines;
    std::vector<std::pair<int32_t, TJwwEntNo>> orders;
    for (const RemovedLine& r : removed) {
        lines.emplace_back(r.index, r.line);
        orders.emplace_back(r.order, TJwwEntNo{kEntLine, r.index});
    }
    std::sort(orders.begin(), orders.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    InsertAt(JG.EntLine.v, lines);
    InsertAt(JG.EntNo.v, orders);
    const int32_t m = int32_t(removed.size());
    int32_t own = 0;
    for (const RemovedLine& r : removed) own += r.own ? 1 : 0;
    if (u.OwnLinesFrom != INT32_MAX) u.OwnLinesFrom += m - own;
    u.AddLineN += own;
    JG.EntLineN += m;
    JG.EntN += m;
}

// Adds the entry's counts, `sign` times, to the drawing's and to the tool's.
void Apply(TJGdata& JG, HatchUndo& u, const TUndoField& e, int32_t sign) {
    // No entity is touched here: lowered counts leave the entities in their slots, ready for a
    // later call with sign 1.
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
    return ReplaceHatchEntities(JG, {}, lines, solids, color, labels, undo, dots);
}

TUndoField ReplaceHatchEntities(TJGdata& JG, std::span<const int32_t> remove,
                                std::span<const HatchSegment> lines,
                                std::span<const FillSolid> solids, TSolidColor color,
                                std::span<const HatchLabel> labels, HatchUndo& undo,
                                std::span<const GeoPoint> dots) {
    std::vector<RemovedLine> removed;
    if (!remove.empty()) {
        std::vector<int32_t> orderOf(size_t(JG.EntLineN), -1);
        for (int32_t k = 0; k < JG.EntN; ++k)
            if (JG.EntNo[size_t(k)].yn == kEntLine && JG.EntNo[size_t(k)].no >= 0 &&
                JG.EntNo[size_t(k)].no < JG.EntLineN)
                orderOf[size_t(JG.EntNo[size_t(k)].no)] = k;
        // Indices out of range, without an order entry or not above the last one taken are passed
        // over, which keeps `removed` strictly ascending: {3, 3, 1, 8} in a table of six lines
        // yields at most 3.
        for (int32_t i : remove)
            if (i >= 0 && i < JG.EntLineN && orderOf[size_t(i)] >= 0 &&
                (removed.empty() || removed.back().index < i))
                removed.push_back(
                    {i, orderOf[size_t(i)], i >= undo.OwnLinesFrom, JG.EntLine[size_t(i)]});
        RemoveLines(JG, undo, removed);
    }
    // Read after the removal, so that the differences below count additions alone: ten lines less
    // two plus four give linen = 4, not 2.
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
    added.removed = std::move(removed);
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
    // After an undo the slot at UndoN still holds the entry taken back, which is overwritten here.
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
    const TUndoField& e = undo.UndoL[size_t(undo.UndoN) - 1];
    // Where a hatch replaced two of ten lines and added four, the count goes from 12 to 8 here and
    // to 10 in RestoreLines, whose insertions push the four from slots 8 to 11 up to 10 to 13,
    // beyond the count.
    Apply(JG, undo, e, -1);
    RestoreLines(JG, undo, e.removed);
    --undo.UndoN;
    ++undo.RedoN;
    return true;
}

bool RedoHatch(TJGdata& JG, HatchUndo& undo) {
    if (undo.RedoN <= 0 || size_t(undo.UndoN) >= undo.UndoL.size()) return false;
    const TUndoField& e = undo.UndoL[size_t(undo.UndoN)];
    // Erasing the replaced lines again moves the waiting lines down to where the count ends, so
    // that the raised count takes them in.
    RemoveLines(JG, undo, e.removed);
    Apply(JG, undo, e, 1);
    ++undo.UndoN;
    --undo.RedoN;
    return true;
}
