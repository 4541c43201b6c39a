// The Win32 window: its layout as designed, FormHost on real controls, and the routing of
// keys, wheel, mouse and control events to TForm1.
#include "platform/win32/shell/main_form.h"

#include <gtest/gtest.h>
#include <imm.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/hatch_window.h"
#include "app/help_text.h"
#include "app/status_texts.h"
#include "render/view.h"
#include "util/text_unit.h"

namespace fs = std::filesystem;

namespace {

// The horizontal DPI of the screen, 96 at normal size. The device context is borrowed from the
// system and has to be given back.
int Dpi() {
    HDC dc = GetDC(nullptr);
    const int d = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return d;
}

// Scales a design measure, given at 96 DPI, to the screen. MulDiv rounds to the nearest pixel, so
// each part must be scaled by itself before adding: at 144 DPI 21 and 17 become 32 and 26,
// together 58, while their sum 38 becomes 57.
int S(int v) { return MulDiv(v, Dpi(), 96); }

// UTF-8 for the failure messages, since a narrow stream does not print UTF-16 text.
std::string Utf16(const std::u16string& s) { return Utf16ToUtf8(s); }

// Place and size in pixels, compared exactly in all four values.
struct Box {
    int x, y, w, h;
    friend bool operator==(const Box&, const Box&) = default;
};

// Lets a failed comparison print both boxes as figures; gtest would otherwise show their raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x << "," << b.y << " " << b.w << "x" << b.h << ")";
}

// Gives each test a real window of its own, without a form attached. Tests reach the controls
// through their handles and by messages, as the system does.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // handle without checking it.
        ASSERT_TRUE(win_.Create());
        ASSERT_NE(win_.Hwnd(), nullptr);
    }

    // A control's place relative to the form's client area.
    Box Place(Ctl c) {
        RECT r;
        // GetWindowRect answers in screen coordinates, so the client area's origin is mapped to
        // the screen too and subtracted. The title bar and frame thus drop out of the result.
        GetWindowRect(win_.Control(c), &r);
        POINT o{0, 0};
        ClientToScreen(win_.Hwnd(), &o);
        return {r.left - o.x, r.top - o.y, r.right - r.left, r.bottom - r.top};
    }

    // Whole lines of the help that fit in its text area, in the font it shows.
    int MemoLinesInSight() {
        HWND memo = win_.Control(Ctl::Memo1);
        RECT r{};
        // The edit control's formatting rectangle, which is smaller than its window by the border
        // and the inner margins.
        SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        HDC dc = GetDC(memo);
        // The old font is kept to be selected back before the context is released; otherwise the
        // control's font would stay selected in it.
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(memo, WM_GETFONT, 0, 0)));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(memo, dc);
        // Integer division leaves out a line that is only partly in sight. If the metrics cannot
        // be read, the zeroed height gives 0 lines and no division by zero.
        return tm.tmHeight > 0 ? int(r.bottom - r.top) / int(tm.tmHeight) : 0;
    }

    Box Client() {
        RECT r;
        GetClientRect(win_.Hwnd(), &r);
        return {0, 0, r.right, r.bottom};
    }

    // Asks for a client size by adding the frame for the window's current styles. The window may
    // refuse part of it, as it does below its least size, so callers that need the result read it
    // back.
    void SetClientSize(int w, int h) {
        RECT r{0, 0, w, h};
        AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(win_.Hwnd(), GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongPtrW(win_.Hwnd(), GWL_EXSTYLE)));
        SetWindowPos(win_.Hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }

    // Only constructed here; the window itself comes with Create in SetUp, once per test.
    MainForm win_{GetModuleHandleW(nullptr)};
};

// The least client height: the bar, the status line, the hatch settings, four lines of help
// and the counters.
// The hatch settings column: the line and fill boxes, the pattern boxes, then the regions'.
constexpr int kSettingsH = 566;
// The help's least height: a line and its edges.
constexpr int kHelpMinH = 30;
// A client height the layout tests use: above the least one.
constexpr int kLaidOutH = 700;
// The bar, the status line and the three parts of the right-hand column, plus four bevels: two of
// the outer panel and two of the column. At 96 DPI that is 41 + 32 + 566 + 30 + 16 + 4 = 689. Each
// part is scaled alone, as the layout does it, or rounding would put the sum off by a pixel.
int MinClientH() {
    return S(41) + S(32) + S(kSettingsH) + S(kHelpMinH) + S(16) + 4 * (S(1) > 0 ? S(1) : 1);
}

