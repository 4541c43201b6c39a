// The window's own message box: the system's draws its text in the message font, in which
// Wine's Japanese faces lose the underscores of a name like JWC_TEMP.TXT. This one uses the
// window's font, shows the text as it is (no '&' prefixes) and sizes itself to it.
#include "platform/win32/shell/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/shell/main_form_common.h"

using namespace shell;

namespace {

constexpr int kIdText = 100, kIdIcon = 101;

struct BoxState {
    const std::u16string* text;
    UINT dpi;
    HFONT font = nullptr;
};

int Scale(const BoxState& s, int v) { return MulDiv(v, int(s.dpi), 96); }

// A dialog template in memory: the caption and three items (the icon, the text, OK), all
// placed once the dialog knows its font.
std::vector<WORD> Template(const std::u16string& title) {
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const std::u16string& s) {
        for (char16_t c : s) t.push_back(WORD(c));
        t.push_back(0);
    };
    auto align = [&] {
        if (t.size() % 2) t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
    dword(0);
    t.push_back(3);                               // items
    for (int i = 0; i < 4; ++i) t.push_back(0);   // x, y, cx, cy
    t.push_back(0);                               // no menu
    t.push_back(0);                               // the standard class
    text(title);
    const struct {
        DWORD style;
        WORD id, cls;
    } items[] = {
        {WS_CHILD | WS_VISIBLE | SS_ICON, kIdIcon, 0x0082},
        {WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kIdText, 0x0082},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 0x0080},
    };
    for (const auto& it : items) {
        align();
        dword(it.style);
        dword(0);
        for (int i = 0; i < 4; ++i) t.push_back(0);
        t.push_back(it.id);
        t.push_back(0xFFFF);
        t.push_back(it.cls);
        text(it.id == IDOK ? u"OK" : u"");
        t.push_back(0);   // no creation data
    }
    return t;
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* s = reinterpret_cast<BoxState*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            s = reinterpret_cast<BoxState*>(lp);
            SetWindowLongPtrW(dlg, DWLP_USER, lp);
            s->font = CreateFontW(-Scale(*s, 13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
            HWND text = GetDlgItem(dlg, kIdText), ok = GetDlgItem(dlg, IDOK);
            HWND icon = GetDlgItem(dlg, kIdIcon);
            if (s->font) {
                SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
                SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
            }
            SendMessageW(icon, STM_SETICON,
                         reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_WARNING)), 0);
            SetWindowTextW(text, W(s->text->c_str()));
            // The text's size in its font, lines broken at the width of about forty
            // full-width characters.
            HDC dc = GetDC(text);
            HGDIOBJ old = SelectObject(dc, s->font ? s->font : GetStockObject(DEFAULT_GUI_FONT));
            RECT r{0, 0, Scale(*s, 40 * 13), 0};
            DrawTextW(dc, W(s->text->c_str()), -1, &r,
                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
            SelectObject(dc, old);
            ReleaseDC(text, dc);
            const int m = Scale(*s, 12), iconW = GetSystemMetrics(SM_CXICON);
            const int textX = m + iconW + m, textW = r.right + Scale(*s, 2);
            const int textH = std::max<int>(r.bottom, iconW);
            const int okW = Scale(*s, 80), okH = Scale(*s, 26);
            const int clientW = textX + textW + m, okY = m + textH + m;
            const int clientH = okY + okH + m;
            SetWindowPos(icon, nullptr, m, m, iconW, iconW, SWP_NOZORDER);
            SetWindowPos(text, nullptr, textX, m, textW, textH, SWP_NOZORDER);
            SetWindowPos(ok, nullptr, (clientW - okW) / 2, okY, okW, okH, SWP_NOZORDER);
            RECT w{0, 0, clientW, clientH};
            AdjustForDpi(w, DWORD(GetWindowLongW(dlg, GWL_STYLE)),
                         DWORD(GetWindowLongW(dlg, GWL_EXSTYLE)), s->dpi);
            // Centred on the owner, as the system's box is.
            RECT o{};
            HWND owner = GetWindow(dlg, GW_OWNER);
            if (!owner || !GetWindowRect(owner, &o))
                SystemParametersInfoW(SPI_GETWORKAREA, 0, &o, 0);
            const int ww = w.right - w.left, wh = w.bottom - w.top;
            int x = (o.left + o.right - ww) / 2, y = (o.top + o.bottom - wh) / 2;
            // Wider than a small window, it stays on the owner's screen all the same.
            MONITORINFO mi{};
            mi.cbSize = sizeof mi;
            if (GetMonitorInfoW(MonitorFromRect(&o, MONITOR_DEFAULTTONEAREST), &mi)) {
                x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - ww));
                y = std::max<int>(mi.rcWork.top, std::min<int>(y, mi.rcWork.bottom - wh));
            }
            SetWindowPos(dlg, nullptr, x, y, ww, wh, SWP_NOZORDER);
            SetFocus(ok);
            return FALSE;   // the focus is set
        }
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, IDOK);
            return TRUE;
        case WM_DESTROY:
            if (s && s->font) DeleteObject(s->font);
            if (s) s->font = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

}   // namespace

void ShowTextBox(HINSTANCE instance, HWND owner, std::u16string_view text,
                 std::u16string_view title, UINT dpi) {
    const std::u16string body(text);
    const std::vector<WORD> t = Template(std::u16string(title));
    BoxState state{&body, dpi ? dpi : 96};
    MessageBeep(MB_ICONWARNING);
    const INT_PTR r = DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()),
                                              owner, BoxProc, reinterpret_cast<LPARAM>(&state));
    // Should the box itself fail, the system's says it all the same.
    if (r == -1)
        MessageBoxW(owner, W(body.c_str()), W(std::u16string(title).c_str()),
                    MB_OK | MB_ICONWARNING);
}
