#include "drawing/interchange.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <string>
#include <tuple>

#include "drawing/jgdata.h"

namespace fs = std::filesystem;

namespace {

// The attributes that new entities take and the writer's change cache share these members:
// the writing changes them, so they are put back afterwards.
auto WriterState(TJGdata& j) {
    // The tuple holds references, so one list serves for saving and for putting back. Callers copy
    // it with make_tuple; a plain copy would refer to the same members and save nothing.
    return std::tie(j.w_FlgLGrp, j.w_FlgLay, j.w_FlgCol, j.w_FlgLtp, j.w_FlgWid, j.w_FlgMjs,
                    j.w_FlgMbs, j.w_FlgFont, j.w_FlgPCol, j.w_FlgSCol, j.w_IPNo, j.w_LGrp, j.w_Lay,
                    j.w_Col, j.w_Ltp, j.w_Wid, j.w_Mjs, j.w_MjsW, j.w_MjsH, j.w_MjsD, j.w_MjsC,
                    j.w_Mbs, j.w_Font, j.w_Attr, j.w_CrvNo, j.w_CrvFl, j.w_DimFl, j.w_PtCol,
                    j.w_SlCol);
}

// Makes the lines into the writer's buffer; false when Esc stopped it.
bool MakeLines(TJGdata& jg, const std::function<bool()>& escDown) {
    bool stopped = false;
    std::function<bool()> keep = std::move(jg.EscPressed);
    if (escDown)
        jg.EscPressed = [&] { return stopped = stopped || escDown(); };
    else
        jg.EscPressed = nullptr;
    jg.StopJwwGaibu();
    jg.w_FlgLGrp = jg.w_FlgLay = jg.w_FlgCol = jg.w_FlgLtp = jg.w_FlgWid = true;
    jg.w_FlgMjs = jg.w_FlgMbs = jg.w_FlgFont = jg.w_FlgPCol = jg.w_FlgSCol = true;
    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    jg.EscPressed = std::move(keep);
    return !stopped;
}

// The name stays in the target's directory, so that the rename does not cross file systems.
fs::path TempNameBeside(const fs::path& file) {
    static std::mt19937_64 rng{std::random_device{}()};
    fs::path tmp = file;
    tmp += ".tmp" + std::to_string(rng() % 1000000000);
    return tmp;
}

std::error_code LastErrno() {
    // Streams need not set errno. With 0 the caller would take the failure for success, hence
    // io_error.
    const int e = errno;
    return e ? std::error_code(e, std::generic_category()) : make_error_code(std::errc::io_error);
}

// A new file beside `file`, filled block by block, that replaces `file` only when complete. A
// link is written through: its target is replaced, in the target's folder, and the link stays.
// A device, a directory or a pipe is refused: a file renamed over it would take its place.
class StagedFile {
public:
    ~StagedFile() {
        if (!done_) Discard();
    }
    std::error_code Open(const fs::path& name) {
        std::error_code ec;
        file_ = name;
        if (fs::is_symlink(fs::symlink_status(name, ec))) {
            file_ = fs::weakly_canonical(name, ec);
            if (ec) return ec;
        }
        const fs::file_status st = fs::status(file_, ec);
        if (!ec && fs::exists(st) && !fs::is_regular_file(st))
            return make_error_code(fs::is_directory(st) ? std::errc::is_a_directory
                                                        : std::errc::operation_not_permitted);
        ec.clear();
        tmp_ = TempNameBeside(file_);
        for (int attempt = 0; fs::exists(tmp_, ec) && attempt < 100; ++attempt)
            tmp_ = TempNameBeside(file_);
        errno = 0;
        f_.open(tmp_, std::ios::binary | std::ios::trunc);
        if (!f_) {
            ec = LastErrno();
            Discard();
            return ec;
        }
        return {};
    }
    bool Write(std::string_view bytes) {
        if (!f_) return false;
        errno = 0;
        f_.write(bytes.data(), std::streamsize(bytes.size()));
        if (!f_ && !error_) error_ = LastErrno();
        return bool(f_);
    }
    // Closes and renames it over the file; on any failure the file stays as it was.
    std::error_code Commit() {
        errno = 0;
        f_.flush();
        if (f_) f_.close();
        if (!f_ || error_) {
            const std::error_code ec = error_ ? error_ : LastErrno();
            Discard();
            return ec;
        }
        std::error_code ec;
        fs::rename(tmp_, file_, ec);
        if (ec) Discard();
        done_ = true;
        return ec;
    }
    void Discard() {
        done_ = true;
        if (f_.is_open()) f_.close();
        std::error_code ignored;
        if (!tmp_.empty()) fs::remove(tmp_, ignored);
    }

private:
    fs::path file_, tmp_;
    std::ofstream f_;
    std::error_code error_;
    bool done_ = false;
};

// A missing file is not a regular file and so gives false: writing then creates it.
bool IsReadOnly(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    return !ec && fs::is_regular_file(st) &&
           (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

}   // namespace

ReadOutcome ReadInterchangeFile(TJGdata& jg, const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (!fs::exists(st)) return ReadOutcome::Missing;
    const bool read = !fs::is_directory(st) && jg.OpenTempFile(file);
    // Runs after a failed reading too, since the reader shares the attribute members with the
    // writer. A missing file returned earlier, with `jg` untouched.
    jg.S_Init();
    return read ? ReadOutcome::Read : ReadOutcome::Unreadable;
}

std::string InterchangeText(TJGdata& jg) {
    const auto saved =
        std::apply([](auto&... f) { return std::make_tuple(f...); }, WriterState(jg));
    // Without an Esc callback the making cannot be stopped, so the result needs no check.
    MakeLines(jg, {});
    std::string bytes = jg.EncodeTempFile();
    jg.StopJwwGaibu();
    WriterState(jg) = saved;
    return bytes;
}

WriteResult WriteInterchangeFile(TJGdata& jg, const fs::path& file, const WriteHooks& hooks) {
    // A read-only file says "leave me alone"; a rename would replace it all the same.
    if (IsReadOnly(file))
        return {WriteOutcome::ReadOnly, make_error_code(std::errc::permission_denied)};
    const auto saved =
        std::apply([](auto&... f) { return std::make_tuple(f...); }, WriterState(jg));
    WriteResult r;
    StagedFile out;
    if (const std::error_code ec = out.Open(file)) {
        r = {WriteOutcome::Failed, ec};
    } else {
        // The lines go to the file as they are made: the whole text is never held.
        jg.t_SinkFailed = false;
        jg.t_Sink = [&](std::string_view bytes) { return out.Write(bytes); };
        const bool made = MakeLines(jg, hooks.escDown);
        if (!made) {
            out.Discard();
            r.outcome = WriteOutcome::Interrupted;
        } else {
            if (hooks.linesMade) hooks.linesMade();
            jg.FlushOut(true);
            if (const std::error_code ec = out.Commit()) r = {WriteOutcome::Failed, ec};
        }
        jg.t_Sink = nullptr;
    }
    jg.StopJwwGaibu();
    WriterState(jg) = saved;
    return r;
}
