#include "app/hatch_window.h"

#include <algorithm>
#include <cmath>

#include "hatch/hatch_area.h"
#include "hatch/hatch_run.h"
#include "hatch/text_islands.h"
#include "drawing/drawing_units.h"
#include "drawing/interchange.h"
#include "drawing/preview_redraw.h"
#include "render/primitives.h"
#include "render/special_codes.h"
#include "util/scope_exit.h"
#include "util/text_number.h"

namespace {

constexpr char16_t kMsgReady[] = u"ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgWriting[] = u"処理中です";
constexpr char16_t kMsgSaving[] = u"ファイル生成中です";
constexpr char16_t kMsgErode[] = u"ハッチを行う箇所をスキャン中です（[Esc]:中断）";
constexpr char16_t kMsgTrace[] = u"エッジをスキャン中です（[Esc]:中断）";
constexpr char16_t kMsgEdges[] = u"エッジ処理中です";
constexpr char16_t kMsgHatch[] = u"ハッチ処理中です（[Esc]:中断）";
constexpr char16_t kMsgInterrupted[] = u"中断しました：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgDone[] = u"完了しました：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgNoFile[] =
    u"JWC_TEMP.TXT がありません：Jw_cad の外部変形から起動して下さい。";
constexpr char16_t kMsgUnreadable[] =
    u"JWC_TEMP.TXT を読み込めません：Jw_cad の外部変形から起動して下さい。";
constexpr char16_t kMsgNoEntities[] =
    u"選択範囲に図形がありません：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgNotSaved[] =
    u"保存できませんでした：[OK]で再試行、[キャンセル]で保存せずに終了します。";
constexpr char16_t kMsgSaveStopped[] = u"中断しました：ファイルは保存していません。";
constexpr char16_t kBoxReadOnly[] = u"JWC_TEMP.TXT が読み取り専用のため、保存できませんでした。";
constexpr char16_t kBoxFailed[] = u"JWC_TEMP.TXT を保存できませんでした。";
constexpr char16_t kBoxReason[] = u"理由：";
constexpr char16_t kBoxRetry[] =
    u"図面とハッチはそのまま残っています。原因を取り除いてからもう一度[OK]を押すか、"
    u"[キャンセル]で保存せずに終了して下さい。";
constexpr char16_t kMsgOnLine[] = u"線の上です：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgTooSmall[] =
    u"ハッチ線がありません（領域が間隔より狭い）：ハッチを行う箇所をクリックして下さい。";

// "12.34": square metres to the hundredth.
std::u16string AreaText(double m2) {
    const long long c = std::llround(m2 * 100);
    std::string s =
        std::to_string(c / 100) + "." + std::to_string(c % 100 / 10) + std::to_string(c % 10);
    return std::u16string(s.begin(), s.end());
}

// The status after a hatch that made lines: done, the area, and a warning when the view's
// edge bounded the region.
std::u16string DoneText(double m2, bool cut) {
    const std::u16string area = u"（面積 " + AreaText(m2) + u"㎡）";
    if (cut)
        return u"完了しました" + area + u"：画面の端で切れています。開いた領域かもしれません。";
    return u"完了しました" + area + u"：ハッチを行う箇所をクリックして下さい。";
}

// The status text while a stage runs; none for the fill, which is too quick to show.
const char16_t* StageText(HatchStage s) {
    switch (s) {
        case HatchStage::Erode:
            return kMsgErode;
        case HatchStage::Trace:
            return kMsgTrace;
        case HatchStage::Edges:
            return kMsgEdges;
        case HatchStage::Lines:
            return kMsgHatch;
        default:
            return nullptr;
    }
}

// Gaps up to this width are looked for when a region leaks; a wider one means the click was
// outside.
constexpr double kMaxLeakMm = 5;

const char16_t* const kHelp[] = {
    u"・外部変形ですので",
    u"　ブロック図形は",
    u"　表示されません。",
    u"・画面は簡易表示です。",
    u"・クリックした位置が",
    u"　ハッチの通過点となります。",
    u"・作図後に[Delete]を押すと",
    u"　直前の塗りハッチを削除します。",
    u"",
    u"◆ブロック図形内のものは",
    u"　処理出来ませんので",
    u"　御注意下さい。",
    u"　ブロック編集内で行う",
    u"　場合には、本ソフトを",
    u"　Jw_cadのインストール・",
    u"　フォルダに配置して",
    u"　実行を行う必要がある",
    u"　場合があります。",
};

std::vector<std::u16string> ColourItems() {
    std::vector<std::u16string> v{u"現在線色"};
    for (int i = 1; i <= 9; ++i) v.push_back(u"線色" + IntToText(i));
    for (int i = 1; i <= 256; ++i) v.push_back(u"SXF-" + IntToText(i));
    return v;
}

std::vector<std::u16string> LineTypeItems() {
    std::vector<std::u16string> v{u"現在線種"};
    for (int i = 1; i <= 9; ++i) v.push_back(u"線種" + IntToText(i));
    for (int i = 1; i <= 5; ++i) v.push_back(u"ランダム線" + IntToText(i));
    for (int i = 1; i <= 4; ++i) v.push_back(u"倍長線種" + IntToText(i));
    for (int i = 1; i <= 32; ++i) v.push_back(u"SXF-" + IntToText(i));
    return v;
}

}   // namespace

