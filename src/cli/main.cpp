// nurihatch-cli: the tool's core without a window, for scripting, tests and benchmarks.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "hatch/hatch_lines.h"
#include "hatch/hatch_preview.h"
#include "hatch/region_finder.h"
#include "cli/cli_common.h"
#include "cli/png_writer.h"
#include "drawing/drawing_units.h"
#include "drawing/entity_index.h"
#include "drawing/interchange.h"
#include "drawing/jgdata.h"
#include "drawing/jgdata_json.h"
#include "drawing/preview_redraw.h"
#include "platform/posix/glyph_freetype.h"
#include "render/canvas.h"
#include "render/special_codes.h"
#include "render/view.h"
#include "util/text_number.h"
#include "util/text_unit.h"
#include "util/textcodec.h"

namespace {

// Picks a subcommand from the first argument and runs it to an exit code. Passthrough, Dump and
// Render parse their own argument list, read the drawing through Load, and then write it back,
// print it as JSON or draw it to a PNG; HatchCommand and PatternsCommand are handed the raw
// arguments instead. Wrong usage ends in Usage and other failures in Fail, while exceptions that
// no command handles are caught in main.
const char kUsage[] =
    "usage:\n"
    "  nurihatch-cli passthrough IN -o OUT   read IN as the tool does at start and write OUT as OK "
    "does\n"
    "  nurihatch-cli dump IN                 print the drawing read from IN as JSON\n"
    "  nurihatch-cli render IN -o OUT.png [--size WxH] [--print] [--grid SPACING]\n"
    "                                        [--hover X,Y] [--gap MM] [--text-islands on|off]\n"
    "                                        [--view X1,Y1,X2,Y2]\n"
    "                                        fit IN into a WxH preview (default 1024x768) and\n"
    "                                        draw it as the window does; --print in print mode,\n"
    "                                        --grid with a grid of SPACING paper millimetres,\n"
    "                                        --hover with the tint of the mouse resting at X,Y,\n"
    "                                        gaps up to MM paper millimetres closed and texts\n"
    "                                        kept free unless --text-islands off; --view shows\n"
    "                                        that rectangle (drawing units) instead of the fit\n"
    "  nurihatch-cli hatch IN -o OUT [--size WxH] [--spacing D] [--angle A] [--cross]\n"
    "                      [--spacing2 D] [--angle2 A] [--color INDEX] [--ltype INDEX]\n"
    "                      [--gap MM] [--view X1,Y1,X2,Y2] [--open] [--png AFTER.png]\n"
    "                      [--pattern NAME] [--pat FILE] [--scale S] [--real-size on|off]\n"
    "                      [--origin drawing|click|X,Y] ACTION...\n"
    "                                        run the window's hatch on IN and write OUT as OK\n"
    "                                        does; ACTION is --click X,Y or --undo (Delete)\n"
    "  nurihatch-cli patterns [--pat FILE]... [--png SHEET.png] [--dpi D]\n"
    "                                        list the patterns, and draw a sheet of them\n";

// Returns 2 with the text on stderr, so a script can tell a wrong call from a request for help,
// which prints the same text to stdout and returns 0.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Loads IN as the window does at start. Unlike the window, a missing or unreadable input is
// an error here: the user named the file and wants to know.
bool Load(const std::string& in, TJGdata& jg, std::string& err) {
    // ReadInterchangeFile gives no result that is looked at here, so this check is what turns an
    // unreadable name into an error. It has to come first.
    if (!CheckReadable(in, err)) return false;
    ReadInterchangeFile(jg, in);
    return true;
}

int Passthrough(const std::vector<std::string>& args) {
    std::string in, out;
    for (size_t i = 0; i < args.size(); ++i) {
        // A last -o without a value matches neither this branch nor the next and ends in the usage
        // text, as does a second bare name.
        if (args[i] == "-o" && i + 1 < args.size())
            out = args[++i];
        else if (in.empty() && args[i] != "-o")
            in = args[i];
        else
            return Usage();
    }
    if (in.empty() || out.empty()) return Usage();
    TJGdata jg;
    std::string err;
    if (!Load(in, jg, err)) return Fail(err);
    const WriteResult w = WriteInterchangeFile(jg, out);
    if (!w.Ok()) return Fail(WriteError(out, w));
    return 0;
}

int Dump(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    TJGdata jg;
    std::string err;
    if (!Load(args[0], jg, err)) return Fail(err);
    const std::string json = DrawingToJson(jg);
    // fwrite may only fill the buffer, so a full disk can first show at the flush; both must
    // succeed before 0 is returned.
    if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0)
        return Fail("cannot write the output");
    return 0;
}

