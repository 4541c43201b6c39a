// MainForm's window and controls: the window classes, the form with its panels and native
// controls, their font, and their layout for the window's DPI.
#include "platform/win32/shell/main_form.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <string>

#include "app/help_text.h"
#include "app/hatch_window.h"
#include "platform/win32/shell/main_form_common.h"

using namespace shell;

namespace {

constexpr wchar_t kFormClass[] = L"NurihatchForm";
constexpr wchar_t kPanelClass[] = L"NurihatchPanel";
constexpr wchar_t kPaintBoxClass[] = L"NurihatchPaintBox";

// A panel paints around its controls and lets Tab into them.
constexpr DWORD kPanelStyle = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr DWORD kPanelEx = WS_EX_CONTROLPARENT;

// The form, in pixels at 96 DPI.
constexpr int kPanel2H = 41, kLabelH = 16, kPanel3W = 194, kPanel4H = 566;
// The status line holds two lines: a status with its values breaks rather than being cut.
constexpr int kStatusH = 2 * kLabelH;
// The help keeps a few lines in sight between the hatch settings and the counters.
// A line and its edges: every control's tooltip says what the help does, and the window must
// still fit a 768-pixel screen.
constexpr int kMemoMinH = 30;
// The smallest window: the settings' 320, and room for the hatch settings, the help and the
// counters in the column, and the status line above the buttons (MinClientSize).
constexpr int kMinWindow = 320, kMinPaintBoxW = 64;
// As it opens before the settings place it: the designed width, and the least height.
constexpr int kClientW = 499;
constexpr int kFontPx = 13;

// Another window of the same process may have registered the class already.
bool Register(const WNDCLASSEXW& wc) {
    return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

UINT DpiOf(HWND hwnd) {
    using Fn = UINT(WINAPI*)(HWND);
    static const Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (fn && hwnd) {
        if (UINT d = fn(hwnd)) return d;
    }
    HDC dc = GetDC(nullptr);
    const int d = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return d > 0 ? UINT(d) : 96;
}

}   // namespace

MainForm::MainForm(HINSTANCE instance) : instance_(instance) {}

MainForm::~MainForm() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
    if (swatch_) DeleteObject(swatch_);
}

bool MainForm::Create() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = FormBrush();

    wc.lpfnWndProc = FormProc;
    wc.lpszClassName = kFormClass;
    wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    if (!Register(wc)) return false;

    // A panel repaints all of itself when its size changes, or the old bevel lines stay.
    wc.hIcon = nullptr;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PanelProc;
    wc.lpszClassName = kPanelClass;
    if (!Register(wc)) return false;

    // Double clicks reach the paint box as presses with the double-click bit.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hbrBackground = nullptr;
    wc.lpfnWndProc = PaintBoxProc;
    wc.lpszClassName = kPaintBoxClass;
    if (!Register(wc)) return false;

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, W(kAppTitle), style, CW_USEDEFAULT,
                            CW_USEDEFAULT, kClientW, kClientW, nullptr, nullptr, instance_, this);
    if (!hwnd_) return false;
    dpi_ = DpiOf(hwnd_);

    // The designed client size at this DPI.
    RECT r{0, 0, Scale(kClientW), MinClientSize().cy};
    AdjustForDpi(r, style, WS_EX_CONTROLPARENT, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    CreateControls();
    ApplyFont();
    Layout();
    return true;
}

HWND MainForm::MakeChild(Ctl c, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle,
                         HWND parent) {
    HWND h = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                             parent, reinterpret_cast<HMENU>(INT_PTR(IdOf(c))), instance_, this);
    ctl_[size_t(c)] = h;
    return h;
}

void MainForm::CreateControls() {
    CreatePanels();
    CreateSettingsBoxes();
    CreateHelp();
    ConfigureBoxes();
    CreateTips();
}

