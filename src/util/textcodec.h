// Text files as the interchange and settings files use them: byte-order-mark detection on
// reading, UTF-8 with mark or the ANSI code page on writing.
//
// Bytes that do not decode in the file's encoding are kept as lone low surrogates
// U+DC80..U+DCFF (one per byte) and turned back into the same byte on encoding, so text
// read and written again comes back unchanged.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

// Decodes raw file bytes, choosing the encoding by the byte-order mark (the mark is dropped).
std::u16string DecodeText(std::string_view bytes, TextEncoding& enc);

// UTF-8 (no mark) to UTF-16, undecodable bytes escaped.
std::u16string DecodeUtf8(std::string_view bytes);
// UTF-8 without the mark; escaped bytes come back as the original bytes.
std::string EncodeUtf8(std::u16string_view s);
// ANSI code page (932); escaped bytes come back as the original bytes, characters the code
// page cannot hold are written as "?".
std::string EncodeAnsi(std::u16string_view s);
// ANSI code page (932) to UTF-16, undecodable bytes escaped.
std::u16string DecodeAnsi(std::string_view bytes);

// Splits text into lines: CR LF, lone LF and lone CR end a line; a final terminator adds no
// empty line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// The file name a text names, never throwing: on Windows the UTF-16 units as they are,
// elsewhere the UTF-8 bytes with escaped bytes back as the bytes they were read from (a
// file name may hold bytes that decode in no encoding).
std::filesystem::path TextToPath(std::u16string_view s);

// Reads a whole file. False when it does not exist or cannot be read (a directory, say).
bool ReadFileBytes(const std::filesystem::path& path, std::string& out);

// Writes bytes to a temporary file beside `path` and renames it over `path`, so nobody reads
// a half-written file. On failure nothing is left behind at either name and false is returned.
// A link is written through to its target; a device, a directory or a pipe is never
// replaced (false).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);