TEST_F(Window, OpensAtTheDesignedClientSizeWithItsCaption) {
    EXPECT_EQ(Client(), (Box{0, 0, S(499), MinClientH()}));
    wchar_t buf[64] = {};
    GetWindowTextW(win_.Hwnd(), buf, 64);
    // wchar_t is 16 bits wide on Windows, so the buffer can be read as UTF-16 as it is.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buf)), kAppTitle);
}

TEST_F(Window, LaysOutThePanelsAsDesigned) {
    SetClientSize(S(499), S(kLaidOutH));
    // A bevel never shrinks to nothing, whatever the scale.
    const int b = S(1) > 0 ? S(1) : 1;   // panel bevel
    const int w = S(499), h = S(kLaidOutH);
    // At 96 DPI and a client area of 499 x 700 this leaves a paint box of 303 x 625, and in the
    // column 625 - 2 - 16 - 566 = 41 pixels for the help.
    const int boxW = w - 2 * b - S(194), boxH = h - S(41) - S(32) - 2 * b;
    const struct {
        const char* name;
        Ctl c;
        // Relative to the client area also for controls that sit inside panels, because Place
        // measures from there.
        Box want;
    } cases[] = {
        {"paint box, the rest of Panel1", Ctl::PaintBox1, {b, b, boxW, boxH}},
        {"settings column on the right", Ctl::Panel3, {b + boxW, b, S(194), boxH}},
        {"status line under both, two lines high", Ctl::LabelM, {b, b + boxH, w - 2 * b, S(32)}},
        {"hatch settings at the column's top",
         Ctl::Panel4,
         {b + boxW + b, 2 * b, S(194) - 2 * b, S(kSettingsH)}},
        {"counters at the column's bottom",
         Ctl::LabelN,
         {b + boxW + b, b + boxH - b - S(16), S(194) - 2 * b, S(16)}},
        {"help between them",
         Ctl::Memo1,
         {b + boxW + b, 2 * b + S(kSettingsH), S(194) - 2 * b, boxH - 2 * b - S(16) - S(kSettingsH)}},
        {"OK on the bottom bar", Ctl::Button1, {S(4), h - S(41) + S(4), S(85), S(35)}},
        {"Cancel beside it", Ctl::Button2, {S(100), h - S(41) + S(4), S(130), S(35)}},
        {"spacing box", Ctl::Edit1, {b + boxW + b + S(52), 2 * b + S(101), S(77), S(21)}},
        {"cross hatch box", Ctl::CheckBox2, {b + boxW + b + S(8), 2 * b + S(154), S(137), S(17)}},
    };
    for (const auto& c : cases) EXPECT_EQ(Place(c.c), c.want) << c.name;
}

TEST_F(Window, OnResizeOnlyThePaintBoxAndTheHelpChangeSize) {
    SetClientSize(S(499), S(kLaidOutH));
    // The places before resizing are the reference, so the checks below state only what changes.
    const Box box = Place(Ctl::PaintBox1), p4 = Place(Ctl::Panel4), memo = Place(Ctl::Memo1);
    SetClientSize(S(499) + 200, S(kLaidOutH) + 40);   // still within a 768-pixel screen
    // The paint box takes all of the growth in both directions. The column keeps its width and
    // moves right, and within it only the help grows taller.
    EXPECT_EQ(Place(Ctl::PaintBox1), (Box{box.x, box.y, box.w + 200, box.h + 40}));
    EXPECT_EQ(Place(Ctl::Panel3).w, S(194));
    EXPECT_EQ(Place(Ctl::Panel4), (Box{p4.x + 200, p4.y, p4.w, p4.h}));
    EXPECT_EQ(Place(Ctl::Memo1), (Box{memo.x + 200, memo.y, memo.w, memo.h + 40}));
    int pw = 0, ph = 0;
    // The size the form is told has to follow the control, since the view is scaled to it.
    win_.GetPaintBoxSize(pw, ph);
    EXPECT_EQ(pw, box.w + 200);
    EXPECT_EQ(ph, box.h + 40);
    // Asked for less than the minimum, the window keeps a paint box, and the help keeps a
    // whole line in sight between the hatch settings and the counters (the tooltips say the
    // rest, so that the window fits a 768-pixel screen).
    SetClientSize(100, 100);
    win_.GetPaintBoxSize(pw, ph);
    EXPECT_GT(pw, 0);
    EXPECT_GT(ph, 0);
    EXPECT_EQ(Client().h, MinClientH());
    const Box settings = Place(Ctl::Panel4), help = Place(Ctl::Memo1),
              counters = Place(Ctl::LabelN);
    // Settings, help and counters touch: each begins where the one above ends, so nothing overlaps
    // even at the least height.
    EXPECT_EQ(help.y, settings.y + settings.h);
    EXPECT_EQ(counters.y, help.y + help.h);
    EXPECT_GE(MemoLinesInSight(), 1);
    RECT wr{};
    GetWindowRect(win_.Hwnd(), &wr);
    // The limit holds for the whole window, frame included, not for the client area.
    EXPECT_GE(wr.right - wr.left, S(320));
    EXPECT_GE(wr.bottom - wr.top, S(320));
}