FormFiles FormFiles::BesideProgram(const std::filesystem::path& programFile) {
    FormFiles f;
    f.drawing = programFile.parent_path() / "JWC_TEMP.TXT";
    f.settings = programFile;
    f.settings.replace_extension(".dat");
    return f;
}

TForm1::TForm1(FormHost& host, UnitGval& gval, FormFiles files)
    : host_(host), g_(gval), files_(std::move(files)) {
    DatFile = files_.settings;
}

TForm1::~TForm1() = default;

std::u16string TForm1::CountersText() const {
    return u"線:" + IntToText(Undo.AddLineN) + u"　点:" + IntToText(Undo.AddTenN) + u"　円弧:" +
           IntToText(Undo.AddArcN);
}

void TForm1::ShowStatus(std::u16string_view text) {
    status_ = text;
    hoverStatus_ = false;
    host_.SetText(Ctl::LabelM, text);
}

bool TForm1::CursorOver(Ctl c) { return host_.ControlScreenRect(c).Contains(host_.CursorPos()); }

// --- start-up and closing -------------------------------------------------------------------

void TForm1::FormCreate() {
    FirstDrawFlag = false;
    TgraAttribute& a = g_.GraAtt;
    a.SetDisplayMode(false);
    a.SetBackColor(0);
    a.SetDefaultColor();
    a.SetDefaultLayer();
    a.SetDefaultColor();
    a.SetDefaultWidth();
    a.SetDefaultTenR();
    a.SetDispHojo(1);
    a.SetGrayColor(0x808080);
    a.SetDispKijun(0);
    MouseBtnState = MouseBtnX = MouseBtnY = 0;
    DrawRB1 = false;
    mwheel2 = 1.5;
    RepBmp.reset();
    WrkBmp.reset();
    WrkBmpFlag = false;
    Undo = HatchUndo{};
    g_.EscDown = [this] { return PollEsc(); };

    std::u16string help;
    for (size_t i = 0; i < std::size(kHelp); ++i) {
        if (i > 0) help += u"\r\n";
        help += kHelp[i];
    }
    host_.SetText(Ctl::Memo1, help);
}

void TForm1::FormShow() {
    g_.ProgDir = (files_.drawing.parent_path() / "").u16string();
    OpenDatFile();
    host_.SetWindowBounds({Fmx, Fmy, Fmw, Fmh});
    host_.SetText(Ctl::LabelM, u"");
    host_.SetText(Ctl::LabelN, u"");
    OKflag = false;

    JG = std::make_unique<TJGdata>();
    JG->EscPressed = [this] { return PollEsc(); };
    DrawingRead = ReadInterchangeFile(*JG, files_.drawing);

    host_.SetItems(Ctl::ComboBox1, ColourItems());
    host_.SetItems(Ctl::ComboBox2, LineTypeItems());
    host_.SetItemIndex(Ctl::ComboBox1, col);
    host_.SetItemIndex(Ctl::ComboBox2, ltp);
    host_.SetChecked(Ctl::CheckBox2, hat_cr != 0);
    host_.SetChecked(Ctl::CheckBox5, hat_sn != 0);
    host_.SetChecked(Ctl::CheckBox6, hat_tx != 0);
    host_.SetText(Ctl::Edit1, FloatToText(hat_p1));
    host_.SetText(Ctl::ComboBox4, FloatToText(hat_p2));
    host_.SetText(Ctl::Edit2, FloatToText(hat_p3));
    host_.SetText(Ctl::ComboBox5, FloatToText(hat_p4));
    host_.SetText(Ctl::Edit3, FloatToText(hat_gap));
    host_.SetChecked(Ctl::CheckBox7, hat_preview != 0);
    switch (DrawingRead) {
        case ReadOutcome::Missing:
            ShowStatus(kMsgNoFile);
            break;
        case ReadOutcome::Unreadable:
            ShowStatus(kMsgUnreadable);
            break;
        case ReadOutcome::Read:
            ShowStatus(JG->EntN == 0 ? kMsgNoEntities : kMsgReady);
            break;
    }
    host_.SetText(Ctl::LabelN, CountersText());

    SetTextCodeValues(g_, JG->ZumenFile, JG->LGrpScale[JG->CurLGrp & 15]);

    FitView();   // nothing is drawn yet: the first paint fits and renders again
    FirstDrawFlag = true;

    JG->A_LGrp(JG->CurLGrp);
    JG->A_Lay(JG->CurLay);
    JG->A_Col(col, 1);
    JG->A_PCol(col, 1);
    JG->A_Ltp(ltp, 1);
    JG->A_Attr(1);

    const double scale = LGrpDivisor(*JG, JG->CurLGrp);
    if (JG->IPointN > 1) {
        grd = 1;
        grdx = JG->IPoints[1].x / scale;
        grdy = JG->IPoints[1].y / scale;
    }
    if (!JG->Zusun) grdn *= scale;
}

