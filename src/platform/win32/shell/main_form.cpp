#include "platform/win32/shell/main_form.h"

#include <commctrl.h>
#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "app/hatch_window.h"
#include "app/window_placement.h"
#include "util/text_unit.h"

namespace {

constexpr wchar_t kFormClass[] = L"NurihatchForm";
constexpr wchar_t kPanelClass[] = L"NurihatchPanel";
constexpr wchar_t kPaintBoxClass[] = L"NurihatchPaintBox";

constexpr COLORREF kMoneyGreen = 0xC0DCC0;
constexpr COLORREF kMemoColor = 0xF4EBBB;
constexpr COLORREF kBackColor = 0xFFFFFF;   // around a canvas smaller than its box

// The form, in pixels at 96 DPI.
constexpr int kPanel2H = 41, kLabelH = 16, kPanel3W = 194, kPanel4H = 316;
// The help keeps a few lines in sight between the hatch settings and the counters.
constexpr int kMemoMinH = 90;   // four lines, its edges and its horizontal scroll bar
// The smallest window: the settings' 320, and room for the hatch settings, the help and the
// counters in the column, and the status line above the buttons (MinClientSize).
constexpr int kMinWindow = 320, kMinPaintBoxW = 64;
// As it opens before the settings place it: the designed width, and the least height.
constexpr int kClientW = 499;
constexpr int kFontPx = 13;

// Control ids; Button1 answers IDOK, so Enter anywhere presses it.
constexpr int kIdBase = 100;
int IdOf(Ctl c) { return c == Ctl::Button1 ? IDOK : kIdBase + int(c); }

const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

std::u16string U16(const wchar_t* s, size_t n) {
    return std::u16string(reinterpret_cast<const char16_t*>(s), n);
}

// An exception's text for the status line. Ours are UTF-8, the runtime's system messages come
// in the ANSI code page; a message's line breaks become spaces.
std::u16string WhatText(const char* what) {
    const std::string_view w(what ? what : "");
    bool utf8 = true;
    for (size_t i = 0, n; utf8 && i < w.size(); i += n) {
        char32_t cp;
        size_t valid;
        n = DecodeUtf8At(w, i, cp, valid);
        utf8 = n != 0;
    }
    std::u16string t;
    if (utf8) {
        t = Utf8ToUtf16(w);
    } else if (const int n = MultiByteToWideChar(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0)) {
        std::wstring ws(size_t(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, w.data(), int(w.size()), ws.data(), n);
        t = U16(ws.data(), ws.size());
    }
    for (char16_t& c : t)
        if (c < 0x20) c = u' ';
    const size_t from = t.find_first_not_of(u' '), to = t.find_last_not_of(u' ');
    return from == std::u16string::npos ? std::u16string() : t.substr(from, to - from + 1);
}

std::u16string FailureText(const std::exception_ptr& e) {
    const std::u16string s = u"エラーが発生しました";
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        return s + u"：メモリが足りません";
    } catch (const std::exception& x) {
        const std::u16string what = WhatText(x.what());
        if (!what.empty()) return s + u"：" + what;
    } catch (...) {}
    return s;
}

// Exceptions must not cross a window procedure: a handler that fails leaves the window as it
// is and says so in the status line.
template <class F>
void Guard(FormHost& host, F&& f) noexcept {
    try {
        f();
    } catch (...) {
        try {
            host.SetText(Ctl::LabelM, FailureText(std::current_exception()));
        } catch (...) {}   // not even that: the window stays as it is
    }
}

// Brushes live as long as the process: the window classes keep using them.
HBRUSH FormBrush() {
    static const HBRUSH b = CreateSolidBrush(kMoneyGreen);
    return b;
}

HBRUSH MemoBrush() {
    static const HBRUSH b = CreateSolidBrush(kMemoColor);
    return b;
}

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

// The window size for a client size; the frame, too, scales with the DPI where Windows knows how.
void AdjustForDpi(RECT& r, DWORD style, DWORD exStyle, UINT dpi) {
    using Fn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (!fn || !fn(&r, style, FALSE, exStyle, dpi)) AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

// Mouse buttons and modifiers of a mouse message as TForm1 counts them.
int MouseState(WPARAM wp, bool dbl) {
    int s = 0;
    if (wp & MK_LBUTTON) s |= kMouseLeft;
    if (wp & MK_RBUTTON) s |= kMouseRight;
    if (wp & MK_MBUTTON) s |= kMouseMiddle;
    if (dbl) s |= kMouseDouble;
    if (wp & MK_SHIFT) s |= kMouseShift;
    if (GetKeyState(VK_MENU) < 0) s |= kMouseAlt;
    if (wp & MK_CONTROL) s |= kMouseCtrl;
    return s;
}

}   // namespace

MainForm::MainForm(HINSTANCE instance) : instance_(instance) {}

MainForm::~MainForm() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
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
    const DWORD panelStyle = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    const DWORD panelEx = WS_EX_CONTROLPARENT;
    panel2_ = CreateWindowExW(panelEx, kPanelClass, L"", WS_CHILD | WS_VISIBLE | panelStyle, 0, 0,
                              10, 10, hwnd_, nullptr, instance_, this);
    panel1_ = CreateWindowExW(panelEx, kPanelClass, L"", WS_CHILD | WS_VISIBLE | panelStyle, 0, 0,
                              10, 10, hwnd_, nullptr, instance_, this);