// As the window does with the mouse at rest, by the same steps: the region found as a click
// finds it, tinted over the picture, an open one's gaps marked.
void RenderHover(const TJGdata& jg, const UnitGval& g, double gap, bool islands, int hx, int hy,
                 Canvas& cv) {
    EntityIndex entities;
    entities.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
    RegionFinder finder;
    // The scene holds plain pointers to the drawing, the view values and the index, so all three
    // must stay alive and in place during Find.
    const RegionScene scene{
        .jg = &jg, .g = &g, .index = &entities, .textIslands = islands, .gap = gap};
    // Built from the current view in g, so the view must be fitted before this runs. It turns the
    // mouse pixel into view coordinates for the search and the found region back into pixels for
    // the tint.
    const RasterView view(g);
    const FoundRegion& f = finder.Find(scene, view.ViewX(hx), view.ViewY(hy), true);
    const HoverRegion r = RegionOnView(f, view);
    TintSpans(cv, r.spans, r.leaks ? kLeakTint : kHoverTint);
    if (f.open) DrawLeakMarks(cv, ChordMarks(f.leaks, view, entities.ToDrawing()));
    // Being cut short takes precedence: a region that is both capped and open reports only the
    // first. An ordinary closed region leaves the text after the tab empty, but the line is still
    // printed.
    const std::u16string status = f.capped ? u"領域が大きすぎて途中で切れます"
                                  : f.open ? LeakStatus(f.leakWidth)
                                           : std::u16string();
    std::printf("hover %d,%d\t%s\n", hx, hy, Utf16ToUtf8(status).c_str());
}

// As the window starts: two or more indicated points put the grid origin on the first.
PreviewGrid StartGrid(const TJGdata& jg, bool on, double spacing) {
    PreviewGrid pg;
    pg.on = on;
    // The spacing is multiplied by the divisor while the origin below is divided by it: with a
    // divisor of 2, a spacing of 10 becomes 20 and a point at x = 100 gives ox = 50.
    pg.spacing = spacing * LGrpDivisor(jg, jg.CurLGrp);
    // Points are counted from index 1, so the first one is IPoints[1]. The origin is set whether
    // or not the grid is on.
    if (jg.IPointN > 1) {
        const double d = LGrpDivisor(jg, jg.CurLGrp);
        pg.ox = jg.IPoints[1].x / d;
        pg.oy = jg.IPoints[1].y / d;
    }
    return pg;
}