void TForm1::FormClose() {
    if (OKflag && JG && HasDrawing()) {
        const WindowBounds b = host_.GetWindowBounds();
        Fmx = b.left;
        Fmy = b.top;
        Fmw = b.width;
        Fmh = b.height;
        if (!JG->Zusun) grdn /= LGrpDivisor(*JG, JG->CurLGrp);
        SaveDatFile();
    }
    RepBmp.reset();
    WrkBmp.reset();
    WrkBmpFlag = false;
    g_.EscDown = nullptr;
}

bool TForm1::RunGaibuProc() {
    const std::filesystem::path out = files_.output.empty() ? files_.drawing : files_.output;
    ShowStatus(kMsgWriting);
    const WriteResult r = WriteInterchangeFile(
        *JG, out, {[this] { return PollEsc(); }, [this] { ShowStatus(kMsgSaving); }});
    EndProcessing();
    if (r.Ok()) return true;
    if (r.outcome == WriteOutcome::Interrupted) {
        ShowStatus(kMsgSaveStopped);
        return false;
    }
    // The window stays as it is, so the user can remove the cause and press OK again.
    ShowStatus(kMsgNotSaved);
    std::u16string text = r.outcome == WriteOutcome::ReadOnly ? kBoxReadOnly : kBoxFailed;
    text += u"\r\n" + out.u16string();
    if (r.outcome == WriteOutcome::Failed)
        text += u"\r\n" + (kBoxReason + host_.ErrorText(r.error));
    text += u"\r\n\r\n";
    text += kBoxRetry;
    host_.ShowMessage(text);
    return false;
}

void TForm1::Button1Click() {
    col = host_.GetItemIndex(Ctl::ComboBox1);
    ltp = host_.GetItemIndex(Ctl::ComboBox2);
    hat_cr = host_.GetChecked(Ctl::CheckBox2) ? 1 : 0;
    hat_sn = host_.GetChecked(Ctl::CheckBox5) ? 1 : 0;
    hat_tx = host_.GetChecked(Ctl::CheckBox6) ? 1 : 0;
    // What is saved is what a hatch would use.
    hat_p1 = UsableSpacing(TextToFloat(host_.GetText(Ctl::Edit1)));
    hat_p2 = ReduceAngle(TextToFloat(host_.GetText(Ctl::ComboBox4)));
    hat_p3 = UsableSpacing(TextToFloat(host_.GetText(Ctl::Edit2)));
    hat_p4 = ReduceAngle(TextToFloat(host_.GetText(Ctl::ComboBox5)));
    ReadGap();
    hat_preview = host_.GetChecked(Ctl::CheckBox7) ? 1 : 0;
    // Without a drawing there is nothing to give back: OK closes like Cancel.
    if (HasDrawing() && !RunGaibuProc()) return;
    OKflag = true;
    host_.CloseWindow();
}

void TForm1::Button2Click() {
    OKflag = false;
    host_.CloseWindow();
}

void TForm1::ComboBox1Change() {
    col = host_.GetItemIndex(Ctl::ComboBox1);
    if (!JG) return;
    JG->A_Col(col, 1);
    JG->A_PCol(col, 1);
}

void TForm1::ComboBox2Change() {
    ltp = host_.GetItemIndex(Ctl::ComboBox2);
    if (JG) JG->A_Ltp(ltp, 1);
}