    MakeChild(Ctl::Button1, WC_BUTTONW, W(u"ＯＫ (&Y)"), WS_TABSTOP | BS_DEFPUSHBUTTON, 0, panel2_);
    MakeChild(Ctl::Button2, WC_BUTTONW, W(u"キャンセル (&N)"), WS_TABSTOP | BS_PUSHBUTTON, 0,
              panel2_);

    MakeChild(Ctl::LabelM, WC_STATICW, L"", SS_CENTER | SS_NOPREFIX, 0, panel1_);
    MakeChild(Ctl::Panel3, kPanelClass, L"", panelStyle, panelEx, panel1_);
    MakeChild(Ctl::PaintBox1, kPaintBoxClass, L"", 0, 0, panel1_);
    HWND p3 = Ctrl(Ctl::Panel3);
    MakeChild(Ctl::LabelN, WC_STATICW, L"", SS_CENTER | SS_NOPREFIX, 0, p3);
    HWND p4 = MakeChild(Ctl::Panel4, kPanelClass, L"", panelStyle, panelEx, p3);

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
    MakeChild(Ctl::CheckBox5, WC_BUTTONW, W(u"線に合わせる"), check, 0, p4);
    MakeChild(Ctl::CheckBox6, WC_BUTTONW, W(u"文字を避ける"), check, 0, p4);
    caption(u"隙間：");
    MakeChild(Ctl::Edit3, WC_EDITW, L"", edit, WS_EX_CLIENTEDGE, p4);
    caption(u"図寸mm");
    MakeChild(Ctl::CheckBox7, WC_BUTTONW, W(u"プレビュー"), check, 0, p4);

    HWND memo = MakeChild(
        Ctl::Memo1, WC_EDITW, L"",
        ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
        WS_EX_CLIENTEDGE, p3);
    SetWindowSubclass(memo, MemoProc, 1, reinterpret_cast<DWORD_PTR>(this));

