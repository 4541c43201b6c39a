// The geometric checker of the exact hatch: generated floor plans (rooms of double-line walls,
// doors with swing arcs, labels, dimensions, columns as islands, the whole plan turned by an
// odd angle) and what every hatch made in them must satisfy.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "hatch/hatch_lines.h"
#include "hatch/raster_view.h"
#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "hatch_invariants.h"
#include "render/view.h"
#include "util/text_number.h"

namespace exact_checker {

// A plan in drawing units (1:100, millimetres), turned by `turn` radians about the origin.
struct PlanShape {
    int cols = 3, rows = 2;
    double turn = 0;
    bool texts = true, dims = true, columns = true, doors = true;
    unsigned seed = 1;
};

struct Plan {
    std::u16string text;   // the interchange text
    // The rooms' inner faces, unturned, whether each holds a column (an island: a circle, or a
    // square of half side colR), and its door (hinged at (d0, y0), swinging 90 degrees into
    // the room from (d0 + 800, y0) to (d0, y0 + 800)).
    struct Room {
        double x0, y0, x1, y1;
        bool column;
        double colX, colY, colR;
        bool squareColumn = false, door = false;
        double d0 = 0;
    };
    std::vector<Room> rooms;
    double turn = 0;
    // A point of the plan (unturned) in drawing units, turned.
    void Turn(double x, double y, double& tx, double& ty) const {
        tx = x * std::cos(turn) - y * std::sin(turn);
        ty = x * std::sin(turn) + y * std::cos(turn);
    }
};

inline std::u16string Num(double v) { return FloatToText(v); }

inline Plan MakePlan(const PlanShape& shape) {
    std::mt19937 rng(shape.seed);
    auto uni = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    Plan plan;
    plan.turn = shape.turn;
    std::u16string& s = plan.text;
    s = u"hs";
    for (int i = 0; i < 16; ++i) s += u" 100";
    s += u"\nlg0\nly0\nlc2\nlt1\ncn0 3 3 0.3 2\ncn$ＭＳ ゴシック\n";
    auto P = [&](double x, double y) {
        double tx, ty;
        plan.Turn(x, y, tx, ty);
        return Num(tx) + u' ' + Num(ty);
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        s += P(x1, y1) + u' ' + P(x2, y2) + u'\n';
    };
    const double deg = shape.turn * 180 / 3.14159265358979323846;
    const double wall = uni(120, 200);
    // Column widths and row heights; walls of thickness `wall` between them.
    std::vector<double> xs{0}, ys{0};
    for (int c = 0; c < shape.cols; ++c) xs.push_back(xs.back() + uni(2800, 5200));
    for (int r = 0; r < shape.rows; ++r) ys.push_back(ys.back() + uni(2600, 4400));
    for (int r = 0; r < shape.rows; ++r)
        for (int c = 0; c < shape.cols; ++c) {
            Plan::Room room{xs[size_t(c)] + wall / 2,
                            ys[size_t(r)] + wall / 2,
                            xs[size_t(c) + 1] - wall / 2,
                            ys[size_t(r) + 1] - wall / 2,
                            false,
                            0,
                            0,
                            0};
            const double w = room.x1 - room.x0, h = room.y1 - room.y0;
            // Inner faces; the bottom one has a door opening unless it is the building's edge.
            const bool door = shape.doors && r > 0;
            const double d0 = room.x0 + uni(300, w - 1300), d1 = d0 + 800;
            room.door = door;
            room.d0 = d0;
            if (door) {
                line(room.x0, room.y0, d0, room.y0);
                line(d1, room.y0, room.x1, room.y0);
                // Jambs across the wall to the room below, the leaf and its swing.
                line(d0, room.y0, d0, room.y0 - wall);
                line(d1, room.y0, d1, room.y0 - wall);
                line(d0, room.y0, d0, room.y0 + 800);
                double cx, cy;
                plan.Turn(d0, room.y0, cx, cy);
                s += u"ci " + Num(cx) + u' ' + Num(cy) + u" 800 " + Num(deg) + u' ' +
                     Num(deg + 90) + u" 1 0\n";
            } else {
                line(room.x0, room.y0, room.x1, room.y0);
            }
            line(room.x1, room.y0, room.x1, room.y1);
            // The top face: the room above cuts its door into it.
            const bool doorAbove = shape.doors && r + 1 < shape.rows;
            (void)doorAbove;
            line(room.x1, room.y1, room.x0, room.y1);
            line(room.x0, room.y1, room.x0, room.y0);
            if (shape.columns && (r + c) % 2 == 1) {
                room.column = true;
                room.colX = room.x0 + w * uni(0.55, 0.75);
                room.colY = room.y0 + h * uni(0.3, 0.45);
                room.colR = uni(150, 300);
                if (c % 2 == 0) {
                    double cx, cy;
                    plan.Turn(room.colX, room.colY, cx, cy);
                    s += u"ci " + Num(cx) + u' ' + Num(cy) + u' ' + Num(room.colR) + u'\n';
                } else {
                    room.squareColumn = true;
                    const double a = room.colR;
                    line(room.colX - a, room.colY - a, room.colX + a, room.colY - a);
                    line(room.colX + a, room.colY - a, room.colX + a, room.colY + a);
                    line(room.colX + a, room.colY + a, room.colX - a, room.colY + a);
                    line(room.colX - a, room.colY + a, room.colX - a, room.colY - a);
                }
            }
            if (shape.texts) {
                double tx, ty, vx, vy;
                plan.Turn(room.x0 + w * 0.2, room.y0 + h * 0.7, tx, ty);
                plan.Turn(1, 0, vx, vy);
                s += u"ch " + Num(tx) + u' ' + Num(ty) + u' ' + Num(vx) + u' ' + Num(vy) +
                     u" \"室" + IntToText(r * shape.cols + c) + u"号\n";
            }
            plan.rooms.push_back(room);
        }
    // The building's outer faces and the bottom and top faces of the walls between rows
    // that are not a room's own.
    const double X = xs.back(), Y = ys.back();
    line(-wall / 2, -wall / 2, X + wall / 2, -wall / 2);
    line(X + wall / 2, -wall / 2, X + wall / 2, Y + wall / 2);
    line(X + wall / 2, Y + wall / 2, -wall / 2, Y + wall / 2);
    line(-wall / 2, Y + wall / 2, -wall / 2, -wall / 2);
    if (shape.dims) {
        for (int c = 0; c < shape.cols; ++c) {
            s += u"msg\n";
            const double a = xs[size_t(c)], b = xs[size_t(c) + 1], y = Y + wall / 2 + 800;
            line(a, y, b, y);
            double tx, ty, vx, vy;
            plan.Turn((a + b) / 2 - 300, y + 60, tx, ty);
            plan.Turn(1, 0, vx, vy);
            s += u"cs " + Num(tx) + u' ' + Num(ty) + u' ' + Num(vx) + u' ' + Num(vy) + u" \"" +
                 FloatToText(std::round(b - a)) + u"\n";
        }
    }
    return plan;
}

// One hatch's result as the checker sees it.
struct HatchOutcome {
    std::vector<HatchSegment> lines;   // drawing units
    double clickX = 0, clickY = 0;     // the clicked pixel's centre, drawing units
    double spacing = 1, angle = 0;     // drawing units, radians
    bool islands = true;
    bool clickOnIsland = false;   // the click lies in a text island: no line can hold it
    // Drawing units per pixel of the raster the region was found on; 0: the view's (which
    // then also cuts regions at its edge).
    double pixel = 0;
};

struct CheckTally {
    int hatches = 0, lines = 0, ends = 0, endsOnEntity = 0, endsAtEdge = 0, endsLoose = 0;
    // Ends the raster placed at a glyph stroke while texts are not islands: no entity there.
    int endsAtGlyph = 0;
    // Ends on a slot the raster shows closed: off every entity, within the four pixels a
    // region's corner may be placed from its raster vertex of two of them (a label standing a
    // hair above a line, a door swing passing a column).
    int endsAtSlot = 0;
    // Spans the hatch's last guard cut where an entity the region lost crosses them.
    int lostCuts = 0;
    int crossings = 0, inTextBox = 0, notParallel = 0, offSpacing = 0, clickMissed = 0;
    // Hatches clicked well inside a room, and lines of those that leave the room.
    int roomHatches = 0, outOfRoom = 0;
    double worstEndDist = 0;   // of the ends counted on an entity
};

// The primitives of the index that a query could return, found without asking it. After
// SyncLines the index still holds the build's lines that were taken back: a line read again
// follows under its own number, so of one number only the last counts, and none numbered from
// the drawing's line count (`lineCount`, EntLineN) on.
inline std::vector<GeoPrim> LivePrims(const EntityIndex& index, int32_t lineCount = INT32_MAX) {
    const std::vector<GeoPrim>& all = index.Prims();
    std::vector<size_t> lastOf;   // by line number: 1 + the place of its last primitive
    for (size_t i = 0; i < all.size(); ++i) {
        const GeoPrim& p = all[i];
        if (p.yn != kEntLine || p.no < 0 || p.no >= lineCount) continue;
        if (lastOf.size() <= size_t(p.no)) lastOf.resize(size_t(p.no) + 1, 0);
        lastOf[size_t(p.no)] = i + 1;
    }
    std::vector<GeoPrim> live;
    for (size_t i = 0; i < all.size(); ++i) {
        const GeoPrim& p = all[i];
        if (p.yn == kEntLine &&
            (p.no < 0 || size_t(p.no) >= lastOf.size() || lastOf[size_t(p.no)] != i + 1))
            continue;
        live.push_back(p);
    }
    return live;
}

// Distance from (x, y) to the nearest primitive the hatch may end on, when within `reach`
// (else some value beyond it).
inline double NearestEntity(const std::vector<GeoPrim>& prims, double x, double y, bool islands,
                            double reach) {
    double best = 1e300;
    const hatch_invariants::Span at{x, y, x, y};
    for (const GeoPrim& p : prims) {
        if (p.text && !islands) continue;
        if (!hatch_invariants::BoxesMeet(p, at, reach)) continue;
        best = std::min(best, hatch_invariants::PrimDistance(p, x, y, std::min(best, reach)));
    }
    return best;
}

inline double NearestEntity(const EntityIndex& index, double x, double y, bool islands,
                            double reach) {
    return NearestEntity(LivePrims(index), x, y, islands, reach);
}

// How many entities (a text box's four sides are one; a dimension's line and figure are two)
// lie within `reach` of (x, y).
inline int EntitiesNear(const std::vector<GeoPrim>& prims, double x, double y, bool islands,
                        double reach) {
    std::vector<std::tuple<int32_t, int32_t, bool>> seen;
    for (const GeoPrim& p : prims) {
        if (p.text && !islands) continue;
        if (hatch_invariants::PrimDistance(p, x, y, reach) > reach) continue;
        const std::tuple<int32_t, int32_t, bool> id{p.yn, p.no, p.text};
        if (std::find(seen.begin(), seen.end(), id) == seen.end()) seen.push_back(id);
    }
    return int(seen.size());
}

inline bool InsideBox(const std::array<GeoPoint, 4>& b, double x, double y) {
    int pos = 0;
    for (int i = 0; i < 4; ++i) {
        const GeoPoint a = b[size_t(i)], c = b[size_t(i + 1) % 4];
        pos += (c.x - a.x) * (y - a.y) - (c.y - a.y) * (x - a.x) > 0;
    }
    return pos == 0 || pos == 4;
}

inline bool NearTextBox(const EntityIndex& index, double x, double y, double reach) {
    for (const auto& box : index.TextBoxes()) {
        if (InsideBox(box, x, y)) return true;
        for (size_t i = 0; i < 4; ++i) {
            const GeoPoint a = box[i], b = box[(i + 1) % 4];
            if (hatch_invariants::SegmentDistance(a.x, a.y, b.x, b.y, x, y) <= reach) return true;
        }
    }
    return false;
}

// Checks one hatch: lines parallel, at a multiple of the spacing from the click, crossing no
// entity, ending on an entity (1e-6) or at the view edge, outside every text box (when texts
// are islands), one of them holding the click. The entities are the index's primitives, taken
// one by one (see LivePrims for `lineCount`).
inline void CheckHatch(const HatchOutcome& h, const EntityIndex& index, const RasterView& g,
                       CheckTally& t, std::string* firstFault, int32_t lineCount = INT32_MAX) {
    auto fault = [&](const std::string& what) {
        if (firstFault && firstFault->empty()) *firstFault = what;
    };
    ++t.hatches;
    const double k = index.ToDrawing();
    const double px = h.pixel > 0 ? h.pixel : k / g.scale;   // drawing units per pixel
    const double ca = std::cos(h.angle), sa = std::sin(h.angle);
    bool click = false;
    const std::vector<GeoPrim> prims = LivePrims(index, lineCount);
    for (const HatchSegment& s : h.lines) {
        ++t.lines;
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len = std::hypot(dx, dy);
        if (std::fabs(dx * sa - dy * ca) > 1e-9 * std::max(len, 1.0)) {
            ++t.notParallel;
            fault("a line not at the family's angle");
        }
        // Offset of the line from the click along the normal, in spacings.
        const double off = ((s.x1 - h.clickX) * -sa + (s.y1 - h.clickY) * ca) / h.spacing;
        if (std::fabs(off - std::round(off)) > 1e-6) {
            ++t.offSpacing;
            fault("a line off the spacing");
        }
        // The click is a pixel: its centre can lie a hair beyond the exact entity that the
        // span ends on, so the span holds the click when it reaches into that pixel.
        if (std::round(off) == 0) {
            const double a = (s.x1 - h.clickX) * ca + (s.y1 - h.clickY) * sa;
            const double b = (s.x2 - h.clickX) * ca + (s.y2 - h.clickY) * sa;
            if (std::min(a, b) <= px / 2 && std::max(a, b) >= -px / 2) click = true;
        }
        // No entity crosses the inside of a line (farther than the ends' 1e-6 from it).
        const hatch_invariants::Span span{s.x1, s.y1, s.x2, s.y2};
        for (const GeoPrim& p : prims) {
            if (p.text && !h.islands) continue;
            GeoPoint c;
            if (!hatch_invariants::BoxesMeet(p, span, 1e-6) ||
                !hatch_invariants::CrossesInside(p, span, 1e-6, &c))
                continue;
            ++t.crossings;
            std::ostringstream o;
            o << "a line crosses entity kind " << p.yn << " #" << p.no << " at " << c.x << ","
              << c.y << " (line " << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2 << ")";
            if (std::getenv("NH_CHECKER_VERBOSE")) std::printf("crossing: %s\n", o.str().c_str());
            fault(o.str());
        }
        if (h.islands)
            for (const auto& box : index.TextBoxes())
                if (InsideBox(box, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2)) {
                    ++t.inTextBox;
                    fault("a line inside a text box");
                }
        for (const GeoPoint e : {GeoPoint{s.x1, s.y1}, GeoPoint{s.x2, s.y2}}) {
            ++t.ends;
            const double ex = g.Col(e.x / k), ey = g.Row(e.y / k);
            const double d = NearestEntity(prims, e.x, e.y, h.islands, 3 * px);
            if (d <= 1e-6) {
                ++t.endsOnEntity;
                t.worstEndDist = std::max(t.worstEndDist, d);
            } else if (h.pixel == 0 &&
                       (ex < 2.5 || ey < 2.5 || ex > g.width - 3.5 || ey > g.height - 3.5)) {
                // The traced outline runs a pixel or two inside where the view cuts a region.
                ++t.endsAtEdge;
            } else if (!h.islands && NearTextBox(index, e.x, e.y, 2 * px)) {
                ++t.endsAtGlyph;
            } else if (EntitiesNear(prims, e.x, e.y, h.islands, 4 * px) >= 2) {
                ++t.endsAtSlot;
            } else {
                ++t.endsLoose;
                if (std::getenv("NH_CHECKER_VERBOSE")) {
                    int kind = -1;
                    double best = 1e300;
                    for (const GeoPrim& p : prims) {
                        const double dd = hatch_invariants::PrimDistance(p, e.x, e.y, 20 * px);
                        if (dd < best) best = dd, kind = p.yn * (p.text ? -1 : 1);
                    }
                    std::printf(
                        "loose end pixel %.2f,%.2f direction %.4f,%.4f nearest kind %d at "
                        "%.2f px\n",
                        ex, ey, dx / len, dy / len, kind, best / px);
                }
                std::ostringstream o;
                o << "an end off every entity at " << e.x << "," << e.y << " (pixel " << ex << ","
                  << ey << ", nearest " << d << ")";
                fault(o.str());
            }
        }
    }
    // A click in a slot the region closes (within a pixel and a half of two entities), within
    // a pixel of an entity (the region's pixel held it, the exact region may not), or among a
    // label's strokes while texts bound by them, lies on the region's edge to a pixel: the
    // line through it need not hold it.
    const bool onEdge =
        EntitiesNear(prims, h.clickX, h.clickY, h.islands, 1.5 * px) >= 2 ||
        (h.pixel > 0 && EntitiesNear(prims, h.clickX, h.clickY, h.islands, px) >= 1) ||
        (!h.islands && NearTextBox(index, h.clickX, h.clickY, 0));
    if (!h.lines.empty() && !click && !h.clickOnIsland && !onEdge) {
        ++t.clickMissed;
        fault("no line holds the click");
    }
}

// Where (x, y) of the plan (unturned) lies with respect to room `r`: 1 inside its free part
// by more than `margin`, 0 within `margin` of its faces, door swing or column, -1 outside.
inline int InRoom(const Plan::Room& r, double x, double y, double margin) {
    auto classify = [&](double d) { return d > margin ? 1 : d >= -margin ? 0 : -1; };
    // Distance inside the room's faces (negative outside).
    int in = classify(std::min({x - r.x0, r.x1 - x, y - r.y0, r.y1 - y}));
    if (in < 0) return -1;
    auto take = [&](double outsideBy) { in = std::min(in, classify(outsideBy)); };
    if (r.door) {
        // The quarter disc of the swing, with the leaf as one side.
        const double dx = x - r.d0, dy = y - r.y0;
        take(std::max({std::hypot(dx, dy) - 800, -dx, -dy}));
    }
    if (r.column) {
        const double dx = x - r.colX, dy = y - r.colY;
        take(r.squareColumn ? std::max(std::fabs(dx), std::fabs(dy)) - r.colR
                            : std::hypot(dx, dy) - r.colR);
    }
    return in;
}

// A hatch clicked well inside a room (away from its faces, door swing and column) keeps every
// line within that room and out of its door swing and column: no line leaks into a
// neighbouring region.
inline void CheckStaysInRoom(const HatchOutcome& h, const Plan& plan, double px, CheckTally& t,
                             std::string* firstFault) {
    auto unturn = [&](double x, double y, double& ux, double& uy) {
        ux = x * std::cos(plan.turn) + y * std::sin(plan.turn);
        uy = -x * std::sin(plan.turn) + y * std::cos(plan.turn);
    };
    double cx, cy;
    unturn(h.clickX, h.clickY, cx, cy);
    const Plan::Room* room = nullptr;
    for (const Plan::Room& r : plan.rooms)
        if (InRoom(r, cx, cy, 3 * px) > 0) room = &r;
    if (!room || h.lines.empty()) return;
    ++t.roomHatches;
    // Ends lie exactly on the faces; a hair of rounding from the turn.
    const double tol = 1e-6;
    for (const HatchSegment& s : h.lines) {
        double ax, ay, bx, by;
        unturn(s.x1, s.y1, ax, ay);
        unturn(s.x2, s.y2, bx, by);
        const double mx = (ax + bx) / 2, my = (ay + by) / 2;
        if (InRoom(*room, ax, ay, tol) >= 0 && InRoom(*room, bx, by, tol) >= 0 &&
            InRoom(*room, mx, my, tol) >= 0)
            continue;
        ++t.outOfRoom;
        if (std::getenv("NH_CHECKER_VERBOSE"))
            std::printf("room %.3f,%.3f - %.3f,%.3f door %d at %.3f column %d; line %.6f,%.6f - "
                        "%.6f,%.6f (%d %d %d); px %.3f col %.3f,%.3f r %.3f sq %d\n",
                        room->x0, room->y0, room->x1, room->y1, room->door, room->d0, room->column,
                        ax, ay, bx, by, InRoom(*room, ax, ay, tol), InRoom(*room, bx, by, tol),
                        InRoom(*room, mx, my, tol), px, room->colX, room->colY, room->colR, room->squareColumn);
        if (firstFault && firstFault->empty()) {
            std::ostringstream o;
            o << "a line leaves the clicked room: " << s.x1 << "," << s.y1 << " - " << s.x2 << ","
              << s.y2;
            *firstFault = o.str();
        }
    }
}

}   // namespace exact_checker
