/*
 * Turns a canvas into a PNG file by way of libpng, one row at a time. WritePng opens a temporary
 * file, sets up the libpng structures in a PngFile and hands them to Encode with a row buffer it
 * owns. The target name is touched only once encoding, flushing and closing have all succeeded.
 */
#include "cli/png_writer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "render/canvas.h"

namespace {

struct PngFile {
    FILE* f = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Runs after a partial setup too, so each pointer may still be null.
    ~PngFile() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (f) std::fclose(f);
    }
};

// libpng reports errors through longjmp; everything with a destructor lives outside the
// frame that calls setjmp.
bool Encode(PngFile& p, const Canvas& cv, std::vector<png_byte>& row) {
    // Yields 0 on the first pass; a libpng error in any call below jumps back here with a nonzero
    // value.
    if (setjmp(png_jmpbuf(p.png))) return false;
    png_init_io(p.png, p.f);
    png_set_IHDR(p.png, p.info, png_uint_32(cv.Width()), png_uint_32(cv.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Fast settings: a preview is mostly white, so the file stays small anyway, and the
    // default ones took seconds on a frame of 8192 x 8192.
    png_set_compression_level(p.png, 1);
    png_set_filter(p.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(p.png, p.info);
    for (int y = 0; y < cv.Height(); ++y) {
        for (int x = 0; x < cv.Width(); ++x) {
            const uint32_t c = cv.GetPixel(x, y);   // 0x00BBGGRR
            // Red sits in the low byte: 0x00FF8040 becomes the bytes 40, 80, FF.
            row[size_t(x) * 3 + 0] = png_byte(c & 0xFF);
            row[size_t(x) * 3 + 1] = png_byte((c >> 8) & 0xFF);
            row[size_t(x) * 3 + 2] = png_byte((c >> 16) & 0xFF);
        }
        png_write_row(p.png, row.data());
    }
    png_write_end(p.png, nullptr);
    return true;
}

}   // namespace

bool WritePng(const Canvas& cv, const std::string& path, std::string& err) {
    if (cv.Width() <= 0 || cv.Height() <= 0) {
        err = "cannot write " + path + ": empty picture";
        return false;
    }
    const std::string tmp = path + ".tmp";
    std::vector<png_byte> row(size_t(cv.Width()) * 3);
    bool ok = false;
    {
        PngFile p;
        p.f = std::fopen(tmp.c_str(), "wb");
        if (p.f) {
            p.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            if (p.png) p.info = png_create_info_struct(p.png);
            ok = p.png && p.info && Encode(p, cv, row);
            // Buffered bytes may fail to reach the disk only at the flush or the close, so both
            // count.
            if (ok) ok = std::fflush(p.f) == 0;
            if (p.f && std::fclose(p.f) != 0) ok = false;
            // Keeps the destructor from closing the file again.
            p.f = nullptr;
        }
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        if (!ec) return true;
    }
    std::filesystem::remove(tmp, ec);
    err = "cannot write " + path;
    return false;
}