// The window at its default size for `dpi`, as Windows resizes it when the DPI changes.
void AtDefaultSize(HWND form, UINT dpi) {
    // Scales for the DPI asked for, not for the screen's as S does, so a test can try 144 DPI on a
    // 96 DPI screen.
    auto s = [&](int v) { return MulDiv(v, int(dpi), 96); };
    const int b = s(1) > 0 ? s(1) : 1;
    RECT r{0, 0, s(499), s(41) + s(32) + s(kSettingsH) + s(kHelpMinH) + s(16) + 4 * b};
    AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrW(form, GWL_EXSTYLE)));
    // The message carries the new DPI in both words of wParam and the proposed window rectangle in
    // lParam. Being sent and not posted, it has been handled by the time the call returns, and the
    // caller can measure at once.
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
}

// The text's box in the control's own font, broken into lines as the control breaks them.
RECT TextBox(HWND control, const std::u16string& text, int width, UINT format) {
    HDC dc = GetDC(control);
    // Measures in the font the control really uses; a new context starts with the system font,
    // whose widths differ.
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    // DT_CALCRECT draws nothing and returns the size in r. With word breaking, the height grows
    // with the lines, and the width goes past the given one only if a word cannot be broken. On a
    // single line the width is that of the text, so callers may pass 0. DT_NOPREFIX counts '&' as
    // a character.
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), -1, &r,
              format | DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return r;
}

// Every status text the window can show fits its status line, whole, at the default width:
// broken into lines no wider than the line and no more of them than it holds.
TEST_F(Window, EveryStatusTextFitsTheStatusLineAtTheDefaultSize) {
    for (const UINT dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        AtDefaultSize(win_.Hwnd(), dpi);
        HWND label = win_.Control(Ctl::LabelM);
        RECT rc{};
        GetClientRect(label, &rc);
        // Also proves that the DPI change took effect before any text is measured. At 144 DPI 499
        // becomes 749 and the bevel 2, which leaves 745.
        ASSERT_EQ(rc.right, MulDiv(499, int(dpi), 96) - 2 * std::max(1, MulDiv(1, int(dpi), 96)));
        for (const std::u16string& text : status::StatusSamples()) {
            const RECT r = TextBox(label, text, rc.right, DT_CENTER | DT_WORDBREAK);
            // Exceeds the line only when a piece of text has no place to break.
            EXPECT_LE(r.right, rc.right) << Utf16(text);
            EXPECT_LE(r.bottom, rc.bottom) << Utf16(text);
        }
    }
}

// The help shows each of its lines whole in the column, and names every box by its caption.
TEST_F(Window, HelpLinesFitTheColumnAndNameEveryBox) {
    for (const UINT dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        AtDefaultSize(win_.Hwnd(), dpi);
        HWND memo = win_.Control(Ctl::Memo1);
        RECT area{};
        SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
        const std::u16string help = HelpText();
        for (size_t from = 0; from < help.size();) {
            // Without a further line break find returns npos, and the minimum turns that into the
            // end of the text, so the last line is measured too.
            const size_t end = std::min(help.find(u"\r\n", from), help.size());
            const std::u16string line = help.substr(from, end - from);
            if (!line.empty()) {
                EXPECT_LE(TextBox(memo, line, 0, DT_SINGLELINE).right, area.right - area.left)
                    << Utf16(line);
            }
            // Skips the two characters of the line break. After the last line this lies past the
            // end, which stops the loop.
            from = end + 2;
        }
    }
    for (Ctl c : {Ctl::CheckBox2, Ctl::CheckBox3, Ctl::CheckBox4, Ctl::CheckBox5, Ctl::CheckBox6,
                  Ctl::CheckBox7, Ctl::CheckBox8, Ctl::CheckBox9, Ctl::CheckBox10, Ctl::CheckBox11}) {
        // The caption is read from the control, so renaming a box without changing the help fails
        // here.
        const std::u16string caption = win_.GetText(c);
        ASSERT_FALSE(caption.empty());
        EXPECT_NE(HelpText().find(caption), std::u16string::npos) << Utf16(caption);
        EXPECT_FALSE(ControlHint(c).empty()) << Utf16(caption);
    }
}

