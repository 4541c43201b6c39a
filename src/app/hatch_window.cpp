// TForm1's start-up and closing, its controls and the writing on OK; the status line and the
// Esc that stops whatever runs. The view and navigation are in hatch_window_view.cpp, the
// hatch, its undo and the live preview in hatch_window_hatch.cpp.
#include "app/hatch_window.h"

#include "app/help_text.h"
#include "app/status_texts.h"

#include "drawing/drawing_units.h"
#include "drawing/interchange.h"
#include "render/special_codes.h"
#include "util/text_number.h"

namespace {

constexpr char16_t kBoxReadOnly[] = u" が読み取り専用のため、保存できませんでした。";
constexpr char16_t kBoxFailed[] = u" を保存できませんでした。";
constexpr char16_t kBoxReason[] = u"理由：";
constexpr char16_t kBoxRetry[] =
    u"図面とハッチはそのまま残っています。原因を取り除いてからもう一度[OK]を押すか、"
    u"[キャンセル]で保存せずに終了して下さい。";

// Why a file could not be written, in the user's words for the usual causes; empty for the
// others, which the system names.
std::u16string_view WriteFailureReason(const std::error_code& e) {
    using std::errc;
    const struct {
        errc why;
        const char16_t* text;
    } reasons[] = {
        {errc::is_a_directory, u"同じ名前のフォルダがあります。"},
        {errc::permission_denied, u"書き込みが許可されていません。"},
        {errc::operation_not_permitted, u"ファイルではないため、置き換えられません。"},
        {errc::read_only_file_system, u"書き込み禁止のドライブです。"},
        {errc::no_space_on_device, u"ディスクの空きが足りません。"},
        {errc::no_such_file_or_directory, u"保存先のフォルダがありません。"},
        {errc::not_a_directory, u"保存先のフォルダがありません。"},
        {errc::device_or_resource_busy, u"ほかのプログラムが使用中です。"},
        {errc::text_file_busy, u"ほかのプログラムが使用中です。"},
        {errc::filename_too_long, u"ファイルの名前が長すぎます。"},
        {errc::too_many_files_open, u"開いているファイルが多すぎます。"},
        {errc::io_error, u"読み書きの途中でエラーが起きました。"},
    };
    for (const auto& r : reasons)
        if (e == r.why) return r.text;
    return {};
}

// The position in the list is the value that goes to A_Col, so the order must not change: 0 is the
// current colour, 1 to 9 the numbered ones, and SXF-1 to SXF-256 are 10 to 265.
std::vector<std::u16string> ColourItems() {
    std::vector<std::u16string> v{u"現在線色"};
    for (int i = 1; i <= 9; ++i) v.push_back(u"線色" + IntToText(i));
    for (int i = 1; i <= 256; ++i) v.push_back(u"SXF-" + IntToText(i));
    return v;
}

// As with the colours, the position is the value given to A_Ltp: 0 is the current type, then 1 to
// 9, 10 to 14, 15 to 18, and SXF-1 to SXF-32 at 19 to 50.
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
    f.patterns = programFile.parent_path();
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

// Remembers the text in status_ so that it can return after a hover message. Callers also pass
// status_ itself, so it must not be cleared before the assignment.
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

    host_.SetText(Ctl::Memo1, HelpText());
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
    // Lines and solids added from here on are the tool's own: they never bound a later click.
    g_.GraAtt.OwnLinesFrom = JG->EntLineN;
    Undo.OwnLinesFrom = JG->EntLineN;
    g_.GraAtt.OwnSld3From = JG->EntSld3N;
    g_.GraAtt.OwnSld4From = JG->EntSld4N;
    g_.GraAtt.OwnPntFrom = JG->EntPntN;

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
    host_.SetChecked(Ctl::CheckBox4, hide_hasen != 0);
    g_.GraAtt.DisplayHasen = hide_hasen == 0;
    ShowFillSettings();
    ShowRegionSettings();
    LoadPatternList();
    ShowPatternSettings();
    switch (DrawingRead) {
        case ReadOutcome::Missing:
            ShowStatus(status::kNoFile);
            break;
        case ReadOutcome::Unreadable:
            ShowStatus(status::kUnreadable);
            break;
        case ReadOutcome::Read:
            ShowStatus(JG->EntN == 0 ? status::kNoEntities : status::kReady);
            break;
    }
    if (!patProblem_.empty()) ShowStatus(patProblem_);   // once: the file's first bad line
    host_.SetText(Ctl::LabelN, CountersText());

    SetTextCodeValues(g_, JG->ZumenFile, JG->LGrpScale[JG->CurLGrp & 15]);

