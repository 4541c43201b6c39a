// TForm1: the hatch window's logic — start-up, settings, view and navigation, the hatch
// pipeline and undo, and the output on OK — behind FormHost, so it runs with or without a
// real window.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/form_host.h"
#include "hatch/hatch_lines.h"
#include "hatch/hatch_polyline.h"
#include "hatch/hatch_preview.h"
#include "hatch/hatch_run.h"
#include "hatch/hatch_trace.h"
#include "hatch/hatch_undo.h"
#include "hatch/pattern.h"
#include "drawing/entity_index.h"
#include "drawing/interchange.h"
#include "drawing/jgdata.h"
#include "drawing/preview_patch.h"
#include "render/canvas.h"
#include "render/view.h"

// Virtual key codes the window handles (the Windows values).
enum : int {
    kKeyEscape = 0x1B,
    kKeyPageUp = 0x21,
    kKeyPageDown = 0x22,
    kKeyEnd = 0x23,
    kKeyHome = 0x24,
    kKeyLeft = 0x25,
    kKeyUp = 0x26,
    kKeyRight = 0x27,
    kKeyDown = 0x28,
    kKeyInsert = 0x2D,
    kKeyDelete = 0x2E,
    kKeyY = 0x59,
    kKeyZ = 0x5A,
};

// Mouse buttons and modifiers as the events report them (MouseBtnState bits).
enum : int {
    kMouseLeft = 1,
    kMouseRight = 2,
    kMouseMiddle = 4,
    kMouseDouble = 8,
    kMouseShift = 16,
    kMouseAlt = 32,
    kMouseCtrl = 64,
};

inline constexpr char16_t kAppTitle[] = u"Zelkor－塗りハッチ２";

// The files the window reads and writes.
struct FormFiles {
    std::filesystem::path drawing;    // read at start (JWC_TEMP.TXT)
    std::filesystem::path output;     // written by OK; empty: the drawing file
    std::filesystem::path settings;   // empty: the defaults, and nothing is saved
    std::filesystem::path patterns;   // the folder of the pattern files; empty: none
    // JWC_TEMP.TXT and the settings file in the program's folder, where Jw_cad's external
    // transformation puts them.
    static FormFiles BesideProgram(const std::filesystem::path& programFile);
};

class TForm1 {
public:
    TForm1(FormHost& host, UnitGval& gval, FormFiles files);
    ~TForm1();

    // --- events -----------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();
    // `key` is set to 0 when the window consumed it.
    void FormKeyDown(int& key, bool shift, bool ctrl = false);
    // True when handled (the cursor was over the paint box).
    bool FormMouseWheel(bool down, ScreenPoint pos);
    void PaintBox1Paint();
    void PaintBox1MouseDown(int state, int x, int y);
    void PaintBox1MouseMove(int state, int x, int y);
    void PaintBox1MouseUp(int state, int x, int y);
    void PaintBox1MouseLeave();
    void Button1Click();
    void Button2Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox7Click();
    void ComboBox6Change();   // hatch or fill
    void Button3Click();      // the fill's colour
    // The fill's colour as the swatch shows it (0x00BBGGRR): the pen's in the preview, or
    // the chosen one.
    uint32_t FillSwatchColour() const;
    void Edit3Change();
    void ComboBox9Change();   // island style
    void CheckBox11Click();   // replace older hatches
    void ComboBox10Change();   // the hatch's layer
    void ComboBox7Change();   // a pattern chosen: 実寸 follows what the pattern is meant in
    void Button4Click();      // 基点: the next click picks the hatch origin
    void Button5Click();      // 揃える: the next click on a hatch line takes its lines over
    // The pattern list as shown: the built-ins, then those of the pattern files.
    const std::vector<HatchPattern>& PatternList() const { return patterns_; }
    // Patterns read from elsewhere (nurihatch-cli's --pat), put after the built-ins.
    void AddPatterns(std::vector<HatchPattern> patterns);

    // --- settings file ------------------------------------------------------------------
    void OpenDatFile();
    void SaveDatFile();

    // --- view and navigation -------------------------------------------------------------
    void Redraw();
    void FitView();
    void ZoomAt(int sx, int sy, double m);
    void ZoomToRect(double x1, double y1, double x2, double y2);
    void ZoomOutRect(double x1, double y1, double x2, double y2);
    void CenterView(double x, double y);
    void DrawRubberBand();

    // --- hatch ----------------------------------------------------------------------------
    void RunHatch(int x, int y);
    // Reads the hatch boxes, hatches the region of the view point (vx, vy) and adds the lines
    // with their undo entry; an open region only when `hatchOpen`.
    HatchResult HatchRegion(double vx, double vy, bool hatchOpen = false);
    void UndoHatch();
    void RedoHatch();
    // Shift+click: the region of (x, y) joins the pending hatch (a second time: it leaves it).
    void AddRegion(int x, int y);
    // Ctrl+drag: every closed region wholly inside the band joins the pending hatch.
    void AddRegionsInBand(int x1, int y1, int x2, int y2);
    // Esc: the pending regions are dropped.
    void DropPending();
    int PendingRegions() const { return int(pending_.size()); }
    // The areas (m², per region) of the last hatch.
    std::vector<double> LastAreas;
    // Writes the drawing as OK does; false when it was not written (the user was told why).
    bool RunGaibuProc();