// What the box showed, read while it is open.
struct SeenBox {
    // Kept in a global, as a timer procedure is given no pointer of the caller's.
    std::u16string text;
    bool noPrefix = false, fits = false;
    // The font's lfHeight; negative values give the character height without the internal leading.
    LONG fontHeight = 0;
} g_seen;

// Timer calls that found no box with our text; reset before each use.
int g_ticks = 0;

// A dialog box of this thread on the screen; with `ours`, only one with our text control.
HWND OpenBox(bool ours) {
    struct Want {
        bool ours;
        HWND found = nullptr;
    } want{ours};
    // The callback gets its wish and returns its find through the pointer in its parameter.
    // Returning TRUE goes on to the next window, FALSE stops at the match, so found stays null
    // when none fits.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
            auto& w = *reinterpret_cast<Want*>(p);
            wchar_t cls[16] = {};
            GetClassNameW(h, cls, 16);
            // "#32770" is the class name the system gives to dialog boxes.
            if (std::wstring(cls) != L"#32770" || !IsWindowVisible(h)) return TRUE;
            if (w.ours && !GetDlgItem(h, 100)) return TRUE;
            w.found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&want));
    return want.found;
}

// Runs inside the box's own modal loop, which dispatches the timer's messages while ShowMessage is
// still waiting. It reads what the box shows into g_seen and then closes it.
void CALLBACK ReadBoxAndClose(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = OpenBox(true);
    if (!box) {
        // Not open yet, or another kind of box: closed after two seconds, unread.
        if (++g_ticks < 20) return;
        KillTimer(nullptr, id);
        // Closing the foreign box lets ShowMessage return. g_seen stays empty, so the test fails
        // on its checks instead of hanging.
        if (HWND other = OpenBox(false)) SendMessageW(other, WM_COMMAND, IDOK, 0);
        return;
    }
    // Stopped before anything is read, so that no later tick handles the same box again.
    KillTimer(nullptr, id);
    HWND text = GetDlgItem(box, 100);
    wchar_t buf[1024] = {};
    GetWindowTextW(text, buf, 1024);
    g_seen.text = reinterpret_cast<const char16_t*>(buf);
    g_seen.noPrefix = (GetWindowLongW(text, GWL_STYLE) & SS_NOPREFIX) != 0;
    // Null when the control uses the system font; the height then stays 0 and the test's font
    // check fails.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    if (font) GetObjectW(font, sizeof lf, &lf);
    g_seen.fontHeight = lf.lfHeight;
    RECT rc{};
    GetClientRect(text, &rc);
    // Broken at the control's own width, so a text that needs one line more than the box has shows
    // up as too tall.
    const RECT need = TextBox(text, g_seen.text, rc.right, DT_WORDBREAK);
    g_seen.fits = need.right <= rc.right && need.bottom <= rc.bottom;
    // Comes last: closing the box destroys the control all the values above were read from.
    SendMessageW(box, WM_COMMAND, IDOK, 0);
}

// The message box shows its text as given, underscores and '&' included, whole, in the
// window's font (in the system's message font Wine's Japanese faces drop the underscores).
TEST_F(Window, MessageBoxShowsItsTextAsItIsInTheWindowsFont) {
    // Holds what a label could alter: an '&' that may be taken as a prefix, underscores,
    // backslashes, line breaks and a last line long enough to need breaking.
    const std::u16string text =
        u"JWC_TEMP.TXT を保存できませんでした。\r\nC:\\外部変形_A&B\\JWC_TEMP.TXT\r\n"
        u"理由：同じ名前のフォルダがあります。\r\n\r\n図面とハッチはそのまま残っています。"
        u"原因を取り除いてからもう一度[OK]を押すか、[キャンセル]で保存せずに終了して下さい。";
    g_seen = {};
    g_ticks = 0;
    // A window of an earlier test posted the quit that ends the program: a modal loop
    // would end on it at once.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    // A timer without a window: the system chooses its id, and only that returned value can stop
    // it. It must be running before ShowMessage, which does not return until the box is closed.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, ReadBoxAndClose);
    win_.ShowMessage(text);
    // Does nothing after a normal run, where the callback has already stopped the timer; it
    // matters if ShowMessage returned without waiting.
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_seen.text, text);
    EXPECT_TRUE(g_seen.noPrefix);
    EXPECT_TRUE(g_seen.fits);
    EXPECT_EQ(g_seen.fontHeight, -S(13));
}