// The panels, the buttons, the status line, the paint box and the counters; the order of
// creation is the tab order.
void MainForm::CreatePanels() {
    panel2_ = CreateWindowExW(kPanelEx, kPanelClass, L"", WS_CHILD | WS_VISIBLE | kPanelStyle, 0, 0,
                              10, 10, hwnd_, nullptr, instance_, this);
    panel1_ = CreateWindowExW(kPanelEx, kPanelClass, L"", WS_CHILD | WS_VISIBLE | kPanelStyle, 0, 0,
                              10, 10, hwnd_, nullptr, instance_, this);

    MakeChild(Ctl::Button1, WC_BUTTONW, W(u"ＯＫ (&Y)"), WS_TABSTOP | BS_DEFPUSHBUTTON, 0, panel2_);
    MakeChild(Ctl::Button2, WC_BUTTONW, W(u"キャンセル (&N)"), WS_TABSTOP | BS_PUSHBUTTON, 0,
              panel2_);

    MakeChild(Ctl::LabelM, WC_STATICW, L"", SS_CENTER | SS_NOPREFIX, 0, panel1_);
    MakeChild(Ctl::Panel3, kPanelClass, L"", kPanelStyle, kPanelEx, panel1_);
    MakeChild(Ctl::PaintBox1, kPaintBoxClass, L"", 0, 0, panel1_);
    HWND p3 = Ctrl(Ctl::Panel3);
    MakeChild(Ctl::LabelN, WC_STATICW, L"", SS_CENTER | SS_NOPREFIX, 0, p3);
    MakeChild(Ctl::Panel4, kPanelClass, L"", kPanelStyle, kPanelEx, p3);
}

