// The built-in patterns, each written from its geometry: Jw_cad's own line hatches, the JIS
// material symbols and a few common ones. Sizes in paper millimetres unless realSize.
#include <cmath>
#include <numbers>

#include "hatch/pattern.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

HatchPattern Make(std::string id, std::u16string name, std::u16string description,
                  std::vector<PatternFamily> families, bool realSize = false) {
    return HatchPattern{std::move(id), std::move(name), std::move(description),
                        std::move(families), realSize};
}

// Lines at `angle` every `pitch`, one per offset across them.
std::vector<PatternFamily> Bundle(double angle, double pitch, std::initializer_list<double> offsets) {
    std::vector<PatternFamily> v;
    const double c = std::cos(angle * kDeg), s = std::sin(angle * kDeg);
    for (const double o : offsets) v.push_back({angle, -s * o, c * o, 0, pitch, {}});
    return v;
}

// Running bond: a long line every course, cross pieces one course long every brick,
// moved half a brick from course to course.
std::vector<PatternFamily> RunningBond(double course, double brick) {
    return {{0, 0, 0, 0, course, {}},
            LatticeFamily(90, 0, 0, brick / 2, course, {course, -course})};
}

// A zigzag of teeth `width` wide and `height` high, rows 2 height apart.
std::vector<PatternFamily> Zigzag(double width, double height) {
    const double a = std::atan2(height, width / 2) / kDeg, len = std::hypot(width / 2, height);
    return {LatticeFamily(a, 0, 0, width, 0, {len, -len}),
            LatticeFamily(-a, width / 2, height, width, 0, {len, -len})};
}

}   // namespace

PatternFamily LatticeFamily(double angleDeg, double x, double y, double stepX, double stepY,
                            std::vector<double> dashes) {
    const double c = std::cos(angleDeg * kDeg), s = std::sin(angleDeg * kDeg);
    return {angleDeg, x, y, stepX * c + stepY * s, -stepX * s + stepY * c, std::move(dashes)};
}

std::vector<HatchPattern> BuiltinPatterns(const PatternParams& p) {
    const double g = p.lineGap;
    std::vector<HatchPattern> v;
    v.push_back(Make("lines", std::u16string(kPlainPatternName), u"間隔・角度の線（クロスは２方向）",
                     Bundle(0, p.pitch, {0})));
    v.push_back(Make("two-lines", u"２線", u"ピッチごとに線間隔の２本", Bundle(0, p.pitch, {-g / 2, g / 2})));
    v.push_back(Make("three-lines", u"３線", u"ピッチごとに線間隔の３本", Bundle(0, p.pitch, {-g, 0, g})));
    v.push_back(Make("running-bond", u"馬目地", u"縦ピッチの横線と半分ずつずれる縦目地",
                     RunningBond(p.vPitch, p.hPitch)));
    v.push_back(Make("rc", u"鉄筋コンクリート", u"斜め３線", Bundle(45, 3, {-0.4, 0, 0.4})));
    v.push_back(Make("light-wall", u"軽量壁（ALC・ブロック）", u"斜め２線", Bundle(45, 3, {-0.3, 0.3})));
    {   // groups of three short strokes, each group half a stroke further along
        std::vector<PatternFamily> f;
        const double c = std::cos(45 * kDeg), s = std::sin(45 * kDeg);
        for (const double o : {0.0, 0.45, 0.9}) f.push_back({45, -s * o, c * o, 1.5, 3, {1.5, -3}});
        v.push_back(Make("ground", u"地盤", u"短い斜線の群", f));
    }
    v.push_back(Make("rubble", u"割栗（砕石）", u"破線のジグザグ", Zigzag(3, 1.2)));
    {   // small triangles on a triangular lattice, a dot in every other cell
        const double w = 3, a = 1.2, h = w * std::sqrt(3.0) / 2;
        v.push_back(Make("gravel", u"砂利", u"小さな三角形と点",
                         {LatticeFamily(0, 0, 0, w / 2, h, {a, a - w}),
                          LatticeFamily(60, 0, 0, w, 0, {a, a - w}),
                          LatticeFamily(120, a, 0, w, 0, {a, a - w}),
                          LatticeFamily(0, w, 2 * h / 3, w / 2, h, {0, -w})}));
    }
    v.push_back(Make("sand", u"砂", u"細かい点",
                     {LatticeFamily(0, 0, 0, 0.5, 0.9, {0, -1.1}),
                      LatticeFamily(0, 0.35, 0.45, 0.6, 0.9, {0, -1.3})}));
    v.push_back(Make("stone", u"石材", u"斜線と破線",
                     {{45, 0, 0, 0, 3, {}}, {45, -1.5 * std::sin(45 * kDeg), 1.5 * std::cos(45 * kDeg),
                                             0.9, 3, {1.2, -0.6}}}));
    v.push_back(Make("wood", u"木材（化粧材）", u"細かい斜線", Bundle(45, 0.7, {0})));
    v.push_back(Make("insulation", u"断熱材", u"ジグザグ", Zigzag(1.5, 3)));
    v.push_back(Make("tile", u"タイル（実寸100mm）", u"100mm角の目地（実寸）",
                     {{0, 0, 0, 0, 100, {}}, {90, 0, 0, 0, 100, {}}}, true));
    v.push_back(Make("diagonal", u"斜線45°", u"45°の線", Bundle(45, 2, {0})));
    v.push_back(Make("brick", u"レンガ（立面・実寸）", u"210×60＋目地10の長手積み（実寸）",
                     RunningBond(70, 220), true));
    v.push_back(Make("grid", u"方眼", u"２mm角の格子", {{0, 0, 0, 0, 2, {}}, {90, 0, 0, 0, 2, {}}}));
    {   // flat-topped hexagons of side s: centres on (1.5 s, h) and (0, 2 h)
        const double s = 1, h = s * std::sqrt(3.0) / 2;
        v.push_back(Make("honeycomb", u"亀甲（ハニカム）", u"六角形",
                         {LatticeFamily(0, -s / 2, h, 1.5 * s, h, {s, -2 * s}),
                          LatticeFamily(60, -s, 0, 1.5 * s, h, {s, -2 * s}),
                          LatticeFamily(120, s, 0, 0, 2 * h, {s, -2 * s})}));
    }
    return v;
}