    SendMessageW(Ctrl(Ctl::Edit1), EM_LIMITTEXT, 12, 0);
    SendMessageW(Ctrl(Ctl::Edit2), EM_LIMITTEXT, 12, 0);
    SendMessageW(Ctrl(Ctl::Edit3), EM_LIMITTEXT, 12, 0);
    for (Ctl c : {Ctl::ComboBox4, Ctl::ComboBox5}) {
        for (const char16_t* a : {u"0", u"30", u"45", u"60", u"90", u"120", u"135", u"150", u"180",
                                  u"-30", u"-45", u"-60", u"-90", u"-120", u"-135", u"-150"})
            SendMessageW(Ctrl(c), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(a)));
    }
    for (Ctl c : {Ctl::ComboBox1, Ctl::ComboBox2, Ctl::ComboBox4, Ctl::ComboBox5})
        SendMessageW(Ctrl(c), CB_SETMINVISIBLE, 8, 0);

    // Numbers only: the input method stays off in the lists and the boxes.
    for (Ctl c : {Ctl::ComboBox1, Ctl::ComboBox2, Ctl::ComboBox4, Ctl::ComboBox5, Ctl::Edit1,
                  Ctl::Edit2, Ctl::Edit3}) {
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
            Scale(kPanel2H) + 4 * bevel + Scale(kPanel4H) + Scale(kMemoMinH) + 2 * Scale(kLabelH)};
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
    place(Ctrl(Ctl::LabelM), x0, y0 + h1 - lh, w1, lh);
    const int h1r = h1 - lh;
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
}

void MainForm::Show(int cmdShow) {
    ShowWindow(hwnd_, cmdShow);
    UpdateWindow(hwnd_);
    SetFocus(Ctrl(Ctl::Button1));
}

bool MainForm::Owns(HWND h) const { return hwnd_ && h && (h == hwnd_ || IsChild(hwnd_, h)); }

bool MainForm::PreTranslate(MSG& msg) {
    if (!form_ || !Owns(msg.hwnd)) return false;
    // With no control focused (the focused one was disabled during a hatch), keys come to the
    // active window as system keys; without Alt they are ordinary keys all the same.
    const bool plainSysKey = msg.message == WM_SYSKEYDOWN && !(msg.lParam & (LPARAM(1) << 29));
    if (msg.message == WM_KEYDOWN || plainSysKey) {
        // Key preview: the form sees the key first; a key it sets to 0 reaches no control.
        int key = int(msg.wParam);
        Run([&] {
            form_->FormKeyDown(key, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
        });
        return key == 0;
    }
    if (msg.message == WM_MOUSEWHEEL) {
        const int delta = GET_WHEEL_DELTA_WPARAM(msg.wParam);
        if (delta == 0) return false;
        bool handled = false;
        const ScreenPoint pos{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        Run([&] { handled = form_->FormMouseWheel(delta < 0, pos); });
        return handled;
    }
    return false;
}

// --- window procedures -----------------------------------------------------------------------

LRESULT CALLBACK MainForm::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<MainForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<MainForm*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    const LRESULT r = self->OnFormMessage(msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->ctl_.fill(nullptr);
        self->captions_.clear();
        self->panel1_ = self->panel2_ = nullptr;
    }
    return r;
}

LRESULT MainForm::OnFormMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SIZE:
            // A minimised window keeps its layout and its view.
            if (wp == SIZE_MINIMIZED) return 0;
            if (busy_ > 0) {
                resizeDeferred_ = true;   // the handler that runs still uses the old size
                return 0;
            }
            Resized();
            return 0;
        case WM_GETMINMAXINFO: {
            // Never so small that the counters cover the hatch settings.
            const SIZE least = MinClientSize();
            RECT r{0, 0, least.cx, least.cy};
            AdjustForDpi(r, DWORD(GetWindowLongW(hwnd_, GWL_STYLE)),
                         DWORD(GetWindowLongW(hwnd_, GWL_EXSTYLE)), dpi_);
            auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
            mmi->ptMinTrackSize.x = std::max<LONG>(Scale(kMinWindow), r.right - r.left);
            mmi->ptMinTrackSize.y = std::max<LONG>(Scale(kMinWindow), r.bottom - r.top);
            return 0;
        }
        case WM_COMMAND:
            OnCommand(LOWORD(wp), HIWORD(wp));
            return 0;
        case DM_GETDEFID:
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wp);
            if (reinterpret_cast<HWND>(lp) == Ctrl(Ctl::Memo1)) {
                SetBkColor(dc, kMemoColor);
                return reinterpret_cast<LRESULT>(MemoBrush());
            }
            SetBkColor(dc, kMoneyGreen);
            return reinterpret_cast<LRESULT>(FormBrush());
        }
        case WM_ACTIVATE:
            // A plain window forgets its focused control; keep it across activations.
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (Owns(f)) lastFocus_ = f;
            } else {
                HWND f = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : Ctrl(Ctl::Button1);
                if (f) SetFocus(f);
            }
            return 0;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wp) ? HIWORD(wp) : 96;
            ApplyFont();
            const RECT* r = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            Layout();
            return 0;
        }
        case WM_CLOSE:
            // A close asked for while a handler runs (a hatch, say) waits for its end; the
            // handler stops early, as the request counts like Esc.
            if (busy_ > 0) {
                closeDeferred_ = true;
                return 0;
            }
            // Every way of closing runs the close handler once; only OK has set OKflag before.
            if (!closed_) {
                closed_ = true;
                Run([&] { form_->FormClose(); });
            }
            DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

