// The bodies of the fuzz harnesses. Each takes one input and aborts on a finding; libFuzzer
// calls them from its own main, and the replay test calls them on every stored input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/textcodec.h"

class TJGdata;

// Bytes -> load as the tool does -> write as OK does -> load again: the loads must agree on
// every entity the file format can carry, and writing the second load gives the same bytes.
int FuzzReader(const uint8_t* data, size_t size);
// Bytes -> load -> fit to a small view -> draw in colour and in print mode with FreeType.
int FuzzRender(const uint8_t* data, size_t size);
// Bytes -> load in a headless window -> clicks and a Delete chosen by the input's last bytes
// -> OK writes the drawing back.
int FuzzHatch(const uint8_t* data, size_t size);
// Bytes -> a text through the special codes, the trailing markers and the "^" markup, drawn
// with the recording glyph engine.
int FuzzText(const uint8_t* data, size_t size);
// Bytes -> the settings file of a headless window -> a click and OK: every value taken lies in
// its range, and the file OK writes reads back as the same settings.
int FuzzSettings(const uint8_t* data, size_t size);
// Bytes -> a .pat file -> its patterns placed on a small room and drawn as pictures.
int FuzzPat(const uint8_t* data, size_t size);

// Loads bytes as OpenTempFile does after reading the file; returns the encoding found.
TextEncoding LoadDrawingBytes(std::string_view bytes, TJGdata& jg);
// A scratch folder of this process for one harness, removed when the process exits: every
// fuzz run and every replay in the test suite makes one, and they piled up in the temporary
// folder.
const std::filesystem::path& ScratchFolder(const std::string& harness);
// Prints what went wrong and aborts, so libFuzzer stores the input.
[[noreturn]] void FuzzFail(const std::string& what);
