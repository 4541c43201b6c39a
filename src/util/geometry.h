// Geometry helpers: rotation, angles (radians, counter-clockwise from +X), distances,
// comparison within 1e-10, text widths and line intersection.
#pragma once
#include <string_view>

inline constexpr double kFullTurn = 6.28318530717958;
inline constexpr double kDegFactor = 3.14159265358979 / 180.0;

double RotPointX(double x, double y, double cx, double cy, double ang);
double RotPointY(double x, double y, double cx, double cy, double ang);
double GetAngle(double dx, double dy);
double GetAngleDeg(double dx, double dy);
double GetDist(double x1, double y1, double x2, double y2);
bool IsEqual(double a, double b);
bool IsSamePoint(double x1, double y1, double x2, double y2);
double GetStrWidth(std::u16string_view s, double mw, double md);
int GetCrossPoint(double& px, double& py, double x1, double y1, double x2, double y2, double x3,
                  double y3, double x4, double y4);
