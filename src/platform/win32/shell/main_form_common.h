// What the parts of MainForm share: the form's colours and brushes, the control ids, the
// text conversions between wchar_t and char16_t, and the frame size for a client size.
#pragma once
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "app/form_host.h"

namespace shell {

inline const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

inline std::u16string U16(const wchar_t* s, size_t n) {
    return std::u16string(reinterpret_cast<const char16_t*>(s), n);
}

inline constexpr COLORREF kMoneyGreen = 0xC0DCC0;
inline constexpr COLORREF kMemoColor = 0xF4EBBB;

// Brushes live as long as the process: the window classes keep using them.
inline HBRUSH FormBrush() {
    static const HBRUSH b = CreateSolidBrush(kMoneyGreen);
    return b;
}

inline HBRUSH MemoBrush() {
    static const HBRUSH b = CreateSolidBrush(kMemoColor);
    return b;
}

// Control ids; Button1 answers IDOK, so Enter anywhere presses it.
inline constexpr int kIdBase = 100;
inline int IdOf(Ctl c) { return c == Ctl::Button1 ? IDOK : kIdBase + int(c); }

// The window size for a client size; the frame, too, scales with the DPI where Windows knows how.
inline void AdjustForDpi(RECT& r, DWORD style, DWORD exStyle, UINT dpi) {
    using Fn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (!fn || !fn(&r, style, FALSE, exStyle, dpi)) AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

}   // namespace shell