// Checks all options before the input is read, so a bad one fails without loading a drawing. The
// drawing steps then depend on their order: text and print settings, view, picture, hover tint,
// file. The gap and text island settings reach only RenderHover and change nothing without
// --hover.
int Render(const std::vector<std::string>& args) {
    std::string in, out;
    int w = 1024, h = 768;
    bool print = false, grid = false, hover = false, islands = true;
    double spacing = 0, gap = 0;
    int hx = 0, hy = 0;
    // Left unset until ParseViewRect succeeds; read only when zoomed is true.
    double view[4];
    bool zoomed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" && i + 1 < args.size()) {
            out = args[++i];
        } else if (a == "--size" && i + 1 < args.size()) {
            // The index is advanced inside the condition, so args[i] in the message is already the
            // value and not the option name.
            if (!ParsePictureSize(args[++i], w, h))
                return Fail("bad --size " + args[i] + ": " + kPictureSizeRule);
        } else if (a == "--print") {
            print = true;
        } else if (a == "--grid" && i + 1 < args.size()) {
            spacing = TextToFloat(std::string_view(args[++i]));
            if (!(spacing > 0))
                return Fail("bad --grid " + args[i] + ": expected a positive spacing");
            grid = true;
        } else if (a == "--hover" && i + 1 < args.size()) {
            const std::string v = args[++i];
            const size_t c = v.find(',');
            const std::string l = v.substr(0, c), r = c == std::string::npos ? "" : v.substr(c + 1);
            hx = TextToInt(std::string_view(l));
            hy = TextToInt(std::string_view(r));
            // A zero counts only when written as exactly "0", since a converted 0 alone does not
            // show that a number was given. "0,5" passes, while any other text that converts to 0
            // is refused, as is a value without a comma.
            if (c == std::string::npos || (hx == 0 && l != "0") || (hy == 0 && r != "0"))
                return Fail("bad --hover " + v + ": expected X,Y");
            hover = true;
        } else if (a == "--view" && i + 1 < args.size()) {
            if (!ParseViewRect(args[++i], view)) return Fail("bad --view " + args[i] + ": " + kViewRule);
            zoomed = true;
        } else if (a == "--text-islands" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            if (v != "on" && v != "off") return Fail("--text-islands wants on or off");
            islands = v == "on";
        } else if (a == "--gap" && i + 1 < args.size()) {
            gap = TextToFloat(std::string_view(args[++i]));
            if (!(gap >= 0 && gap <= 10))
                return Fail("bad --gap " + args[i] + ": expected 0 to 10 paper millimetres");
        } else if (in.empty() && !a.starts_with("-")) {
            in = a;
        } else {
            return Usage();
        }
    }
    if (in.empty() || out.empty()) return Usage();
    TJGdata jg;
    std::string err;
    if (!Load(in, jg, err)) return Fail(err);

    UnitGval g;
    if (print) g.GraAtt.SetPrintMode(true, 0, 0, 0);
    FreeTypeGlyphEngine glyphs;
    // g keeps a pointer to this local engine, so glyphs must outlive every drawing call that uses
    // g. If the engine is not usable, g.Glyphs keeps its default.
    if (glyphs.Ok()) g.Glyphs = &glyphs;
    // The mask keeps the index within 0 to 15 whatever number the drawing holds; 17, for example,
    // selects entry 1.
    SetTextCodeValues(g, jg.ZumenFile, jg.LGrpScale[size_t(jg.CurLGrp & 15)]);
    const PreviewGrid pg = StartGrid(jg, grid, spacing);
    try {
        // Allocated inside the try block so that a picture too large for memory is reported with
        // its size, not by the general message in main.
        Canvas cv(w, h);
        FitViewToExtents(jg, g, w, h);
        if (zoomed) {
            // The rectangle comes in drawing units and the view wants them divided: with d = 2,
            // 0,0,100,60 becomes 0,0,50,30.
            const double d = LGrpDivisor(jg, jg.CurLGrp);
            FitViewToRect(g, view[0] / d, view[1] / d, view[2] / d, view[3] / d, w, h);
        }
        RedrawPreview(jg, g, cv, pg);
        // Must follow RedrawPreview, because the tint and the gap marks go on top of the finished
        // picture.
        if (hover) RenderHover(jg, g, gap, islands, hx, hy, cv);
        if (!WritePng(cv, out, err)) return Fail(err);
    } catch (const std::bad_alloc&) {
        return Fail("not enough memory for a " + std::to_string(w) + "x" + std::to_string(h) +
                    " picture");
    }
    return 0;
}

int Run(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (cmd == "passthrough") return Passthrough(args);
    if (cmd == "dump") return Dump(args);
    if (cmd == "render") return Render(args);
    // Passing argv + 1 leaves the command name as element 0, so the callee's options start at
    // index 1, as in an ordinary main.
    if (cmd == "hatch") return HatchCommand(argc - 1, argv + 1);
    if (cmd == "patterns") return PatternsCommand(argc - 1, argv + 1);
    if (cmd == "-h" || cmd == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return Usage();
}

}   // namespace

// Whatever a drawing holds, the answer is a result or a one-line error, never an abort.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail("not enough memory");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