void TForm1::CheckBox3Click() {
    g_.GraAtt.DisplayHatch = !host_.GetChecked(Ctl::CheckBox3);
    Redraw();
}

void TForm1::CheckBox4Click() {
    g_.GraAtt.DisplayHasen = !host_.GetChecked(Ctl::CheckBox4);
    Redraw();
}

void TForm1::CheckBox7Click() {
    hat_preview = host_.GetChecked(Ctl::CheckBox7) ? 1 : 0;
    if (!hat_preview && !hover_.Empty()) {
        ClearHover();
        host_.PresentPaintBox();
    }
}

void TForm1::Edit3Change() { ReadGap(); }

// "隙間" as typed: anything that is not a width from 0 to 10 paper mm counts as 0.
void TForm1::ReadGap() {
    double v = TextToFloat(host_.GetText(Ctl::Edit3));
    if (!(v >= 0 && v <= 10)) v = 0;
    if (v != hat_gap) {
        ClearHover();   // it showed the region of the old tolerance
        InvalidatePrintRaster();
    }
    hat_gap = v;
}

void TForm1::InvalidatePrintRaster() { printValid_ = false; }

const Canvas& TForm1::PrintRaster() {
    int w = 0, h = 0;
    host_.GetPaintBoxSize(w, h);
    if (printValid_ && printRaster_.Width() == w && printRaster_.Height() == h) return printRaster_;
    const bool rb = DrawRB1;
    g_.GraAtt.SetPrintMode(true, 0, 0, 0);
    RedrawInto(printRaster_);   // off screen: the user never sees the print-mode picture
    g_.GraAtt.SetPrintMode(false, 0, 0, 0);
    DrawRB1 = rb;
    const double gap = GapPixels(hat_gap, g_.VScale);
    if (gap > 0) DrawGapLines(printRaster_, FindGapLines(printRaster_, gap), gap);
    printValid_ = true;
    ++printRenders_;
    return printRaster_;
}

const Canvas& TForm1::HoverRaster(bool islands) {
    const Canvas& print = PrintRaster();
    if (!islands) return print;
    if (islandRasterOf_ != printRenders_) {
        HoverIslandRaster(print, Entities(), g_, islandRaster_);
        islandRasterOf_ = printRenders_;
    }
    return islandRaster_;
}

void TForm1::ClearHover() {
    if (RepBmp) RestoreSpans(paintBox_, *RepBmp, hover_.spans);
    hover_ = HoverRegion{};
    if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
    if (hoverStatus_) ShowStatus(status_);
}

void TForm1::ShowHover(int x, int y) {
    // Without a drawing a click hatches nothing, so nothing is tinted either.
    if (!JG || !FirstDrawFlag || !RepBmp || !hat_preview || !HasDrawing()) return;
    if (!host_.GetChecked(Ctl::CheckBox7)) return;
    const bool islands = host_.GetChecked(Ctl::CheckBox6);
    const Canvas& print = HoverRaster(islands);
    if (paintBox_.Width() != print.Width() || paintBox_.Height() != print.Height()) return;
    // Still inside the tinted region: nothing changes.
    for (const PixelSpan& sp : hover_.spans)
        if (sp.y == y && x >= sp.x0 && x < sp.x1) return;
    HoverRegion r = FindHoverAt(print, islands ? &Entities() : nullptr, g_, x, y);
    if (r.Empty() && hover_.Empty()) return;
    RestoreSpans(paintBox_, *RepBmp, hover_.spans);
    const std::u16string status = TintHover(paintBox_, r);
    if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
    hover_ = std::move(r);
    if (!status.empty()) {
        const std::u16string keep = status_;
        host_.SetText(Ctl::LabelM, status);
        hoverStatus_ = true;
        status_ = keep;
    } else if (hoverStatus_) {
        ShowStatus(status_);
    }
    host_.PresentPaintBox();
}

// --- keys ---------------------------------------------------------------------------------

