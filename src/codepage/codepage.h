// The system's ANSI code page, provided by the platform layer (iconv on Linux, the Windows
// API on Windows). Both directions keep undecodable bytes as U+DC80..U+DCFF escapes.
#pragma once
#include <string>
#include <string_view>

std::u16string AnsiCodePageDecode(std::string_view bytes);
std::string AnsiCodePageEncode(std::u16string_view text);
