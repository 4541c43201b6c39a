// The area a hatch or colour fill can write into its region as a text: what it says, and where
// it goes so that it keeps as far as it can from the region's edges and the texts already there.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "hatch/exact_region.h"

// Square metres of one 帖 in the label's count of mats.
inline constexpr double kSquareMetresPerJo = 1.62;

// "7.85㎡" with `decimals` digits (clamped to 0..4), rounded half away from zero; with `jo`
// followed by the 帖 count to one decimal: "7.85㎡（4.8帖）". Empty for a negative or
// non-finite area.
std::u16string AreaLabelText(double m2, int decimals, bool jo);

// A placement evaluates the label's clearance at no more points than this, whatever the region.
// An evaluation visits one row of a grid of at most 256 × 256 cells (the inside test) and the
// cells around the label box, ring by ring until nothing farther can come nearer.
inline constexpr int kAreaLabelMaxEvaluations = 40000;

// The centre of an axis-aligned w × h label box (drawing units) where its clearance is largest:
// the smallest distance from the box to the region's boundary (Outer and Island loops, arcs
// included) and to every text box, negative when it overlaps them. Searched to about a
// hundredth of min(w, h). True when that box lies inside the region clear of every text box;
// false when the region is empty or no such place exists, `centre` then still the best point
// found inside the region (the middle of the region's box when it has no inside).
bool AreaLabelPlace(const ExactRegion& region,
                    const std::vector<std::array<GeoPoint, 4>>& textBoxes, double w, double h,
                    GeoPoint& centre);