TEST_F(Window, WindowBoundsComeBackAsSet) {
    const WindowBounds set{120, 20, 640, 740};   // above the least size the settings column needs
    win_.SetWindowBounds(set);
    const WindowBounds got = win_.GetWindowBounds();
    EXPECT_EQ(got.left, set.left);
    EXPECT_EQ(got.top, set.top);
    // Sizes may come back a pixel off, whereas the position has to be exact.
    EXPECT_NEAR(got.width, set.width, 1);
    EXPECT_NEAR(got.height, set.height, 1);
    const ScreenRect r = win_.ControlScreenRect(Ctl::PaintBox1);
    int w = 0, h = 0;
    win_.GetPaintBoxSize(w, h);
    // Hence the + 1: a box from 10 to 19 is 10 pixels wide.
    EXPECT_EQ(r.right - r.left + 1, w) << "right and bottom are the last pixel inside";
    EXPECT_EQ(r.bottom - r.top + 1, h);
}

TEST_F(Window, ListsHoldTheirItemsAndSelection) {
    std::vector<std::u16string> items{u"現在線色", u"線色1", u"SXF-1"};
    win_.SetItems(Ctl::ComboBox1, items);
    // Three items have the indices 0 to 2. Any other index, 3 being the first, clears the
    // selection, which then reads as -1 with an empty text. A valid row stands before the first
    // bad one, so that there is a selection to clear.
    const struct {
        int set, want;
        std::u16string text;
    } cases[] = {
        {2, 2, u"SXF-1"}, {0, 0, u"現在線色"}, {3, -1, u""}, {-1, -1, u""}, {266, -1, u""}};
    for (const auto& c : cases) {
        win_.SetItemIndex(Ctl::ComboBox1, c.set);
        EXPECT_EQ(win_.GetItemIndex(Ctl::ComboBox1), c.want) << c.set;
        EXPECT_EQ(win_.GetText(Ctl::ComboBox1), c.text) << c.set;
    }
    // The angle lists offer their angles and take any typed text.
    HWND angle = win_.Control(Ctl::ComboBox4);
    EXPECT_EQ(SendMessageW(angle, CB_GETCOUNT, 0, 0), 16);
    // Texts that are no number are kept as typed too: the control does not judge them.
    for (const char16_t* t : {u"45", u"-135", u"abc", u""}) {
        win_.SetText(Ctl::ComboBox4, t);
        EXPECT_EQ(win_.GetText(Ctl::ComboBox4), t);
    }
}