    // Tints the region a click at (x, y) would hatch over the preview, found as the click
    // finds it; the mouse resting there with no button down.
    void ShowHover(int x, int y);
    // The last click found an open region and a second one there would hatch it.
    bool OffersOpenHatch() const { return openOffer_.on; }
    // Forgets the region rasters, as a change of the drawing does.
    void InvalidateRegions() { finder_.Invalidate(); }
    // How often the region finder rendered its raster (tests count renders).
    int RegionRenders() const { return finder_.Renders(); }
    // What a region is found in now: the drawing, the display switches, the boxes.
    RegionScene Scene();

    // What the paint box shows.
    const Canvas& PaintBox() const { return paintBox_; }
    std::u16string CountersText() const;

    // --- fields ---------------------------------------------------------------------------
    std::filesystem::path DatFile;
    bool OKflag = false;
    int Fmx = 50, Fmy = 50, Fmw = 480, Fmh = 480;
    int grd = 0;
    double grdn = 10;
    double grdx = 0, grdy = 0;
    bool FirstDrawFlag = false;
    double mwheel2 = 1.5;
    int MouseBtnState = 0, MouseBtnX = 0, MouseBtnY = 0;
    bool DrawRB1 = false;
    int DrawRBx1 = 0, DrawRBy1 = 0, DrawRBx2 = 0, DrawRBy2 = 0;
    std::unique_ptr<Canvas> RepBmp, WrkBmp;
    bool WrkBmpFlag = false;
    int col = 0, ltp = 0, wid = -1, hat_cr = 0;
    double hat_p1 = 1, hat_p2 = 0, hat_p3 = 1, hat_p4 = 0;
    int hat_sn = 1, hat_tx = 1;   // ends on the lines; texts as islands (settings lines 15, 16)
    // The last hatch: its area in square metres (-1: none) and whether the view's edge cut it.
    double LastArea = -1;
    bool LastCutAtEdge = false;
    int LastSolids = 0;   // the solids the last fill made
    double hat_gap = 0;    // gap tolerance, paper mm (settings line 17)
    int hat_preview = 1;   // live preview on (settings line 18)
    // Colour fills and area labels (settings lines 20 to 29): what a click makes (0 hatch,
    // 1 fill), the fill's colour (-1: the current pen; else 0x00BBGGRR), the area written as a
    // text (and in 帖), its decimals, text boxes cut out of fills, the last four colours.
    int fill_mode = 0, fill_col = -1, area_label = 0, area_jo = 0, area_dec = 2, fill_holes = 0;
    std::array<int, 4> fill_recent{-1, -1, -1, -1};
    int hide_hasen = 0;    // "実線以外を非表示" checked (settings line 19)
    // Island style (0 通常, 1 外側, 2 無視), older hatches replaced, the hatch's layer
    // (-1: the current one; else group * 16 + layer).
    int hat_islands = 0, hat_replace = 0, hat_layer = -1;
    // Patterns (the settings' lines after the fill's): the list entry (0: the plain lines of
    // the spacing and angle boxes), its scale and angle (degrees), sizes in real millimetres,
    // the origin (0 自動: the click for the plain lines, the drawing's origin for a pattern;
    // 1 the click; 2 the drawing's origin; 3 the picked point pat_ox, pat_oy in drawing
    // units), 線間隔 and 横ピッチ in paper millimetres.
    int pat_no = 0;
    double pat_scale = 1, pat_angle = 0;
    int pat_real = 0, pat_origin = 0;
    double pat_ox = 0, pat_oy = 0;
    double pat_gap = 0.3, pat_hpitch = 6;
    HatchUndo Undo;        // AddLineN, AddTenN, AddArcN, UndoL, UndoN
    std::unique_ptr<TJGdata> JG;