    FitView();   // nothing is drawn yet: the first paint fits and renders again
    if (DrawingRead == ReadOutcome::Read && g_.ExtClamped) ShowStatus(status::kFarDrawing);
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
    // OKflag is set only by Button1Click, after the drawing was written or when there was none.
    // Cancelling or closing the window in another way therefore leaves the settings file as it
    // was.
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
    ShowStatus(status::kWriting);
    // The write needs memory of the drawing's size, and so does the index: the index goes
    // (a hatch after a failed write builds it again).
    entities_ = EntityIndex{};
    indexKey_ = IndexKey{};
    const WriteResult r = WriteInterchangeFile(
        *JG, out, {[this] { return PollEsc(); }, [this] { ShowStatus(status::kSaving); }});
    EndProcessing();
    if (r.Ok()) return true;
    if (r.outcome == WriteOutcome::Interrupted) {
        ShowStatus(status::kSaveStopped);
        return false;
    }
    // The window stays as it is, so the user can remove the cause and press OK again.
    ShowStatus(status::kNotSaved);
    std::u16string text = out.filename().u16string();
    text += r.outcome == WriteOutcome::ReadOnly ? kBoxReadOnly : kBoxFailed;
    text += u"\r\n" + out.u16string();
    if (r.outcome == WriteOutcome::Failed) {
        const std::u16string_view ours = WriteFailureReason(r.error);
        const std::u16string why = ours.empty() ? host_.ErrorText(r.error) : std::u16string(ours);
        text += u"\r\n" + (kBoxReason + why);
    }
    text += u"\r\n\r\n";
    text += kBoxRetry;
    host_.ShowMessage(text);
    return false;
}

// --- controls -------------------------------------------------------------------------------

void TForm1::Button1Click() {
    col = host_.GetItemIndex(Ctl::ComboBox1);
    ltp = host_.GetItemIndex(Ctl::ComboBox2);
    hat_cr = host_.GetChecked(Ctl::CheckBox2) ? 1 : 0;
    hat_sn = host_.GetChecked(Ctl::CheckBox5) ? 1 : 0;
    hat_tx = host_.GetChecked(Ctl::CheckBox6) ? 1 : 0;
    // What is saved is what a hatch would use.
    hat_p1 = UsableSpacing(TextToFloat(host_.GetText(Ctl::Edit1)));
    bool reset = false;
    hat_p2 = TypedAngle(host_.GetText(Ctl::ComboBox4), reset);
    hat_p3 = UsableSpacing(TextToFloat(host_.GetText(Ctl::Edit2)));
    hat_p4 = TypedAngle(host_.GetText(Ctl::ComboBox5), reset);
    ReadGap();
    hat_preview = host_.GetChecked(Ctl::CheckBox7) ? 1 : 0;
    hide_hasen = host_.GetChecked(Ctl::CheckBox4) ? 1 : 0;
    ReadFillSettings();
    ComboBox9Change();
    CheckBox11Click();
    ComboBox10Change();
    ReadPatternSettings();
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

// A ticked box hides, so the flag is its inverse. The flag is also part of the key in Entities(),
// so the entity index is built anew at its next use. CheckBox4Click does the same for its own
// flag.
void TForm1::CheckBox3Click() {
    g_.GraAtt.DisplayHatch = !host_.GetChecked(Ctl::CheckBox3);
    Redraw();
}

void TForm1::CheckBox4Click() {
    hide_hasen = host_.GetChecked(Ctl::CheckBox4) ? 1 : 0;
    g_.GraAtt.DisplayHasen = hide_hasen == 0;
    Redraw();
}

// Switching off removes a visible tint at once. Switching on draws nothing yet; the next real
// mouse move does.
void TForm1::CheckBox7Click() {
    hat_preview = host_.GetChecked(Ctl::CheckBox7) ? 1 : 0;
    if (!hat_preview && !hover_.Empty()) {
        ClearHover();
        host_.PresentPaintBox();
    }
}

void TForm1::Edit3Change() {
    const bool wasRefused = gapRefused_;
    ReadGap();
    if (wasRefused && !gapRefused_) ShowStatus(status::kReady);   // the refusal no longer holds
}

// "隙間" as typed: a width from 0 to the largest the tool closes, in paper mm; an empty box is
// 0. Anything else is refused: the tolerance stays as it was and the status says so. At a
// click the box shows the tolerance used again, and the note waits for the click's status.
void TForm1::ReadGap(bool atClick) {
    const std::u16string text = host_.GetText(Ctl::Edit3);
    double v = 0;
    gapRefused_ = !text.empty() && !(ReadFloat(text, v) && v >= 0 && v <= kMaxGapMm);
    if (gapRefused_) {
        const std::u16string note = status::GapRefused(text, hat_gap);
        if (atClick) {
            notes_.push_back(note);
            gapRefused_ = false;
            host_.SetText(Ctl::Edit3, FloatToText(hat_gap));
        } else {
            ShowStatus(note);
        }
        return;
    }
    // The finder sees the new tolerance in the scene; the hover showed the old one's region.
    if (v != hat_gap) ClearHover();
    hat_gap = v;
}

// --- Esc ------------------------------------------------------------------------------------

void TForm1::WaitForEscRelease() {
    while (host_.EscDown()) {}
}

// Esc, and a request to close the window, stop whatever runs.
bool TForm1::PollEsc() {
    if (host_.EscDown()) {
        // Noted so that EndProcessing waits for a release only when a poll has really seen the
        // key. A close request also stops the work but leaves no key to wait for.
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