TEST_F(Window, BoxesTakeTwelveCharactersWithoutInputMethod) {
    for (Ctl c : {Ctl::Edit1, Ctl::Edit2}) {
        HWND h = win_.Control(c);
        EXPECT_EQ(SendMessageW(h, EM_GETLIMITTEXT, 0, 0), 12);
        // No input context means the input method is cut off from the box, so typed digits arrive
        // directly as half-width characters.
        EXPECT_EQ(ImmGetContext(h), nullptr);
    }
    for (Ctl c : {Ctl::ComboBox1, Ctl::ComboBox2, Ctl::ComboBox4, Ctl::ComboBox5})
        EXPECT_EQ(ImmGetContext(win_.Control(c)), nullptr);
    HWND memo = win_.Control(Ctl::Memo1);
    EXPECT_TRUE(GetWindowLongPtrW(memo, GWL_STYLE) & ES_READONLY);
    // Without a tab stop the Tab key passes over the help and stays with the settings.
    EXPECT_FALSE(GetWindowLongPtrW(memo, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(Window, ChecksAndEnabling) {
    // Goes both ways, so a setter that only ever sets or only ever clears is caught.
    for (bool on : {true, false, true}) {
        win_.SetChecked(Ctl::CheckBox2, on);
        EXPECT_EQ(win_.GetChecked(Ctl::CheckBox2), on);
    }
    win_.SetEnabled(Ctl::Panel4, false);
    EXPECT_FALSE(IsWindowEnabled(win_.Control(Ctl::Panel4)));
    win_.SetEnabled(Ctl::Panel4, true);
    EXPECT_TRUE(IsWindowEnabled(win_.Control(Ctl::Panel4)));
}

TEST_F(Window, DiscardQueuedUndoKeysKeepsTheOtherKeysInOrder) {
    HWND h = win_.Hwnd();
    // The letters A, B and C stand between the keys to be dropped: Escape, Delete and Z, with
    // their releases and the characters 0x1B (Escape) and 0x1A (Ctrl+Z) they produce.
    PostMessageW(h, WM_KEYDOWN, 'A', 0);
    PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(h, WM_CHAR, 0x1B, 0);
    PostMessageW(h, WM_KEYUP, VK_ESCAPE, 0);
    PostMessageW(h, WM_KEYDOWN, 'B', 0);
    PostMessageW(h, WM_KEYDOWN, VK_DELETE, 0);
    PostMessageW(h, WM_KEYUP, VK_DELETE, 0);
    PostMessageW(h, WM_KEYDOWN, 'Z', 0);
    PostMessageW(h, WM_CHAR, 0x1A, 0);
    PostMessageW(h, WM_KEYDOWN, 'C', 0);
    win_.DiscardQueuedUndoKeys();
    std::string left;
    MSG m;
    while (PeekMessageW(&m, h, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) left += char(m.wParam);
    // The loop above takes the messages without translating them, so no characters are added: one
    // letter for each key press left, in the order posted.
    EXPECT_EQ(left, "ABC");
}

// --- with TForm1 attached -----------------------------------------------------------------

class WindowWithForm : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        // The process id keeps test programs that run side by side apart. What an earlier run with
        // the same id left is removed first.
        dir_ = fs::temp_directory_path() /
               ("nurihatch-win-test-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Four lines that close a rectangle of 100 x 60, so a click inside has a region to work
        // on. The stream is a temporary: it is closed at the end of the statement, before the form
        // reads the file. Binary mode keeps each \r\n as written.
        std::ofstream(dir_ / "JWC_TEMP.TXT", std::ios::binary)
            << "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n 0 0 100 0\r\n 100 0 100 60\r\n 100 60 0 "
               "60\r\n 0 60 0 0\r\n";
        // The program's path serves only to lead the form to dir_; no such program is put there.
        form_ =
            std::make_unique<TForm1>(win_, gval_, FormFiles::BesideProgram(dir_ / "nurihatch.exe"));
        // Before FormCreate, so that whatever its calls set off in the controls already finds the
        // form.
        win_.Attach(form_.get());
        form_->FormCreate();
        form_->FormShow();
        win_.Show(SW_SHOWNOACTIVATE);
        Pump();
    }
    void TearDown() override {
        // The window outlives the form, so it is detached first; a message arriving later would
        // otherwise reach a destroyed form.
        win_.Attach(nullptr);
        form_.reset();
        std::error_code ec;
        // With an error code the removal does not throw, so a file still held open does not fail
        // the test.
        fs::remove_all(dir_, ec);
    }
    // Handles all messages now in the queue, and those they post, then returns without waiting for
    // more.
    static void Pump() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    // In screen coordinates, as SetCursorPos and the wheel message take them.
    POINT Centre(Ctl c) {
        const ScreenRect r = win_.ControlScreenRect(c);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A message as the program's loop would take it from the queue, for handing straight to
    // PreTranslate. The target is the control that has the focus, which need not be the one under
    // the cursor.
    MSG Msg(UINT msg, WPARAM wp, LPARAM lp, Ctl target = Ctl::Button1) {
        MSG m{};
        m.hwnd = win_.Control(target);
        m.message = msg;
        m.wParam = wp;
        m.lParam = lp;
        return m;
    }

    fs::path dir_;
    // Declared before form_ and so destroyed after it, since the form is constructed on it.
    UnitGval gval_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(WindowWithForm, StartsWithTheListsFilledAndTheStatusShown) {
    EXPECT_EQ(SendMessageW(win_.Control(Ctl::ComboBox1), CB_GETCOUNT, 0, 0), 266);
    EXPECT_EQ(SendMessageW(win_.Control(Ctl::ComboBox2), CB_GETCOUNT, 0, 0), 51);
    // The counters start at 0 although the drawing already holds four lines.
    EXPECT_EQ(win_.GetText(Ctl::LabelN), u"線:0　点:0　円弧:0");
    EXPECT_EQ(win_.GetText(Ctl::LabelM), u"ハッチを行う箇所をクリックして下さい。");
    EXPECT_NE(win_.GetText(Ctl::Memo1).find(u"・外部変形ですので"), std::u16string::npos);
    EXPECT_TRUE(form_->FirstDrawFlag);
}

TEST_F(WindowWithForm, KeyPreviewConsumesViewKeysOutsideTheSettingsColumn) {
    const struct {
        const char* where;
        Ctl over;
        bool consumed;
    } cases[] = {{"over the preview", Ctl::PaintBox1, true},
                 {"over the settings", Ctl::Panel3, false}};
    for (const auto& c : cases) {
        const POINT p = Centre(c.over);
        SetCursorPos(p.x, p.y);
        // Both rows send the key to the same list, so only the cursor's place can make the
        // difference.
        MSG m = Msg(WM_KEYDOWN, VK_HOME, 0, Ctl::ComboBox1);
        EXPECT_EQ(win_.PreTranslate(m), c.consumed) << c.where;
        MSG other = Msg(WM_KEYDOWN, 'A', 0, Ctl::Edit1);
        EXPECT_FALSE(win_.PreTranslate(other))
            << c.where << ": a key the form does not use goes on";
    }
}

TEST_F(WindowWithForm, WheelZoomsOnlyOverThePreview) {
    const double scale = gval_.VScale;
    // With a scale of 0 the products compared below would all be equal and prove nothing.
    ASSERT_GT(scale, 0);
    const POINT over = Centre(Ctl::PaintBox1), away = Centre(Ctl::Panel3);
    // The cursor decides where the wheel acts; the message says where it was rolled.
    SetCursorPos(away.x, away.y);
    // The wheel's movement is a signed number in the high word of wParam; the cast to WORD keeps a
    // negative one from spilling over.
    MSG m = Msg(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), MAKELPARAM(away.x, away.y),
                Ctl::ComboBox1);
    EXPECT_FALSE(win_.PreTranslate(m));
    EXPECT_DOUBLE_EQ(gval_.VScale, scale);
    SetCursorPos(over.x, over.y);
    m = Msg(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), MAKELPARAM(over.x, over.y),
            Ctl::ComboBox1);
    EXPECT_TRUE(win_.PreTranslate(m));
    EXPECT_DOUBLE_EQ(gval_.VScale, scale * 1.5) << "rolled towards the user: zoom in";
    m = Msg(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(WHEEL_DELTA)), MAKELPARAM(over.x, over.y),
            Ctl::ComboBox1);
    EXPECT_TRUE(win_.PreTranslate(m));
    // One step back undoes one step forward exactly, so the factor is the same in both directions.
    EXPECT_DOUBLE_EQ(gval_.VScale, scale);
}

TEST_F(WindowWithForm, MouseButtonsAndModifiersReachThePaintBoxHandlers) {
    HWND box = win_.Control(Ctl::PaintBox1);
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(40, 30));
    // Buttons and modifier keys share one set of flags, compared as a whole, so a flag too many
    // fails as well.
    EXPECT_EQ(form_->MouseBtnState, kMouseLeft | kMouseShift);
    EXPECT_EQ(GetCapture(), box) << "the drag keeps the mouse";
    SendMessageW(box, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_CONTROL, MAKELPARAM(50, 35));
    // A second button adds to the state and does not replace it: Shift stays from the first press
    // although this message no longer carries it. The position also stays that of the first press,
    // (40, 30).
    EXPECT_EQ(form_->MouseBtnState, kMouseLeft | kMouseRight | kMouseShift | kMouseCtrl);
    EXPECT_EQ(form_->MouseBtnX, 40);
    EXPECT_EQ(form_->MouseBtnY, 30);
    SendMessageW(box, WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(42, 31));
    // Releasing one button ends the whole action, even with the right one still held.
    EXPECT_EQ(form_->MouseBtnState, 0);
    // Windows sends this in place of the second press, so the handler has to treat it as a press
    // with the double flag added.
    SendMessageW(box, WM_MBUTTONDBLCLK, MK_MBUTTON, MAKELPARAM(5, 6));
    EXPECT_EQ(form_->MouseBtnState, kMouseMiddle | kMouseDouble);
    SendMessageW(box, WM_MBUTTONUP, 0, MAKELPARAM(5, 6));
    EXPECT_NE(GetCapture(), box);
}

// Each display box reaches its switch; a hatch leaves both as the user set them.
TEST_F(WindowWithForm, CheckBoxClicksReachTheFormAndOutlastAHatch) {
    const struct {
        Ctl box;
        // A pointer to the member, so that one loop can check each box against its own switch.
        bool TgraAttribute::*shown;
    } boxes[] = {{Ctl::CheckBox3, &TgraAttribute::DisplayHatch},
                 {Ctl::CheckBox4, &TgraAttribute::DisplayHasen}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(int(b.box));
        // The switches start on. A box hides its part when ticked, so the box and its switch hold
        // opposite values.
        ASSERT_TRUE(gval_.GraAtt.*b.shown);
        // BM_CLICK acts like the user's click: it changes the mark and notifies the parent, which
        // SetChecked does not.
        SendMessageW(win_.Control(b.box), BM_CLICK, 0, 0);
        EXPECT_TRUE(win_.GetChecked(b.box));
        EXPECT_FALSE(gval_.GraAtt.*b.shown);
    }
    HWND box = win_.Control(Ctl::PaintBox1);
    int w = 0, h = 0;
    win_.GetPaintBoxSize(w, h);
    const int32_t read = form_->JG->EntLineN;
    // Press and release at the same point make a click and not a drag. The middle of the paint box
    // lies inside the rectangle.
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w / 2, h / 2));
    SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(w / 2, h / 2));
    EXPECT_GT(form_->JG->EntLineN, read) << "the rectangle was hatched";
    for (const auto& b : boxes) {
        SCOPED_TRACE(int(b.box));
        EXPECT_TRUE(win_.GetChecked(b.box));
        EXPECT_FALSE(gval_.GraAtt.*b.shown);
        // Setting the box from the program fires no handler.
        win_.SetChecked(b.box, false);
        // Had clearing the box run the handler, the switch would be on again by now.
        EXPECT_FALSE(gval_.GraAtt.*b.shown);
    }
}