    // How start-up found JWC_TEMP.TXT; without a drawing clicks and OK do nothing.
    ReadOutcome DrawingRead = ReadOutcome::Missing;

private:
    bool HasDrawing() const { return DrawingRead == ReadOutcome::Read; }
    void SaveView();
    void RedrawInto(Canvas& target);
    // Shows what a hatch, an undo or a redo changed since the drawing counted `before`:
    // only the box of the entities that came or went is drawn again and presented. Lines
    // changed from `linesFrom` on (older hatch lines taken out or put back in the middle of
    // the table), or `whole`, redraw everything.
    void RedrawChanged(const EntityCounts& before, int32_t linesFrom = INT32_MAX,
                       bool whole = false);
    void ShowStatus(std::u16string_view text);
    void WaitForEscRelease();
    bool PollEsc();
    void EndProcessing();
    void PanByKey(int key, bool shift);
    void KeepCentre();
    bool CursorOver(Ctl c);
    void ClearHover();
    // The fill and label boxes shown as the settings say, and read back for saving.
    void ShowFillSettings();
    void ReadFillSettings();
    // What a click adds besides lines: the fill's solids and colour, the area label.
    TSolidColor FillColour() const;
    std::vector<FillSolid> FillSolids(const ExactRegion& region);
    std::vector<HatchLabel> AreaLabels(const ExactRegion& region, double m2);
    // The pattern boxes shown as the settings say, and read back (false: a box holds no
    // usable value, and the status says which).
    void ShowPatternSettings();
    bool ReadPatternSettings();
    void LoadPatternList();
    // The request's pattern and origin as the boxes say; false, status set, when unusable.
    bool PatternRequest(HatchRequest& req);
    // The chosen pattern placed in view units for the hover at (vx, vy); none for the plain
    // lines, a fill or a box that holds no usable value.
    std::vector<PlacedFamily> HoverFamilies(double vx, double vy);
    // A click while 基点 or 揃える waits; true when it was used up so.
    bool PickClick(int x, int y);
    std::vector<HatchPattern> patterns_, filePatterns_;
    HatchPattern chosen_;   // the pattern of the hatch running
    std::u16string patProblem_;   // the pattern files' first malformed line
    enum class Pick { None, Origin, Align } pick_ = Pick::None;
    // Takes the red marks of the last open region off the preview.
    void DropLeakMarks();
    // Reads "隙間"; a width the tool cannot close keeps the last one and is named in the
    // status, or at a click in the click's status.
    void ReadGap(bool atClick = false);
    bool gapRefused_ = false;             // the status names a gap that was refused
    std::vector<std::u16string> notes_;   // values replaced for the click that runs
    // The boxes as a request (families, pattern, snap, texts, islands); the through point
    // unset. False, the status saying why, when a pattern box holds no usable value.
    bool ReadHatchRequest(HatchRequest& req);
    // The hatch of one region, checked; `usable` when it makes something (else the status
    // says why).
    HatchResult RegionHatch(double vx, double vy, bool hatchOpen, const HatchRequest& req,
                            bool& usable);
    int PendingAt(double vx, double vy) const;
    // The entities of a hatch on the hatch's layer, the older hatch lines inside its regions
    // removed first when they are to be replaced: one undo entry.
    TUndoField AddRegionEntities(const std::vector<const HatchResult*>& parts,
                                 std::vector<HatchSegment>& spans, std::vector<GeoPoint>& dots,
                                 std::vector<FillSolid>& solids,
                                 std::vector<HatchLabel>& labels, const HatchRequest& req);
    // Adds the hatch of these regions, one undo entry; `through`: their common origin.
    void CommitHatch(const std::vector<const HatchResult*>& parts, const HatchRequest& req);
    // The island, replace and layer boxes shown as the settings say.
    void ShowRegionSettings();
    // Tints the pending regions into the preview and its copy.
    void TintPending();
    IslandStyle Islands() const {
        return hat_islands == 1 ? IslandStyle::Outer
                                : hat_islands == 2 ? IslandStyle::Ignore : IslandStyle::Normal;
    }
    struct PendingRegion {
        HatchResult r;
        FoundRegion found;   // its pixels (view and mask only), tinted on every redraw
        double vx = 0, vy = 0;
    };
    std::vector<PendingRegion> pending_;

    // The displayed entities for the exact hatch, rebuilt when the drawing or the display
    // switches changed since it was built; a hatch, its undo and redo change only lines at
    // the end of their list, which the index follows from the first line they changed.
    const EntityIndex& Entities();
    void LinesChangedFrom(int32_t before);
    EntityIndex entities_;
    uint64_t drawingVersion_ = 0;
    int32_t linesChangedFrom_ = INT32_MAX;
    struct IndexKey {
        uint64_t version = ~uint64_t(0);
        bool hatch = false, hasen = false;
        double toDrawing = 0;
        bool operator==(const IndexKey&) const = default;
    } indexKey_;

    PreviewBoxes previewBoxes_;   // each entity's reach, for redrawing a box
    DrawSelection patchEntities_;
    Canvas patch_;                // the box is drawn here, then copied

    FormHost& host_;
    UnitGval& g_;
    FormFiles files_;
    Canvas paintBox_;
    bool escSeen_ = false;   // Esc was found down since the processing began
    RegionFinder finder_;
    uint64_t indexBuilds_ = 0;              // what the finder's rasters show changes with it
    HoverRegion hover_;                     // tinted on paintBox_ now
    std::vector<GapLine> hoverMarks_;       // the hovered open region's gaps, marked now
    // The last click found an open region there: a second click hatches it as it is.
    struct {
        bool on = false;
        int x = 0, y = 0;
        uint64_t version = 0;
    } openOffer_;
    bool hoverStatus_ = false;              // the status shows the hovered region's leak
    std::u16string status_;                 // the last status shown by anything but the hover
    std::vector<GapLine> leakMarks_;        // red on the preview until the next action
    int lastMoveX_ = -1, lastMoveY_ = -1;   // where the mouse was last seen over the preview
};