void TForm1::FormKeyDown(int& key, bool shift, bool ctrl) {
    if (!JG || !FirstDrawFlag) return;
    if (CursorOver(Ctl::Panel3)) return;   // the settings column keeps its keys
    int w = 0, h = 0;
    switch (key) {
        case kKeyPageUp:
        case kKeyPageDown: {
            const ScreenRect r = host_.ControlScreenRect(Ctl::PaintBox1);
            host_.GetPaintBoxSize(w, h);
            ZoomAt(r.left + w / 2, r.top + h / 2, key == kKeyPageUp ? mwheel2 : 1 / mwheel2);
            break;
        }
        case kKeyEnd:
        case kKeyInsert: {
            SaveView();
            const double cx = (g_.ExtMaxX + g_.ExtMinX) / 2, cy = (g_.ExtMaxY + g_.ExtMinY) / 2;
            g_.SetViewCentre(cx, cy);
            Redraw();
            break;
        }
        case kKeyHome:
            FitView();
            break;
        case kKeyLeft:
        case kKeyRight:
        case kKeyUp:
        case kKeyDown:
            if (!CursorOver(Ctl::PaintBox1)) return;   // the focused control gets it
            PanByKey(key, shift);
            break;
        case kKeyDelete:
            if (shift)
                RedoHatch();
            else
                UndoHatch();
            break;
        case kKeyEscape:
            UndoHatch();
            break;
        case kKeyY:
            if (!ctrl) return;
            RedoHatch();
            break;
        default:
            return;
    }
    key = 0;
}

void TForm1::PanByKey(int key, bool shift) {
    SaveView();
    if (key == kKeyLeft || key == kKeyRight) {
        double a = std::fabs(g_.VRight - g_.VLeft) / 2;
        if (shift) a /= 5;
        if (key == kKeyLeft) a = -a;
        g_.VLeft += a;
        g_.VRight += a;
    } else {
        double b = std::fabs(g_.VTop - g_.VBottom) / 2;
        if (shift) b /= 5;
        if (key == kKeyDown) b = -b;
        g_.VBottom += b;
        g_.VTop += b;
    }
    Redraw();
}

// --- hatch --------------------------------------------------------------------------------

void TForm1::RunHatch(int x, int y) {
    ClearHover();
    leakMarks_.clear();
    ReadGap();
    PrintRaster();   // the hatch works on it in place: a copy would be a whole frame more
    // A hatch that fails half-way leaves part of its fill there too.
    const ScopeExit spent{[this] { InvalidatePrintRaster(); }};
    const HatchResult r = HatchRegion(x, y);
    g_.GraAtt.DisplayHatch = true;
    Redraw();
    if (host_.GetChecked(Ctl::CheckBox3)) {
        host_.SetChecked(Ctl::CheckBox3, false);
        CheckBox3Click();
    }
    if (host_.GetChecked(Ctl::CheckBox4)) {
        host_.SetChecked(Ctl::CheckBox4, false);
        CheckBox4Click();
    }
    if (r.leaks && !r.Interrupted() && !r.spans.empty()) {
        ShowStatus(LeakStatus(r.leakWidth));
        leakMarks_ = r.leakGaps;
        if (!leakMarks_.empty()) {
            DrawLeakMarks(paintBox_, leakMarks_);
            host_.PresentPaintBox();
        }
    }
}

void TForm1::WaitForEscRelease() {
    while (host_.EscDown()) {}
}

// Esc, and a request to close the window, stop whatever runs.
bool TForm1::PollEsc() {
    if (host_.EscDown()) {
        escSeen_ = true;
        return true;
    }
    return host_.CloseRequested();
}

// The Esc press that stopped something is used up by that: wait for its release and drop
// the Esc and Delete presses queued meanwhile, so none of them undoes a hatch afterwards.
void TForm1::EndProcessing() {
    if (escSeen_) WaitForEscRelease();
    escSeen_ = false;
    host_.DiscardQueuedUndoKeys();
}

