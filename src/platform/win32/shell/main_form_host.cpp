// MainForm as the FormHost that TForm1 drives: control texts, lists, check marks and
// enabling on the native controls; the paint box, the cursor and the window's place; closing,
// messages, error texts and the keys that stop or undo.
#include "platform/win32/shell/main_form.h"

#include <commdlg.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "app/hatch_window.h"
#include "app/window_placement.h"
#include "platform/win32/shell/main_form_common.h"
#include "platform/win32/shell/message_box.h"

using namespace shell;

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

void MainForm::PresentPaintBoxPart(int left, int top, int right, int bottom) {
    HWND h = Ctrl(Ctl::PaintBox1);
    if (!h) return;
    if (HDC dc = GetDC(h)) {
        // Only the changed pixels travel to the screen.
        IntersectClipRect(dc, left, top, right, bottom);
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
    ShowTextBox(instance_, hwnd_, text, kAppTitle, dpi_);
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
    // Take every queued key message out, then put back all but those of Esc, Delete and
    // Ctrl+Z, in order.
    std::vector<MSG> keep;
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        const bool key = m.message == WM_KEYDOWN || m.message == WM_KEYUP;
        // Z goes too, for Ctrl+Z: while busy the boxes are disabled, so no one types it.
        const bool undoKey = m.wParam == VK_ESCAPE || m.wParam == VK_DELETE || m.wParam == 'Z';
        const bool undo = (key && undoKey) ||
                          (m.message == WM_CHAR && (m.wParam == 0x1B || m.wParam == 0x1A));
        if (!undo) keep.push_back(m);
    }
    for (const MSG& k : keep) PostMessageW(k.hwnd, k.message, k.wParam, k.lParam);
}

bool MainForm::ChooseColour(uint32_t& rgb, std::array<uint32_t, 16>& custom) {
    std::array<COLORREF, 16> cust;
    for (size_t i = 0; i < cust.size(); ++i) cust[i] = COLORREF(custom[i] & 0xFFFFFFu);
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = hwnd_;
    cc.rgbResult = COLORREF(rgb & 0xFFFFFFu);
    cc.lpCustColors = cust.data();
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&cc)) return false;
    rgb = uint32_t(cc.rgbResult);
    for (size_t i = 0; i < cust.size(); ++i) custom[i] = uint32_t(cust[i]);
    return true;
}

void MainForm::Repaint(Ctl c) {
    if (HWND h = Ctrl(c)) InvalidateRect(h, nullptr, TRUE);
}