void MainForm::Resized() {
    Layout();
    Run([&] { form_->FormResize(); });
    // Everything is painted at its new place before the next step of a frame drag: left to
    // the message loop, the paints wait behind the drag's stream of resizes, and the old
    // pictures of the moved controls stay as stray lines meanwhile. A centred static, too,
    // would repaint only what the resize uncovered, leaving the old text beside the new one.
    RedrawWindow(hwnd_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void MainForm::OnCommand(int id, int code) {
    if (!form_) return;
    auto is = [&](Ctl c) { return id == IdOf(c); };
    if (id == IDOK) {
        // The button itself, or Enter in any control that does not keep it.
        if (IsWindowEnabled(Ctrl(Ctl::Button1)) && (code == BN_CLICKED || code == 0))
            Run([&] { form_->Button1Click(); });
    } else if (is(Ctl::Button2) && code == BN_CLICKED) {
        Run([&] { form_->Button2Click(); });
    } else if (is(Ctl::CheckBox3) && code == BN_CLICKED) {
        Run([&] { form_->CheckBox3Click(); });
    } else if (is(Ctl::CheckBox4) && code == BN_CLICKED) {
        Run([&] { form_->CheckBox4Click(); });
    } else if (is(Ctl::CheckBox7) && code == BN_CLICKED) {
        Run([&] { form_->CheckBox7Click(); });
    } else if (is(Ctl::Edit3) && code == EN_CHANGE) {
        Run([&] { form_->Edit3Change(); });
    } else if (is(Ctl::ComboBox1) && code == CBN_SELCHANGE) {
        Run([&] { form_->ComboBox1Change(); });
    } else if (is(Ctl::ComboBox2) && code == CBN_SELCHANGE) {
        Run([&] { form_->ComboBox2Change(); });
    }
    // IDCANCEL (Esc in a control) is left alone: Esc removes a hatch, it does not cancel.
}

LRESULT CALLBACK MainForm::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT rc;
            GetClientRect(hwnd, &rc);
            DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            // The form handles its controls' notifications, wherever they sit.
            return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK MainForm::PaintBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<MainForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<MainForm*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    return self->OnPaintBoxMessage(hwnd, msg, wp, lp);
}

LRESULT MainForm::OnPaintBoxMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Run([&] { form_->PaintBox1Paint(); });
            Blit(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: {
            const bool dbl =
                msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
            // Keep the mouse while a button is held, so a drag may end outside the box.
            if (GetCapture() != hwnd) SetCapture(hwnd);
            Run([&] { form_->PaintBox1MouseDown(MouseState(wp, dbl), x, y); });
            return 0;
        }
        case WM_MOUSEMOVE:
            // Hear when the mouse leaves, to take the preview's tint away.
            if (!trackingLeave_) {
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
                trackingLeave_ = TrackMouseEvent(&t) != FALSE;
            }
            Run([&] { form_->PaintBox1MouseMove(MouseState(wp, false), x, y); });
            return 0;
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            Run([&] { form_->PaintBox1MouseLeave(); });
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (!(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && GetCapture() == hwnd)
                ReleaseCapture();
            Run([&] { form_->PaintBox1MouseUp(MouseState(wp, false), x, y); });
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

// The help text is read-only and passes Enter, Tab and Esc on to the form.
LRESULT CALLBACK MainForm::MemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                    DWORD_PTR) {
    if (msg == WM_GETDLGCODE)
        return DefSubclassProc(hwnd, msg, wp, lp) & ~LRESULT(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, MemoProc, 1);
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// The canvas goes to the screen in one call; a box larger than the canvas shows white beyond.
void MainForm::Blit(HDC dc) {
    HWND pb = Ctrl(Ctl::PaintBox1);
    if (!pb) return;
    RECT rc;
    GetClientRect(pb, &rc);
    int w = 0, h = 0;
    const uint32_t* bits = nullptr;
    if (form_) {
        const Canvas& cv = form_->PaintBox();
        w = cv.Width();
        h = cv.Height();
        bits = cv.Bits();
    }
    if (bits && w > 0 && h > 0) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;   // top-down, as the canvas keeps its rows
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bits, &bi,
                          DIB_RGB_COLORS);
    } else {
        w = h = 0;
    }
    HBRUSH back = CreateSolidBrush(kBackColor);
    if (rc.right > w) {
        RECT r{w, 0, rc.right, rc.bottom};
        FillRect(dc, &r, back);
    }
    if (rc.bottom > h) {
        RECT r{0, h, std::min<LONG>(w, rc.right), rc.bottom};
        FillRect(dc, &r, back);
    }
    DeleteObject(back);
}

// --- FormHost --------------------------------------------------------------------------------

std::u16string MainForm::GetText(Ctl c) {
    HWND h = Ctrl(c);
    if (!h) return {};
    const int n = GetWindowTextLengthW(h);
    if (n <= 0) return {};
    std::wstring buf(size_t(n) + 1, L'\0');
    const int got = GetWindowTextW(h, buf.data(), n + 1);
    return U16(buf.data(), size_t(got > 0 ? got : 0));
}

void MainForm::SetText(Ctl c, std::u16string_view text) {
    HWND h = Ctrl(c);
    if (!h) return;
    std::u16string s(text);
    SetWindowTextW(h, W(s.c_str()));
    // Status texts show at once, while the next step runs without the message loop.
    if (c == Ctl::LabelM || c == Ctl::LabelN) UpdateWindow(h);
}

void MainForm::SetItems(Ctl c, const std::vector<std::u16string>& items) {
    HWND h = Ctrl(c);
    if (!h) return;
    if (c == Ctl::Memo1) {
        std::u16string all;
        for (const auto& s : items) all += s + u"\r\n";
        SetWindowTextW(h, W(all.c_str()));
        return;
    }
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    SendMessageW(h, CB_INITSTORAGE, items.size(), items.size() * 16 * sizeof(wchar_t));
    for (const auto& s : items)
        SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(s.c_str())));
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(h, nullptr, TRUE);
}