// Panel4: the hatch settings with their captions, top to bottom; Layout places the captions
// by their order here.
void MainForm::CreateSettingsBoxes() {
    HWND p4 = Ctrl(Ctl::Panel4);
    auto caption = [&](const char16_t* text) {
        HWND h =
            CreateWindowExW(0, WC_STATICW, W(text), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                            0, 0, 10, 10, p4, nullptr, instance_, nullptr);
        captions_.push_back(h);
    };
    const DWORD list = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    const DWORD editList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
    const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
    caption(u"線色：");
    MakeChild(Ctl::ComboBox1, WC_COMBOBOXW, L"", list, 0, p4);
    caption(u"線種：");
    MakeChild(Ctl::ComboBox2, WC_COMBOBOXW, L"", list, 0, p4);
    MakeChild(Ctl::CheckBox3, WC_BUTTONW, W(u"ハッチング線を非表示"), check, 0, p4);
    MakeChild(Ctl::CheckBox4, WC_BUTTONW, W(u"実線以外を非表示"), check, 0, p4);
    caption(u"間隔：");
    MakeChild(Ctl::Edit1, WC_EDITW, L"", edit, WS_EX_CLIENTEDGE, p4);
    caption(u"図寸mm");
    caption(u"角度：");
    MakeChild(Ctl::ComboBox4, WC_COMBOBOXW, L"", editList, 0, p4);
    caption(u"°");
    MakeChild(Ctl::CheckBox2, WC_BUTTONW, W(u"クロスハッチ"), check, 0, p4);
    caption(u"間隔：");
    MakeChild(Ctl::Edit2, WC_EDITW, L"", edit, WS_EX_CLIENTEDGE, p4);
    caption(u"図寸mm");
    caption(u"角度：");
    MakeChild(Ctl::ComboBox5, WC_COMBOBOXW, L"", editList, 0, p4);
    caption(u"°");
    MakeChild(Ctl::CheckBox5, WC_BUTTONW, W(u"端点を図形に合わせる"), check, 0, p4);
    MakeChild(Ctl::CheckBox6, WC_BUTTONW, W(u"文字を避ける"), check, 0, p4);
    caption(u"隙間：");
    MakeChild(Ctl::Edit3, WC_EDITW, L"", edit, WS_EX_CLIENTEDGE, p4);
    caption(u"図寸mm");
    MakeChild(Ctl::CheckBox7, WC_BUTTONW, W(u"プレビュー"), check, 0, p4);
    caption(u"塗り：");
    MakeChild(Ctl::ComboBox6, WC_COMBOBOXW, L"", list, 0, p4);
    MakeChild(Ctl::Panel5, WC_STATICW, L"", SS_NOTIFY, WS_EX_CLIENTEDGE, p4);
    MakeChild(Ctl::Button3, WC_BUTTONW, L"", WS_TABSTOP | BS_PUSHBUTTON, 0, p4);
    MakeChild(Ctl::CheckBox8, WC_BUTTONW, W(u"面積を記入"), check, 0, p4);
    MakeChild(Ctl::CheckBox9, WC_BUTTONW, W(u"帖"), check, 0, p4);
    // The patterns: the list with pictures, its scale and angle, 実寸, the origin.
    caption(u"模様：");
    MakeChild(Ctl::ComboBox7, WC_COMBOBOXW, L"",
              list | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, p4);
    caption(u"倍率：");
    MakeChild(Ctl::Edit4, WC_EDITW, L"", edit, WS_EX_CLIENTEDGE, p4);
    caption(u"角度：");
    MakeChild(Ctl::Edit5, WC_EDITW, L"", edit, WS_EX_CLIENTEDGE, p4);
    MakeChild(Ctl::CheckBox10, WC_BUTTONW, W(u"実寸"), check, 0, p4);
    caption(u"原点：");
    MakeChild(Ctl::ComboBox8, WC_COMBOBOXW, L"", list, 0, p4);
    MakeChild(Ctl::Button4, WC_BUTTONW, W(u"基点指定"), WS_TABSTOP | BS_PUSHBUTTON, 0, p4);
    MakeChild(Ctl::Button5, WC_BUTTONW, W(u"揃える"), WS_TABSTOP | BS_PUSHBUTTON, 0, p4);
    caption(u"線間隔：");
    MakeChild(Ctl::Edit6, WC_EDITW, L"", edit, WS_EX_CLIENTEDGE, p4);
    caption(u"横ﾋﾟｯﾁ：");
    MakeChild(Ctl::Edit7, WC_EDITW, L"", edit, WS_EX_CLIENTEDGE, p4);
    // One hatch's regions: the island style and the layer on a row, the replacement below.
    caption(u"島：");
    MakeChild(Ctl::ComboBox9, WC_COMBOBOXW, L"", list, 0, p4);
    caption(u"層：");
    MakeChild(Ctl::ComboBox10, WC_COMBOBOXW, L"", list, 0, p4);
    MakeChild(Ctl::CheckBox11, WC_BUTTONW, W(u"既存ハッチを置き換え"), check, 0, p4);
}

// Panel3: the help between the hatch settings and the counters.
void MainForm::CreateHelp() {
    HWND memo = MakeChild(
        Ctl::Memo1, WC_EDITW, L"",
        // Every line fits the column: no horizontal scroll bar to take the short help's room.
        ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL,
        WS_EX_CLIENTEDGE, Ctrl(Ctl::Panel3));
    SetWindowSubclass(memo, MemoProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

// The tips appear where the mouse rests on a control; a combo box's edit part, which gets the
// mouse there, carries its box's tip too.
void MainForm::CreateTips() {
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                            nullptr, instance_, nullptr);
    if (!tips_) return;
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, Scale(320));
    auto add = [&](HWND h, const std::u16string& text) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(h);
        ti.lpszText = const_cast<wchar_t*>(W(text.c_str()));   // the tooltip keeps a copy
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    };
    for (size_t i = 0; i < kCtlCount; ++i) {
        const std::u16string hint(ControlHint(Ctl(i)));
        HWND h = ctl_[i];
        if (hint.empty() || !h) continue;
        add(h, hint);
        COMBOBOXINFO ci{};
        ci.cbSize = sizeof ci;
        if (GetComboBoxInfo(h, &ci) && ci.hwndItem && ci.hwndItem != h) add(ci.hwndItem, hint);
    }
}