HatchResult TForm1::HatchRegion(int x, int y) {
    const bool snap = host_.GetChecked(Ctl::CheckBox5);
    const bool islands = host_.GetChecked(Ctl::CheckBox6);
    HatchRequest req{.view = g_,
                     .x = x,
                     .y = y,
                     .toDrawing = HatchToDrawingScale(*JG),
                     .gap = hat_gap,
                     .gapsClosed = true,   // the cached print raster has them closed
                     .leakSearch = kMaxLeakMm,
                     .esc = [this] { return PollEsc(); },
                     .progress =
                         [this](HatchStage s) {
                             if (const char16_t* text = StageText(s)) ShowStatus(text);
                         }};
    const struct {
        Ctl spacing, angle;
        bool on;
    } families[] = {
        {Ctl::Edit1, Ctl::ComboBox4, true},
        {Ctl::Edit2, Ctl::ComboBox5, host_.GetChecked(Ctl::CheckBox2)},
    };
    for (const auto& fam : families) {
        if (!fam.on) continue;
        const HatchFamilyParams p =
            ReadHatchFamily(host_.GetText(fam.spacing), host_.GetText(fam.angle));
        if (p.spacingReset) host_.SetText(fam.spacing, u"1.0");
        req.families.push_back({p.d, p.a});
    }
    req.entities = &Entities();   // the area needs it whatever the boxes say
    req.snap = snap;
    req.textIslands = islands;

    HatchResult r = HatchAt(printRaster_, req);
    InvalidatePrintRaster();   // it holds the fill now
    if (r.Interrupted()) {
        // The press is used up: it must not also remove the previous hatch.
        EndProcessing();
        ShowStatus(kMsgInterrupted);
        return r;
    }
    // A click that makes no line says why and records no undo entry, so that Delete always
    // takes away something the user sees.
    LastArea = -1;
    LastCutAtEdge = false;
    if (!r.filled) {
        ShowStatus(kMsgOnLine);
        return r;
    }
    if (!r.refused.empty()) {   // nothing added, so nothing for Delete to take back
        ShowStatus(r.refused);
        return r;
    }
    if (r.spans.empty()) {
        ShowStatus(kMsgTooSmall);
        return r;
    }
    const int32_t before = JG->EntLineN;
    AddHatchLines(*JG, r.spans, Undo);
    LinesChangedFrom(before);
    host_.SetText(Ctl::LabelN, CountersText());
    LastArea = AreaInSquareMetres(r.area, req.toDrawing, JG->LGrpScale[JG->CurLGrp & 15]);
    LastCutAtEdge = r.cutAtEdge;
    ShowStatus(DoneText(LastArea, r.cutAtEdge));
    return r;
}

const EntityIndex& TForm1::Entities() {
    const double toDrawing = HatchToDrawingScale(*JG);
    const IndexKey key{drawingVersion_, g_.GraAtt.DisplayHatch, g_.GraAtt.DisplayHasen, toDrawing};
    if (!(key == indexKey_)) {
        entities_.Build(*JG, g_.GraAtt, toDrawing);
        indexKey_ = key;
    } else if (linesChangedFrom_ != INT32_MAX) {
        entities_.SyncLines(*JG, g_.GraAtt, linesChangedFrom_);
    }
    linesChangedFrom_ = INT32_MAX;
    return entities_;
}

void TForm1::LinesChangedFrom(int32_t before) {
    linesChangedFrom_ = std::min({linesChangedFrom_, before, JG->EntLineN});
}

void TForm1::UndoHatch() {
    if (JG && ::UndoHatch(*JG, Undo)) {
        LinesChangedFrom(JG->EntLineN);
        Redraw();
    }
    host_.SetText(Ctl::LabelN, CountersText());
}

void TForm1::RedoHatch() {
    const int32_t before = JG ? JG->EntLineN : 0;
    if (JG && ::RedoHatch(*JG, Undo)) {
        LinesChangedFrom(before);
        Redraw();
    }
    host_.SetText(Ctl::LabelN, CountersText());
}

// --- view ---------------------------------------------------------------------------------

void TForm1::SaveView() {
    g_.SvScale = g_.VScale;
    g_.SvLeft = g_.VLeft;
    g_.SvBottom = g_.VBottom;
    g_.SvRight = g_.VRight;
    g_.SvTop = g_.VTop;
}

void TForm1::RedrawInto(Canvas& target) {
    int w = 0, h = 0;
    host_.GetPaintBoxSize(w, h);
    if (target.Width() != w || target.Height() != h) target.Resize(w, h);
    DrawRB1 = false;
    // An Esc still held from before must not cut the new picture off at once.
    WaitForEscRelease();
    RedrawPreview(*JG, g_, target, PreviewGrid{grd == 1, grdn, grdx, grdy});
}

void TForm1::Redraw() {
    if (!FirstDrawFlag || !JG) return;
    InvalidatePrintRaster();
    hover_ = HoverRegion{};
    leakMarks_.clear();
    if (hoverStatus_) ShowStatus(status_);
    RedrawInto(paintBox_);
    // Copied into the buffer it already has: a new frame each time costs its page faults.
    if (RepBmp)
        *RepBmp = paintBox_;
    else
        RepBmp = std::make_unique<Canvas>(paintBox_);
    host_.PresentPaintBox();
    EndProcessing();
}

void TForm1::FitView() {
    if (!JG) return;
    int w = 0, h = 0;
    host_.GetPaintBoxSize(w, h);
    FitViewToExtents(*JG, g_, w, h);
    Redraw();
}

