// nurihatch-cli hatch: the window's hatch clicks and Delete key without a window. TForm1 runs
// on a headless host, reads IN at start and writes OUT on OK; no settings file is used.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/hatch_window.h"
#include "cli/cli_common.h"
#include "cli/headless_host.h"
#include "cli/png_writer.h"
#include "platform/posix/glyph_freetype.h"
#include "util/text_number.h"
#include "drawing/drawing_units.h"
#include "util/text_unit.h"
#include "util/textcodec.h"

namespace {

// Printed after each message of HatchUsage; an option added to the parsers below needs its line
// here too.
const char kHatchUsage[] =
    "usage: nurihatch-cli hatch IN -o OUT [--size WxH] [--spacing D] [--angle A] [--cross]\n"
    "                           [--spacing2 D] [--angle2 A] [--color INDEX] [--ltype INDEX]\n"
    "                           [--snap on|off] [--text-islands on|off]\n"
    "                           [--gap MM] [--view X1,Y1,X2,Y2] [--open] [--fill on|off]\n"
    "                           [--fill-color RRGGBB|pen] [--fill-text-holes on|off]\n"
    "                           [--area-label off|m2|m2+jo]\n"
    "                           [--islands normal|outer|ignore] [--replace on|off]\n"
    "                           [--layer G,L|current]\n"
    "                           [--pattern NAME] [--pat FILE] [--scale S]\n"
    "                           [--pattern-angle A] [--line-gap D] [--brick D]\n"
    "                           [--real-size on|off] [--origin drawing|click|X,Y]\n"
    "                           [--png AFTER.png] ACTION...\n"
    "  ACTION: --click X,Y (left press and release at that paint-box pixel) | --undo (Delete)\n"
    "          | --add-click X,Y (the same with Shift: the region joins the next click's hatch)\n";

// For mistakes in the arguments. The exit code is the same as Fail's, which serves for file errors
// where the usage would not help.
int HatchUsage(const std::string& why) {
    std::fprintf(stderr, "nurihatch-cli: %s\n%s", why.c_str(), kHatchUsage);
    return 2;
}

// One step of the run, replayed in command-line order. The position is in paint-box pixels and is
// not used for an undo.
struct Action {
    bool undo = false;
    bool add = false;   // Shift held
    int x = 0, y = 0;
};

// Everything from the command line, preset to what holds when an option is absent. SetBoxes hands
// most of it to the window.
struct Options {
    std::string in, out, png;
    int width = 1024, height = 768;
    // The texts of the window's boxes: they are read there as the user typed them.
    std::u16string spacing = u"1", angle = u"0", spacing2 = u"1", angle2 = u"0", gap = u"0";
    bool cross = false;
    bool open = false;   // a click on an open region hatches it (the window's second click)
    bool fill = false;   // "塗りつぶし" instead of "ハッチ"
    int fillColour = -1;   // 0x00BBGGRR; -1: the pen
    int areaLabel = 0;     // 0 off, 1 m², 2 m² and 帖
    bool textHoles = false;   // text boxes cut out of a fill
    // Tells whether --view was given; only then is the rectangle in view used.
    bool zoomed = false;
    double view[4] = {0, 0, 0, 0};   // drawing units
    bool snap = true, textIslands = true;   // "端点を図形に合わせる", "文字を避ける"
    int color = 0, ltype = 0;
    int islands = 0;    // 通常, 外側, 無視
    bool replace = false;
    // Group A, layer 3 is 10 * 16 + 3 = 163.
    int layer = -1;     // group * 16 + layer; -1 the current one
    // Patterns: a name or list index, the files to read, the boxes beside the list.
    std::string pattern;
    std::vector<std::string> pats;
    std::u16string scale = u"1", patternAngle = u"0", lineGap = u"0.3", brick = u"6";
    int realSize = -1;   // -1: as the pattern is meant
    // Used directly as the item index of ComboBox8, so the numbers must follow the order of that
    // list.
    int origin = 0;      // the window's list: 0 自動, 1 click, 2 drawing, 3 the point
    double originX = 0, originY = 0;
    std::vector<Action> actions;
};

// "drawing", "click" or "X,Y" (drawing units).
bool ParseOrigin(const std::string& v, Options& o) {
    if (v == "drawing" || v == "click") {
        o.origin = v == "drawing" ? 2 : 1;
        return true;
    }
    const size_t comma = v.find(',');
    if (comma == std::string::npos) return false;
    // Both numbers are collected here first, so a bad one leaves the options untouched.
    double xy[2];
    const std::string part[2] = {v.substr(0, comma), v.substr(comma + 1)};
    for (int i = 0; i < 2; ++i) {
        char* end = nullptr;
        xy[i] = std::strtod(part[i].c_str(), &end);
        // Written as a negated comparison so that NaN is refused along with infinities and values
        // beyond 1e12. In "1,2,3" the second part is "2,3", where strtod stops at the comma, so
        // that fails too.
        if (part[i].empty() || *end != 0 || !(std::fabs(xy[i]) <= 1e12)) return false;
    }
    o.origin = 3, o.originX = xy[0], o.originY = xy[1];
    return true;
}

// The pattern options; an error text, empty when taken, "unknown" when none of them.
std::string ParsePatternOption(const std::string& a, const std::string& v, Options& o) {
    // The number texts are passed on unchecked, because the window's boxes take them as typed.
    // Only the on/off and origin values are checked here.
    if (a == "--pattern")
        o.pattern = v;
    else if (a == "--pat")
        o.pats.push_back(v);
    else if (a == "--scale")
        o.scale = Utf8ToUtf16(v);
    else if (a == "--pattern-angle")
        o.patternAngle = Utf8ToUtf16(v);
    else if (a == "--line-gap")
        o.lineGap = Utf8ToUtf16(v);
    else if (a == "--brick")
        o.brick = Utf8ToUtf16(v);
    else if (a == "--real-size") {
        if (v != "on" && v != "off") return a + " wants on or off";
        o.realSize = v == "on";
    } else if (a == "--origin") {
        if (!ParseOrigin(v, o)) return "--origin wants drawing, click or X,Y";
    } else {
        // A marker for ParseOptions, which then tries its remaining options; it must differ from
        // every real error text.
        return "unknown";
    }
    return {};
}

bool ParsePair(const std::string& s, char sep, int& a, int& b) {
    // Splits at the first separator.
    const size_t p = s.find(sep);
    if (p == std::string::npos) return false;
    const std::string l = s.substr(0, p), r = s.substr(p + 1);
    a = TextToInt(l);
    b = TextToInt(r);
    // A result of 0 counts only when the text is exactly "0", so that text which merely converts
    // to 0 is not taken for a coordinate. "00" is refused as well.
    return (a != 0 || l == "0") && (b != 0 || r == "0");
}

// "RRGGBB" (hexadecimal) as 0x00BBGGRR, or "pen" as -1.
bool ParseFillColour(const std::string& v, int& colour) {
    if (v == "pen") {
        colour = -1;
        return true;
    }
    // The check comes before std::stoi, which would throw on text without digits and accept a
    // sign. Six digits also keep the value within 24 bits.
    if (v.size() != 6 || v.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const int rgb = std::stoi(v, nullptr, 16);
    // Swaps the outer bytes and keeps the middle one: "FF8000" becomes 0x0080FF.
    colour = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

// Returns an error text, empty on success.
// The fill and label options; an error text, empty when taken.
std::string ParseFillOption(const std::string& a, const std::string& v, Options& o) {
    if (a == "--fill" || a == "--fill-text-holes") {
        if (v != "on" && v != "off") return a + " wants on or off";
        (a == "--fill" ? o.fill : o.textHoles) = v == "on";
    } else if (a == "--fill-color") {
        if (!ParseFillColour(v, o.fillColour)) return "--fill-color wants RRGGBB or pen";
    } else if (a == "--area-label") {
        if (v == "off")
            o.areaLabel = 0;
        else if (v == "m2")
            o.areaLabel = 1;
        else if (v == "m2+jo")
            o.areaLabel = 2;
        else
            return "--area-label wants off, m2 or m2+jo";
    } else {
        // ParseOptions sends everything that starts with "--fill" here, so a misspelt name such as
        // "--fillx" ends at this line.
        return "unknown option " + a;
    }
    return {};
}

// One hexadecimal digit 0 to F (a layer group or layer as Jw_cad names it), or -1.
int HexDigit(const std::string& v) {
    // Exactly one character, so "1F" or an empty part is refused.
    if (v.size() != 1) return -1;
    const char c = v[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The island style, replacement and layer options; an error text, empty when taken.
std::string ParseRegionOption(const std::string& a, const std::string& v, Options& o) {
    if (a == "--islands") {
        if (v == "normal")
            o.islands = 0;
        else if (v == "outer")
            o.islands = 1;
        else if (v == "ignore")
            o.islands = 2;
        else
            return "--islands wants normal, outer or ignore";
    } else if (a == "--replace") {
        if (v != "on" && v != "off") return "--replace wants on or off";
        o.replace = v == "on";
    } else {
        // What is left is --layer, as ParseOptions calls this function for three names only.
        if (v == "current") {
            o.layer = -1;
            return {};
        }
        const size_t p = v.find(',');
        // Without a comma both digits become -1, and the one check below reports that and bad
        // digits alike.
        const int g = p == std::string::npos ? -1 : HexDigit(v.substr(0, p));
        const int l = p == std::string::npos ? -1 : HexDigit(v.substr(p + 1));
        if (g < 0 || l < 0) return "--layer wants G,L (hexadecimal digits 0 to F) or current";
        // "A,3" gives 163 and "F,F" gives 255, the highest.
        o.layer = g * 16 + l;
    }
    return {};
}

std::string ParseOptions(int argc, char** argv, Options& o) {
    // Starts at 1 because argv[0] is the command's name.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& v) {
            // Moves i onto the value, so that the loop does not read it again as an argument.
            // False when the option is the last argument.
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--cross") {
            o.cross = true;
        } else if (a == "--open") {
            o.open = true;
        } else if (a == "--undo") {
            // Undos and clicks share one list, which keeps their order on the command line.
            o.actions.push_back({true, 0, 0});
        } else if (a.rfind("--", 0) == 0) {
            // Every option not handled above takes a value, and it is fetched before the name is
            // looked up. The value may itself begin with a dash, as a negative angle does.
            if (!value(v)) return a + " needs a value";
            if (a == "-o" || a == "--output")
                o.out = v;
            else if (a == "--png")
                o.png = v;
            else if (a == "--spacing")
                o.spacing = Utf8ToUtf16(v);
            else if (a == "--angle")
                o.angle = Utf8ToUtf16(v);
            else if (a == "--spacing2")
                o.spacing2 = Utf8ToUtf16(v);
            else if (a == "--angle2")
                o.angle2 = Utf8ToUtf16(v);
            else if (a == "--snap" || a == "--text-islands") {
                if (v != "on" && v != "off") return a + " wants on or off";
                (a == "--snap" ? o.snap : o.textIslands) = v == "on";
            } else if (a == "--gap") {
                // The rule of render's --gap: 0 to 10 paper millimetres.
                const double gap = TextToFloat(std::string_view(v));
                // The negated form refuses NaN too.
                if (!(gap >= 0 && gap <= 10))
                    return "bad --gap " + v + ": expected 0 to 10 paper millimetres";
                // The number was needed for the check only; the window gets the text.
                o.gap = Utf8ToUtf16(v);
            } else if (a.starts_with("--fill") || a == "--area-label") {
                // An empty text means taken, and the loop goes on with the next argument.
                if (const std::string err = ParseFillOption(a, v, o); !err.empty()) return err;
            } else if (a == "--view") {
                if (!ParseViewRect(v, o.view)) return "bad --view " + v + ": " + kViewRule;
                o.zoomed = true;
            } else if (a == "--size") {
                if (!ParsePictureSize(v, o.width, o.height))
                    return "bad --size " + v + ": " + kPictureSizeRule;
            } else if (a == "--color") {
                o.color = TextToInt(v);
                // Index 0 must be typed as "0", so that text which converts to 0 does not silently
                // choose the first entry.
                if (o.color < 0 || o.color > 265 || (o.color == 0 && v != "0"))
                    return "--color wants a list index 0 to 265";
            } else if (a == "--ltype") {
                o.ltype = TextToInt(v);
                if (o.ltype < 0 || o.ltype > 50 || (o.ltype == 0 && v != "0"))
                    return "--ltype wants a list index 0 to 50";
            } else if (const std::string err = ParsePatternOption(a, v, o); err != "unknown") {
                // Reached for pattern options only: an empty text is success, while "unknown"
                // fails the condition and lets the branches below try the name.
                if (!err.empty()) return err;
            } else if (a == "--click" || a == "--add-click") {
                Action act;
                act.add = a == "--add-click";
                if (!ParsePair(v, ',', act.x, act.y)) return a + " wants X,Y";
                o.actions.push_back(act);
            } else if (a == "--islands" || a == "--replace" || a == "--layer") {
                if (const std::string err = ParseRegionOption(a, v, o); !err.empty()) return err;
            } else {
                return "unknown option " + a;
            }
        } else if (a == "-o") {
            // With its single dash -o never enters the branch for names that begin with "--", so
            // it reads its value here.
            if (!value(o.out)) return "-o needs a value";
        } else if (o.in.empty()) {
            // The first bare argument is IN; a second one is an error.
            o.in = a;
        } else {
            return "unexpected argument " + a;
        }
    }
    // Checked after the loop, because IN and -o may stand anywhere among the options.
    if (o.in.empty() || o.out.empty()) return "IN and -o OUT are required";
    return {};
}

std::string Utf8(const std::u16string& s) { return Utf16ToUtf8(s); }

}   // namespace

// The options stand for what the user set in the window's boxes and lists.
static void SetBoxes(const Options& o, HeadlessHost& host, TForm1& form) {
    // Each handler is called by hand after its box has been set, so that it finds the new value
    // there. The boxes are set even for options that were not given, with the defaults of Options.
    host.SetText(Ctl::Edit1, o.spacing);
    host.SetText(Ctl::ComboBox4, o.angle);
    host.SetText(Ctl::Edit2, o.spacing2);
    host.SetText(Ctl::ComboBox5, o.angle2);
    host.SetChecked(Ctl::CheckBox2, o.cross);
    host.SetChecked(Ctl::CheckBox5, o.snap);
    host.SetChecked(Ctl::CheckBox6, o.textIslands);
    host.SetText(Ctl::Edit3, o.gap);
    form.Edit3Change();
    host.SetItemIndex(Ctl::ComboBox1, o.color);
    form.ComboBox1Change();
    host.SetItemIndex(Ctl::ComboBox2, o.ltype);
    form.ComboBox2Change();
    host.SetItemIndex(Ctl::ComboBox6, o.fill ? 1 : 0);
    form.ComboBox6Change();
    if (o.fillColour >= 0) {   // as picked in the colour dialog
        // Answers the colour dialog that Button3Click asks for. The callback stays in the host
        // after this function returns and refers to the options, so they must outlive its use;
        // HatchCommand declares them before the host.
        host.chooseColour = [&](uint32_t& rgb, std::array<uint32_t, 16>&) {
            rgb = uint32_t(o.fillColour);
            return true;
        };
        form.Button3Click();
    } else {
        // No colour of its own: the fill takes the pen's.
        form.fill_col = -1;
    }
    form.fill_holes = o.textHoles ? 1 : 0;   // a setting of the file, no box
    // Two boxes carry the three values: 0 clears both, 1 checks the first only, 2 checks both.
    host.SetChecked(Ctl::CheckBox8, o.areaLabel > 0);
    host.SetChecked(Ctl::CheckBox9, o.areaLabel > 1);
    host.SetItemIndex(Ctl::ComboBox9, o.islands);
    form.ComboBox9Change();
    host.SetChecked(Ctl::CheckBox11, o.replace);
    form.CheckBox11Click();
    // Entry 0 is the current layer, so every layer sits one further down: -1 becomes 0 and 163
    // becomes 164.
    host.SetItemIndex(Ctl::ComboBox10, o.layer + 1);
    form.ComboBox10Change();
    host.SetText(Ctl::Edit4, o.scale);
    host.SetText(Ctl::Edit5, o.patternAngle);
    host.SetText(Ctl::Edit6, o.lineGap);
    host.SetText(Ctl::Edit7, o.brick);
    host.SetItemIndex(Ctl::ComboBox8, o.origin);
    // Set in every case, but given by the user only with origin 3; otherwise both are 0.
    form.pat_ox = o.originX, form.pat_oy = o.originY;
}

// The list entry of --pattern: an index, a built-in's name for the command line, or a name as
// the list shows it; -1 when none.
static int FindPattern(const std::string& name, const std::vector<HatchPattern>& list) {
    // Without --pattern the first entry is chosen.
    if (name.empty()) return 0;
    const std::u16string wide = Utf8ToUtf16(name);
    // Names are tried before numbers, so a pattern whose name is all digits is found by that name
    // and not taken for an index.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == name || list[i].name == wide) return int(i);
    // At most five digits keep std::stoi in range, and the index must lie within the list.
    if (name.find_first_not_of("0123456789") == std::string::npos && name.size() < 6 &&
        std::stoi(name) < int(list.size()))
        return std::stoi(name);
    return -1;
}

int HatchCommand(int argc, char** argv) {
    Options o;
    if (const std::string err = ParseOptions(argc, argv, o); !err.empty()) return HatchUsage(err);
    std::string err;
    // Done before the form is built, so that a bad IN gives a plain reason and ends the run at
    // once.
    if (!CheckReadable(o.in, err)) return Fail(err);

    UnitGval g;
    FreeTypeGlyphEngine glyphs;
    // When the engine could not be set up, g keeps the Glyphs value it was created with.
    if (glyphs.Ok()) g.Glyphs = &glyphs;
    HeadlessHost host(o.width, o.height);
    // The form uses host and g, so it is declared after them and destroyed first.
    TForm1 form(host, g, FormFiles{o.in, o.out, {}});
    form.FormCreate();
    form.FormShow();

    // The files are read in the order given, and one that cannot be read ends the run before
    // anything is hatched.
    std::vector<HatchPattern> extra;
    for (const std::string& f : o.pats)
        if (!AddPatFile(f, extra, err)) return Fail(err);
    // The patterns must be in the form's list before the search, so that --pattern can name one of
    // them or give its index.
    form.AddPatterns(std::move(extra));
    const int pattern = FindPattern(o.pattern, form.PatternList());
    if (pattern < 0)
        return HatchUsage("unknown pattern " + o.pattern + " (nurihatch-cli patterns lists them)");
    host.SetItemIndex(Ctl::ComboBox7, pattern);
    form.ComboBox7Change();
    // Set after the pattern's change handler, so that an explicit on or off has the last word; -1
    // leaves the box as it is.
    if (o.realSize >= 0) host.SetChecked(Ctl::CheckBox10, o.realSize == 1);

    // Follows the choice of pattern, so that the scale, angle, gap and brick from the options are
    // what the boxes hold in the end.
    SetBoxes(o, host, form);
    form.PaintBox1Paint();   // the first paint fits and renders
    if (o.zoomed && form.JG) {
        // The view is given in drawing units; dividing by the current layer group's divisor turns
        // it into the coordinates ZoomToRect takes. This comes after the first paint, which would
        // otherwise fit the view.
        const double d = LGrpDivisor(*form.JG, form.JG->CurLGrp);
        form.ZoomToRect(o.view[0] / d, o.view[1] / d, o.view[2] / d, o.view[3] / d);
    }

    for (const Action& act : o.actions) {
        std::string name;
        if (act.undo) {
            // An undo has no position of its own, so the cursor is put in the middle of the
            // picture.
            host.cursor = {o.width / 2, o.height / 2};
            int key = kKeyDelete;
            form.FormKeyDown(key, false);
            name = "undo";
        } else {
            // The cursor is moved to the same pixel as the events, so that both agree on where the
            // click is.
            host.cursor = {act.x, act.y};
            const int state = kMouseLeft | (act.add ? kMouseShift : 0);
            form.PaintBox1MouseDown(state, act.x, act.y);
            form.PaintBox1MouseUp(state, act.x, act.y);
            // With --open the click is repeated at the same pixel, without Shift, but only while
            // the form offers to hatch the open region. An add-click is never repeated.
            if (!act.add && o.open && form.OffersOpenHatch()) {   // the second click the window asks for
                form.PaintBox1MouseDown(kMouseLeft, act.x, act.y);
                form.PaintBox1MouseUp(kMouseLeft, act.x, act.y);
            }
            name = (act.add ? "add-click " : "click ") + std::to_string(act.x) + "," +
                   std::to_string(act.y);
        }
        // A click that made lines also gives the area (square metres) and any warning.
        std::string extra;
        // A negative LastArea means there is no area to report. Undos and add-clicks get no area
        // even when an earlier click made one.
        if (!act.undo && !act.add && form.LastArea >= 0) {
            char area[64];
            std::snprintf(area, sizeof area, "\tarea %.2f", form.LastArea);
            extra = area;
            if (form.LastCutAtEdge) extra += "\topen or cut";
            if (form.LastSolids > 0) extra += "\tsolids " + std::to_string(form.LastSolids);
            // With one region the list would only repeat the area, so it is printed from two on,
            // as in "area 12.00", then "regions 5.00 7.00".
            if (form.LastAreas.size() > 1) {   // the regions of one hatch, each
                extra += "\tregions";
                for (double m2 : form.LastAreas) {
                    std::snprintf(area, sizeof area, " %.2f", m2);
                    extra += area;
                }
            }
        }
        // One line per action with tabs between the fields: the action, the texts of LabelM and
        // LabelN, then the extras, each of which brings its own leading tab.
        std::printf("%s\t%s\t%s%s\n", name.c_str(), Utf8(host.text[Ctl::LabelM]).c_str(),
                    Utf8(host.text[Ctl::LabelN]).c_str(), extra.c_str());
    }
    // Puts the results out before any error text that follows on stderr.
    std::fflush(stdout);

    // The picture is written before OK is pressed, so when it fails the run ends without OUT being
    // written.
    if (!o.png.empty() && !WritePng(form.PaintBox(), o.png, err)) return Fail(err);

    // Presses OK, which saves the drawing to OUT.
    form.Button1Click();
    // A window still open after OK means that the save failed. The last message the host received,
    // if there is one, is added as the reason.
    if (!host.closed) {
        const std::string why = host.messages.empty() ? "" : ": " + Utf8(host.messages.back());
        return Fail("cannot write " + o.out + why);
    }
    form.FormClose();
    return 0;
}