// The boxes' length limits, the angle lists, and no input method where numbers are typed.
void MainForm::ConfigureBoxes() {
    SendMessageW(Ctrl(Ctl::Edit1), EM_LIMITTEXT, 12, 0);
    SendMessageW(Ctrl(Ctl::Edit2), EM_LIMITTEXT, 12, 0);
    SendMessageW(Ctrl(Ctl::Edit3), EM_LIMITTEXT, 12, 0);
    for (Ctl c : {Ctl::ComboBox4, Ctl::ComboBox5}) {
        for (const char16_t* a : {u"0", u"30", u"45", u"60", u"90", u"120", u"135", u"150", u"180",
                                  u"-30", u"-45", u"-60", u"-90", u"-120", u"-135", u"-150"})
            SendMessageW(Ctrl(c), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(a)));
    }
    for (Ctl c : {Ctl::Edit4, Ctl::Edit5, Ctl::Edit6, Ctl::Edit7})
        SendMessageW(Ctrl(c), EM_LIMITTEXT, 12, 0);
    for (Ctl c : {Ctl::ComboBox1, Ctl::ComboBox2, Ctl::ComboBox4, Ctl::ComboBox5, Ctl::ComboBox6,
                  Ctl::ComboBox7, Ctl::ComboBox8, Ctl::ComboBox9, Ctl::ComboBox10})
        SendMessageW(Ctrl(c), CB_SETMINVISIBLE, 8, 0);

    // Numbers only: the input method stays off in the lists and the boxes.
    for (Ctl c : {Ctl::ComboBox1, Ctl::ComboBox2, Ctl::ComboBox4, Ctl::ComboBox5, Ctl::Edit1,
                  Ctl::Edit2, Ctl::Edit3, Ctl::Edit4, Ctl::Edit5, Ctl::Edit6, Ctl::Edit7}) {
        ImmAssociateContext(Ctrl(c), nullptr);
        COMBOBOXINFO ci{};
        ci.cbSize = sizeof ci;
        if (GetComboBoxInfo(Ctrl(c), &ci) && ci.hwndItem && ci.hwndItem != Ctrl(c))
            ImmAssociateContext(ci.hwndItem, nullptr);
    }
}