void TForm1::ZoomAt(int sx, int sy, double m) {
    SaveView();
    const ScreenRect r = host_.ControlScreenRect(Ctl::PaintBox1);
    const double px = g_.ViewX(sx - r.left), py = g_.ViewY(sy - r.top);
    const double cx = (g_.VLeft + g_.VRight) / 2, cy = (g_.VBottom + g_.VTop) / 2;
    g_.VScale *= m;
    const double hw = (g_.VRight - g_.VLeft) / 2 / m, hh = (g_.VTop - g_.VBottom) / 2 / m;
    // The view point under the screen point stays under it.
    g_.VLeft = cx - hw - (px - cx) / m + (px - cx);
    g_.VRight = cx + hw - (px - cx) / m + (px - cx);
    g_.VBottom = cy - hh - (py - cy) / m + (py - cy);
    g_.VTop = cy + hh - (py - cy) / m + (py - cy);
    Redraw();
}

void TForm1::ZoomToRect(double x1, double y1, double x2, double y2) {
    SaveView();
    host_.GetPaintBoxSize(g_.VWidth, g_.VHeight);
    double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    if (!(w > 0.001)) w = 0.001;
    if (!(h > 0.001)) h = 0.001;
    const double sx = g_.VWidth / w, sy = g_.VHeight / h;
    g_.VScale = sx < sy ? sx : sy;
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    g_.SetViewCentre(cx, cy);
    Redraw();
}

void TForm1::ZoomOutRect(double x1, double y1, double x2, double y2) {
    SaveView();
    const double oldW = g_.VRight - g_.VLeft, oldH = g_.VTop - g_.VBottom;
    host_.GetPaintBoxSize(g_.VWidth, g_.VHeight);
    const double sx = g_.VWidth / (2 * oldW), sy = g_.VHeight / (2 * oldH);
    g_.VScale = sx < sy ? sx : sy;   // half the current scale, whatever the rectangle's size
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    g_.SetViewCentre(cx, cy);
    Redraw();
}

void TForm1::CenterView(double x, double y) {
    SaveView();
    host_.GetPaintBoxSize(g_.VWidth, g_.VHeight);
    const double dx = x - (g_.VLeft + g_.VRight) / 2, dy = y - (g_.VBottom + g_.VTop) / 2;
    g_.VLeft += dx;
    g_.VRight += dx;
    g_.VBottom += dy;
    g_.VTop += dy;
    Redraw();
}

void TForm1::KeepCentre() {
    const double cx = (g_.VLeft + g_.VRight) / 2, cy = (g_.VBottom + g_.VTop) / 2;
    g_.SetViewCentre(cx, cy);
}

void TForm1::FormResize() {
    if (!JG) return;
    const WindowBounds b = host_.GetWindowBounds();
    Fmw = b.width;
    Fmh = b.height;
    if (!FirstDrawFlag) return;
    host_.GetPaintBoxSize(g_.VWidth, g_.VHeight);
    KeepCentre();
    Redraw();   // the preview at the new size, not the old picture in a corner
}

bool TForm1::FormMouseWheel(bool down, ScreenPoint pos) {
    if (!JG || !FirstDrawFlag) return false;
    if (!host_.ControlScreenRect(Ctl::PaintBox1).Contains(host_.CursorPos())) return false;
    ZoomAt(pos.x, pos.y, down ? mwheel2 : 1 / mwheel2);
    return true;
}

void TForm1::DrawRubberBand() {
    SetXorPen(paintBox_);
    SetPen(paintBox_, 0xFFFF00, 0, 3);
    SetBrush(paintBox_, 0, 0);
    PixRect(paintBox_, DrawRBx1, DrawRBy1, DrawRBx2, DrawRBy2);
    paintBox_.Pen().mode = PenMode::Copy;
}

void TForm1::PaintBox1Paint() {
    if (!JG || !FirstDrawFlag) return;
    DrawRB1 = false;
    if (!RepBmp) {
        FitView();
        return;
    }
    int w = 0, h = 0;
    host_.GetPaintBoxSize(w, h);
    if (paintBox_.Width() != w || paintBox_.Height() != h) paintBox_.Resize(w, h);
    ClearCanvas(g_, paintBox_, w, h);
    SetPen(paintBox_, 0xFF0000, 0, 0);
    PixRect(paintBox_, 0, 0, w - 1, h - 1);
    paintBox_.Draw(0, 0, *RepBmp);
    if (!hover_.Empty()) TintSpans(paintBox_, hover_.spans, hover_.leaks ? kLeakTint : kHoverTint);
    if (!leakMarks_.empty()) DrawLeakMarks(paintBox_, leakMarks_);
}