int MainForm::GetItemIndex(Ctl c) {
    HWND h = Ctrl(c);
    if (!h) return -1;
    const LRESULT i = SendMessageW(h, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? -1 : int(i);
}

void MainForm::SetItemIndex(Ctl c, int index) {
    HWND h = Ctrl(c);
    if (!h) return;
    const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
    SendMessageW(h, CB_SETCURSEL, index >= 0 && index < n ? WPARAM(index) : WPARAM(-1), 0);
}

bool MainForm::GetChecked(Ctl c) {
    HWND h = Ctrl(c);
    return h && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainForm::SetChecked(Ctl c, bool checked) {
    if (HWND h = Ctrl(c)) SendMessageW(h, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainForm::SetEnabled(Ctl c, bool enabled) {
    HWND h = Ctrl(c);
    if (!h) return;
    HWND focus = GetFocus();
    if (!enabled && focus && (focus == h || IsChild(h, focus))) focusBeforeDisable_ = focus;
    EnableWindow(h, enabled);
    // Disabling the focused control left the form without focus; give it back.
    if (enabled && !GetFocus() && focusBeforeDisable_ && IsWindow(focusBeforeDisable_) &&
        IsWindowEnabled(focusBeforeDisable_) && GetActiveWindow() == hwnd_) {
        SetFocus(focusBeforeDisable_);
        focusBeforeDisable_ = nullptr;
    }
}

void MainForm::GetPaintBoxSize(int& width, int& height) {
    RECT rc{};
    if (HWND h = Ctrl(Ctl::PaintBox1)) GetClientRect(h, &rc);
    width = rc.right;
    height = rc.bottom;
}

void MainForm::PresentPaintBox() {
    HWND h = Ctrl(Ctl::PaintBox1);
    if (!h) return;
    if (HDC dc = GetDC(h)) {
        Blit(dc);
        ReleaseDC(h, dc);
    }
}

ScreenPoint MainForm::CursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

ScreenRect MainForm::ControlScreenRect(Ctl c) {
    RECT r{};
    HWND h = Ctrl(c);
    if (!h || !GetWindowRect(h, &r)) return {};
    return {r.left, r.top, r.right - 1, r.bottom - 1};
}

// Left and top are screen pixels; width and height are pixels at 96 DPI, so the stored size
// looks the same on a screen of any density.
WindowBounds MainForm::GetWindowBounds() {
    RECT r{};
    if (hwnd_) GetWindowRect(hwnd_, &r);
    return {r.left, r.top, MulDiv(r.right - r.left, 96, int(dpi_)),
            MulDiv(r.bottom - r.top, 96, int(dpi_))};
}

namespace {

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(monitor, &mi)) {
        const RECT& w = mi.rcWork;
        reinterpret_cast<std::vector<PixelRect>*>(data)->push_back(
            {int(w.left), int(w.top), int(w.right), int(w.bottom)});
    }
    return TRUE;
}

}   // namespace

// The saved place may lie on a monitor that is gone: the title bar is brought back onto the
// nearest monitor's work area, and the place saved on OK is where the window really was.
void MainForm::SetWindowBounds(const WindowBounds& b) {
    if (!hwnd_) return;
    std::vector<PixelRect> areas;
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    RECT frame{0, 0, 0, 0};
    AdjustForDpi(frame, DWORD(GetWindowLongW(hwnd_, GWL_STYLE)),
                 DWORD(GetWindowLongW(hwnd_, GWL_EXSTYLE)), dpi_);
    MINMAXINFO mmi{};
    SendMessageW(hwnd_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    const int w = std::max<int>(Scale(b.width), mmi.ptMinTrackSize.x);
    const int h = std::max<int>(Scale(b.height), mmi.ptMinTrackSize.y);
    const PixelRect r = PlaceOnWorkArea({b.left, b.top, b.left + w, b.top + h}, -frame.top, areas);
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainForm::CloseWindow() {
    if (!hwnd_) return;
    if (busy_ > 0)
        closeDeferred_ = true;   // closes when the handler that asked for it has returned
    else
        SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void MainForm::Run(const std::function<void()>& handler) {
    if (!form_) return;
    ++busy_;
    Guard(*this, handler);
    if (--busy_ > 0) return;
    closeRequested_ = false;
    if (resizeDeferred_ && hwnd_) {
        resizeDeferred_ = false;
        Resized();
    }
    if (closeDeferred_ && hwnd_) {
        closeDeferred_ = false;
        SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    }
}

// Looks, at most every 50 ms, for a close request waiting in the queue: Alt+F4 as a system
// key, the title bar's close button as a click on it, a window manager's close command. The
// request is taken out and carried out once the running handler has returned.
bool MainForm::CloseRequested() {
    if (closeRequested_ || closeDeferred_) return true;
    const DWORD now = GetTickCount();
    if (now - lastClosePeek_ < 50) return false;
    lastClosePeek_ = now;
    MSG m;
    std::vector<MSG> keep;
    while (PeekMessageW(&m, nullptr, WM_SYSKEYDOWN, WM_SYSDEADCHAR, PM_REMOVE)) {
        if (m.message == WM_SYSKEYDOWN && m.wParam == VK_F4 && Owns(m.hwnd))
            closeRequested_ = true;
        else
            keep.push_back(m);
    }
    for (const MSG& k : keep) PostMessageW(k.hwnd, k.message, k.wParam, k.lParam);
    if (PeekMessageW(&m, hwnd_, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_NOREMOVE) &&
        m.wParam == HTCLOSE) {
        PeekMessageW(&m, hwnd_, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
        PeekMessageW(&m, hwnd_, WM_NCLBUTTONUP, WM_NCLBUTTONUP, PM_REMOVE);
        closeRequested_ = true;
    }
    if (PeekMessageW(&m, hwnd_, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE) &&
        (m.wParam & 0xFFF0) == SC_CLOSE) {
        PeekMessageW(&m, hwnd_, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE);
        closeRequested_ = true;
    }
    if (PeekMessageW(&m, hwnd_, WM_CLOSE, WM_CLOSE, PM_REMOVE)) closeRequested_ = true;
    if (closeRequested_) closeDeferred_ = true;
    return closeRequested_;
}

void MainForm::ShowMessage(std::u16string_view text) {
    const std::u16string s(text);
    MessageBoxW(hwnd_, W(s.c_str()), W(kAppTitle), MB_OK | MB_ICONWARNING);
}

namespace {

// The Windows error for the C library's error numbers the file functions report.
DWORD WindowsError(int errnoValue) {
    switch (errnoValue) {
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case ENOENT:
            return ERROR_PATH_NOT_FOUND;
        case EBUSY:
            return ERROR_SHARING_VIOLATION;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        default:
            return 0;
    }
}

}   // namespace

// Windows' own message in the user's language; the C library's text when Windows has none.
std::u16string MainForm::ErrorText(const std::error_code& error) {
    DWORD code = 0;
    if (error.category() == std::system_category())
        code = DWORD(error.value());
    else if (error.category() == std::generic_category())
        code = WindowsError(error.value());
    if (code != 0) {
        wchar_t* buf = nullptr;
        const DWORD n =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
        if (n > 0 && buf) {
            std::u16string s = U16(buf, n);
            LocalFree(buf);
            while (!s.empty() && (s.back() == u'\r' || s.back() == u'\n' || s.back() == u' '))
                s.pop_back();
            return s;
        }
        if (buf) LocalFree(buf);
    }
    const std::string m = error.message();
    return std::u16string(m.begin(), m.end());
}

bool MainForm::EscDown() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

void MainForm::DiscardQueuedUndoKeys() {
    // Take every queued key message out, then put back all but those of Esc and Delete, in
    // order.
    std::vector<MSG> keep;
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        const bool key = m.message == WM_KEYDOWN || m.message == WM_KEYUP;
        const bool undo = (key && (m.wParam == VK_ESCAPE || m.wParam == VK_DELETE)) ||
                          (m.message == WM_CHAR && m.wParam == 0x1B);
        if (!undo) keep.push_back(m);
    }
    for (const MSG& k : keep) PostMessageW(k.hwnd, k.message, k.wParam, k.lParam);
}