void MainForm::ApplyFont() {
    HFONT f = CreateFontW(-Scale(kFontPx), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    if (!f) return;
    for (HWND h : ctl_)
        if (h) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    for (HWND h : captions_) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    if (font_) DeleteObject(font_);
    font_ = f;
}

// Summed from the same scaled parts Layout places, so that they fit at any DPI.
SIZE MainForm::MinClientSize() const {
    const int bevel = Scale(1) > 0 ? Scale(1) : 1;
    return {Scale(kPanel3W) + 2 * bevel + Scale(kMinPaintBoxW),
            Scale(kPanel2H) + 4 * bevel + Scale(kPanel4H) + Scale(kMemoMinH) + Scale(kLabelH) +
                Scale(kStatusH)};
}

// Never so small that the counters cover the hatch settings.
void MainForm::LimitTrackSize(MINMAXINFO& mmi) const {
    const SIZE least = MinClientSize();
    RECT r{0, 0, least.cx, least.cy};
    AdjustForDpi(r, DWORD(GetWindowLongW(hwnd_, GWL_STYLE)),
                 DWORD(GetWindowLongW(hwnd_, GWL_EXSTYLE)), dpi_);
    mmi.ptMinTrackSize.x = std::max<LONG>(Scale(kMinWindow), r.right - r.left);
    mmi.ptMinTrackSize.y = std::max<LONG>(Scale(kMinWindow), r.bottom - r.top);
}

// The panels' alignment: Panel2 at the bottom, Panel1 in the rest; in Panel1 the status line
// at the bottom, the settings column on the right and the paint box in the rest; in the
// column the counters at the bottom, the hatch settings at the top and the help in between.
void MainForm::Layout() {
    if (!hwnd_ || !panel1_) return;
    RECT rc;
    GetClientRect(hwnd_, &rc);
    const int cw = rc.right, ch = rc.bottom;
    const int bevel = Scale(1) > 0 ? Scale(1) : 1;
    // The old picture of a moved control is not carried along: copied to the new place it
    // would show at the old size until repainted.
    auto place = [](HWND h, int x, int y, int w, int hgt) {
        if (h)
            SetWindowPos(h, nullptr, x, y, w > 0 ? w : 0, hgt > 0 ? hgt : 0,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    };

    const int p2h = Scale(kPanel2H);
    place(panel2_, 0, ch - p2h, cw, p2h);
    place(panel1_, 0, 0, cw, ch - p2h);
    place(Ctrl(Ctl::Button1), Scale(4), Scale(4), Scale(85), Scale(35));
    place(Ctrl(Ctl::Button2), Scale(100), Scale(4), Scale(130), Scale(35));

    // Inside Panel1's bevel.
    const int x0 = bevel, y0 = bevel, w1 = cw - 2 * bevel, h1 = ch - p2h - 2 * bevel;
    const int lh = Scale(kLabelH), p3w = std::min(Scale(kPanel3W), std::max(w1, 0));
    const int sh = Scale(kStatusH);
    place(Ctrl(Ctl::LabelM), x0, y0 + h1 - sh, w1, sh);
    const int h1r = h1 - sh;
    place(Ctrl(Ctl::Panel3), x0 + w1 - p3w, y0, p3w, h1r);
    place(Ctrl(Ctl::PaintBox1), x0, y0, w1 - p3w, h1r);

    // Inside Panel3's bevel.
    const int w3 = p3w - 2 * bevel, h3 = h1r - 2 * bevel;
    // Should the column ever be shorter than its minimum, the counters slide down out of
    // sight rather than cover the hatch settings.
    const int p4h = Scale(kPanel4H);
    const int countersY = std::max(h3 - lh, p4h);
    place(Ctrl(Ctl::LabelN), bevel, bevel + countersY, w3, lh);
    place(Ctrl(Ctl::Panel4), bevel, bevel, w3, p4h);
    place(Ctrl(Ctl::Memo1), bevel, bevel + p4h, w3, countersY - p4h);

    // Panel4's controls at their designed places.
    const int editH = Scale(21), comboDrop = Scale(180);
    place(captions_[0], Scale(8), Scale(8), Scale(44), lh);
    place(Ctrl(Ctl::ComboBox1), Scale(52), Scale(5), Scale(134), comboDrop);
    place(captions_[1], Scale(8), Scale(35), Scale(44), lh);
    place(Ctrl(Ctl::ComboBox2), Scale(52), Scale(32), Scale(134), comboDrop);
    place(Ctrl(Ctl::CheckBox3), Scale(8), Scale(60), Scale(161), Scale(17));
    place(Ctrl(Ctl::CheckBox4), Scale(8), Scale(80), Scale(161), Scale(17));
    place(captions_[2], Scale(8), Scale(104), Scale(44), lh);
    place(Ctrl(Ctl::Edit1), Scale(52), Scale(101), Scale(77), editH);
    place(captions_[3], Scale(133), Scale(105), Scale(56), lh);
    place(captions_[4], Scale(8), Scale(130), Scale(44), lh);
    place(Ctrl(Ctl::ComboBox4), Scale(52), Scale(125), Scale(101), comboDrop);
    place(captions_[5], Scale(159), Scale(127), Scale(24), lh);
    place(Ctrl(Ctl::CheckBox2), Scale(8), Scale(154), Scale(137), Scale(17));
    place(captions_[6], Scale(8), Scale(178), Scale(44), lh);
    place(Ctrl(Ctl::Edit2), Scale(52), Scale(174), Scale(77), editH);
    place(captions_[7], Scale(133), Scale(178), Scale(56), lh);
    place(captions_[8], Scale(8), Scale(204), Scale(44), lh);
    place(Ctrl(Ctl::ComboBox5), Scale(52), Scale(199), Scale(101), comboDrop);
    place(captions_[9], Scale(159), Scale(201), Scale(24), lh);
    place(Ctrl(Ctl::CheckBox5), Scale(8), Scale(228), Scale(161), Scale(17));
    place(Ctrl(Ctl::CheckBox6), Scale(8), Scale(248), Scale(161), Scale(17));
    place(captions_[10], Scale(8), Scale(272), Scale(44), lh);
    place(Ctrl(Ctl::Edit3), Scale(52), Scale(268), Scale(77), editH);
    place(captions_[11], Scale(133), Scale(272), Scale(56), lh);
    place(Ctrl(Ctl::CheckBox7), Scale(8), Scale(294), Scale(161), Scale(17));
    // What a click makes; under it the fill's colour (swatch and button), then the label boxes.
    place(captions_[12], Scale(8), Scale(320), Scale(44), lh);
    place(Ctrl(Ctl::ComboBox6), Scale(52), Scale(316), Scale(101), comboDrop);
    place(Ctrl(Ctl::Panel5), Scale(52), Scale(342), Scale(16), Scale(19));
    place(Ctrl(Ctl::Button3), Scale(72), Scale(341), Scale(81), editH);
    place(Ctrl(Ctl::CheckBox8), Scale(8), Scale(366), Scale(112), Scale(17));
    place(Ctrl(Ctl::CheckBox9), Scale(124), Scale(366), Scale(60), Scale(17));
    // The patterns below.
    place(captions_[13], Scale(8), Scale(394), Scale(44), lh);
    place(Ctrl(Ctl::ComboBox7), Scale(52), Scale(390), Scale(134), Scale(300));
    place(captions_[14], Scale(8), Scale(423), Scale(44), lh);
    place(Ctrl(Ctl::Edit4), Scale(52), Scale(420), Scale(44), editH);
    place(captions_[15], Scale(100), Scale(423), Scale(44), lh);
    place(Ctrl(Ctl::Edit5), Scale(144), Scale(420), Scale(42), editH);
    place(Ctrl(Ctl::CheckBox10), Scale(8), Scale(448), Scale(52), Scale(17));
    place(captions_[16], Scale(62), Scale(449), Scale(44), lh);
    place(Ctrl(Ctl::ComboBox8), Scale(106), Scale(445), Scale(80), comboDrop);
    place(Ctrl(Ctl::Button4), Scale(8), Scale(471), Scale(86), editH);
    place(Ctrl(Ctl::Button5), Scale(100), Scale(471), Scale(86), editH);
    place(captions_[17], Scale(8), Scale(498), Scale(58), lh);
    place(Ctrl(Ctl::Edit6), Scale(64), Scale(495), Scale(32), editH);
    place(captions_[18], Scale(100), Scale(498), Scale(58), lh);
    place(Ctrl(Ctl::Edit7), Scale(156), Scale(495), Scale(30), editH);
    // The regions' boxes.
    place(captions_[19], Scale(8), Scale(524), Scale(24), lh);
    place(Ctrl(Ctl::ComboBox9), Scale(32), Scale(520), Scale(52), comboDrop);
    place(captions_[20], Scale(86), Scale(524), Scale(28), lh);
    place(Ctrl(Ctl::ComboBox10), Scale(114), Scale(520), Scale(72), comboDrop);
    // The layer and pattern names are wider than their boxes: the lists drop wider.
    SendMessageW(Ctrl(Ctl::ComboBox10), CB_SETDROPPEDWIDTH, Scale(178), 0);
    SendMessageW(Ctrl(Ctl::ComboBox7), CB_SETDROPPEDWIDTH, Scale(240), 0);
    place(Ctrl(Ctl::CheckBox11), Scale(8), Scale(546), Scale(176), Scale(17));
}

void MainForm::Show(int cmdShow) {
    ShowWindow(hwnd_, cmdShow);
    UpdateWindow(hwnd_);
    SetFocus(Ctrl(Ctl::Button1));
}