void TForm1::PaintBox1MouseLeave() {
    lastMoveX_ = lastMoveY_ = -1;
    if (hover_.Empty()) return;
    ClearHover();
    host_.PresentPaintBox();
}

void TForm1::PaintBox1MouseDown(int state, int x, int y) {
    if (!JG || !FirstDrawFlag) return;
    if (!hover_.Empty()) ClearHover();   // the tint never shows in a dragged picture
    lastMoveX_ = x;
    lastMoveY_ = y;
    if (!(MouseBtnState & (kMouseLeft | kMouseRight))) {
        MouseBtnX = x;
        MouseBtnY = y;
    }
    MouseBtnState |= state;
    if (MouseBtnState & kMouseMiddle) {
        WrkBmp = std::make_unique<Canvas>(paintBox_);
        WrkBmpFlag = true;
    }
}

void TForm1::PaintBox1MouseMove(int /*state*/, int x, int y) {
    if (!JG || !FirstDrawFlag) return;
    if ((MouseBtnState & 3) == 3) {
        if (DrawRB1) DrawRubberBand();   // XOR erases the old rectangle
        DrawRBx1 = MouseBtnX;
        DrawRBy1 = MouseBtnY;
        DrawRBx2 = x;
        DrawRBy2 = y;
        DrawRubberBand();
        DrawRB1 = true;
        host_.PresentPaintBox();
    } else if ((MouseBtnState & kMouseMiddle) && WrkBmpFlag) {
        DrawRB1 = false;
        ClearCanvas(g_, paintBox_, paintBox_.Width(), paintBox_.Height());
        paintBox_.Draw(x - MouseBtnX, y - MouseBtnY, *WrkBmp);   // the picture follows the mouse
        host_.PresentPaintBox();
    } else if (MouseBtnState == 0 && (x != lastMoveX_ || y != lastMoveY_)) {
        // Windows repeats the last position after a click or a redraw: only a real move
        // brings the tint back.
        ShowHover(x, y);
    }
    lastMoveX_ = x;
    lastMoveY_ = y;
}

void TForm1::PaintBox1MouseUp(int /*state*/, int x, int y) {
    if (!JG || !FirstDrawFlag) return;
    const ScopeExit released{[this] { MouseBtnState = 0; }};   // a failed hatch ends the press too
    const double x1 = g_.ViewX(MouseBtnX), y1 = g_.ViewY(MouseBtnY);
    const double x2 = g_.ViewX(x), y2 = g_.ViewY(y);
    if ((MouseBtnState & 3) == 3) {
        if (DrawRB1) DrawRubberBand();
        DrawRB1 = false;
        const double near = 5 / g_.VScale;
        if (std::fabs(x2 - x1) <= near || std::fabs(y2 - y1) <= near) {
            CenterView(x1, y1);
        } else if (x1 < x2 && y1 > y2) {
            ZoomToRect(x1, y1, x2, y2);
        } else if (x1 > x2 && y1 < y2) {
            ZoomOutRect(x1, y1, x2, y2);
        } else if (x1 < x2 && y1 < y2) {
            FitView();
        } else {
            std::swap(g_.VScale, g_.SvScale);
            std::swap(g_.VLeft, g_.SvLeft);
            std::swap(g_.VBottom, g_.SvBottom);
            std::swap(g_.VRight, g_.SvRight);
            std::swap(g_.VTop, g_.SvTop);
            Redraw();
        }
    } else if (MouseBtnState & kMouseMiddle) {
        WrkBmp.reset();
        WrkBmpFlag = false;
        SaveView();
        g_.VLeft += x1 - x2;
        g_.VRight += x1 - x2;
        g_.VBottom += y1 - y2;
        g_.VTop += y1 - y2;
        Redraw();
    } else if ((MouseBtnState & kMouseLeft) && HasDrawing()) {
        // The region of the press is hatched, wherever the button was released. OK, Cancel
        // and the settings are locked while it runs, and come back even when it fails.
        constexpr Ctl locked[] = {Ctl::Button1, Ctl::Button2, Ctl::Panel4};
        for (Ctl c : locked) host_.SetEnabled(c, false);
        const ScopeExit unlock{[this, &locked] {
            for (Ctl c : locked) host_.SetEnabled(c, true);
        }};
        RunHatch(MouseBtnX, MouseBtnY);
    }
}
