// The program body: the window, TForm1 on it, and the message loop.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <string>

#include "app/hatch_window.h"
#include "platform/win32/glyph_gdi.h"
#include "platform/win32/shell/main_form.h"
#include "render/view.h"

namespace {

// Gives the full path of the running program, or an empty path when Windows reports an error.
std::filesystem::path ProgramFile() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0) return {};
        // A truncated path returns the buffer size itself, so only a smaller result is complete:
        // 260 from a buffer of 260 means doubling to 520 and asking again.
        if (n < buf.size()) {
            buf.resize(n);
            return std::filesystem::path(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

}   // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int cmdShow) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    GdiGlyphEngine glyphs;
    UnitGval gval;
    gval.Glyphs = &glyphs;

    MainForm window(instance);
    if (!window.Create()) return 1;
    int rc = 0;
    {
        // The inner scope ends form before window. Both ways out detach it first, so a late window
        // message can't reach a destroyed handler object.
        TForm1 form(window, gval, FormFiles::BesideProgram(ProgramFile()));
        window.Attach(&form);
        try {
            form.FormCreate();
            form.FormShow();
        } catch (...) {
            window.Attach(nullptr);
            return 1;
        }
        window.Show(cmdShow);

        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // Must come before IsDialogMessageW, which would otherwise consume keys such as Tab.
            if (window.PreTranslate(msg)) continue;
            if (window.Hwnd() && IsDialogMessageW(window.Hwnd(), &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        rc = int(msg.wParam);
        window.Attach(nullptr);
    }
    return rc;
}
