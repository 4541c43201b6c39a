// The interchange file (JWC_TEMP.TXT): read once at start, written back once on OK.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

class TJGdata;

enum class ReadOutcome {
    Read,         // the drawing was read (it may hold no entity)
    Missing,      // there is no such file
    Unreadable,   // a directory, or a file that cannot be opened
};

// Reads `file` into `jg` as the tool does at start and readies the writer.
ReadOutcome ReadInterchangeFile(TJGdata& jg, const std::filesystem::path& file);

enum class WriteOutcome {
    Written,
    Interrupted,   // Esc stopped the writing; nothing was written
    ReadOnly,      // the file is read-only and was left alone
    Failed,        // see WriteResult::error
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Written;
    std::error_code error;   // why, for Failed (and ReadOnly)
    bool Ok() const { return outcome == WriteOutcome::Written; }
};

// Writes what OK writes: "hd", every entity, then the current layer group and layer. The
// text goes to a temporary file beside `file`, which replaces `file` only once it is
// complete; whatever fails, the file that was there stays as it was. The drawing and its
// attributes for new entities are unchanged afterwards, so a failed write can be tried again.
struct WriteHooks {
    std::function<bool()> escDown;     // polled while the lines are made; true stops
    std::function<void()> linesMade;   // called between making the lines and saving them
};
WriteResult WriteInterchangeFile(TJGdata& jg, const std::filesystem::path& file,
                                 const WriteHooks& hooks = {});

// The bytes WriteInterchangeFile would write, for comparisons.
std::string InterchangeText(TJGdata& jg);
