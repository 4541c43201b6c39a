// A modal box with a warning icon, a text and OK, over `owner`, in the window's font at
// `dpi`; returns when the user has closed it.
#pragma once
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string_view>

void ShowTextBox(HINSTANCE instance, HWND owner, std::u16string_view text,
                 std::u16string_view title, UINT dpi);