// The fill's list reaches the form, and a click then fills the rectangle with solids in the
// pen's colour; the swatch shows that colour.
TEST_F(WindowWithForm, FillListReachesTheFormAndAClickFills) {
    HWND list = win_.Control(Ctl::ComboBox6);
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 2);
    // CB_SETCURSEL does not notify the parent, so the test sends the CBN_SELCHANGE itself, with
    // the control's id and the code packed in wParam as the list would do it.
    SendMessageW(list, CB_SETCURSEL, 1, 0);
    SendMessageW(GetParent(list), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE), LPARAM(list));
    EXPECT_EQ(form_->fill_mode, 1);
    EXPECT_EQ(win_.GetText(Ctl::Button3), u"線色");
    HWND box = win_.Control(Ctl::PaintBox1);
    int w = 0, h = 0;
    win_.GetPaintBoxSize(w, h);
    const int32_t lines = form_->JG->EntLineN;
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w / 2, h / 2));
    SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(w / 2, h / 2));
    // No line is added: with the fill chosen, the same click that hatches in the test above makes
    // solids instead.
    EXPECT_EQ(form_->JG->EntLineN, lines);
    // Either kind of solid will do, so the check does not depend on how the rectangle is divided.
    EXPECT_GT(form_->JG->EntSld3N + form_->JG->EntSld4N, 0) << "the rectangle was filled";
    EXPECT_GT(form_->LastSolids, 0);
}

TEST_F(WindowWithForm, ClosingRunsTheCloseHandlerOnceAndWritesNothing) {
    // Taken after the form has read the file, so any later write by the closing form would show as
    // a new time.
    const auto before = fs::last_write_time(dir_ / "JWC_TEMP.TXT");
    SendMessageW(win_.Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(win_.Hwnd(), nullptr);
    EXPECT_EQ(fs::last_write_time(dir_ / "JWC_TEMP.TXT"), before);
    // Closing by the window's own button must not leave a settings file either.
    EXPECT_FALSE(fs::exists(dir_ / "nurihatch.dat"));
    MSG m;
    // Removes the quit message while checking for it, so that it does not stay in this thread's
    // queue for a later test.
    EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program ends";
}

}   // namespace
