// TForm1's start-up and closing, its controls and the writing on OK; the status line and the
// Esc that stops whatever runs. The view and navigation are in hatch_window_view.cpp, the
// hatch, its undo and the live preview in hatch_window_hatch.cpp.
#include "app/hatch_window.h"

#include "drawing/drawing_units.h"
#include "drawing/interchange.h"
#include "render/special_codes.h"
#include "util/text_number.h"

namespace {

constexpr char16_t kMsgReady[] = u"ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgGapRefused[] =
    u"隙間は 0～10 mm で指定して下さい：ハッチを行う箇所をクリックして下さい。";
constexpr char16_t kMsgWriting[] = u"処理中です";
constexpr char16_t kMsgSaving[] = u"ファイル生成中です";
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
    // Lines and solids added from here on are the tool's own: they never bound a later click.
    g_.GraAtt.OwnLinesFrom = JG->EntLineN;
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
    LoadPatternList();
    ShowPatternSettings();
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
    if (!patProblem_.empty()) ShowStatus(patProblem_);   // once: the file's first bad line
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

// --- controls -------------------------------------------------------------------------------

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
    hide_hasen = host_.GetChecked(Ctl::CheckBox4) ? 1 : 0;
    ReadFillSettings();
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

void TForm1::CheckBox3Click() {
    g_.GraAtt.DisplayHatch = !host_.GetChecked(Ctl::CheckBox3);
    Redraw();
}

void TForm1::CheckBox4Click() {
    hide_hasen = host_.GetChecked(Ctl::CheckBox4) ? 1 : 0;
    g_.GraAtt.DisplayHasen = hide_hasen == 0;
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

// "隙間" as typed: a width from 0 to the largest the tool closes, in paper mm; an empty box is
// 0. Anything else is refused, and the tolerance stays as it was.
bool TForm1::ReadGap() {
    const std::u16string text = host_.GetText(Ctl::Edit3);
    double v = text.empty() ? 0 : TextToFloat(text);
    if (!(v >= 0 && v <= kMaxGapMm)) {
        ShowStatus(kMsgGapRefused);
        return false;
    }
    // The finder sees the new tolerance in the scene; the hover showed the old one's region.
    if (v != hat_gap) ClearHover();
    hat_gap = v;
    return true;
}

// --- Esc ------------------------------------------------------------------------------------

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
