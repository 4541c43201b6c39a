/*
 * Splits an image text at its commas into path, width and height. Parsing starts with the
 * marker-and-comma test, so the cuts after it can rely on a first comma being there.
 */
#include "render/image_ref.h"

#include "util/text_number.h"

namespace {
constexpr std::u16string_view kImageMarker = u"^@BM";
}

bool IsImageRef(std::u16string_view s) {
    return s.starts_with(kImageMarker) && s.find(u',') != std::u16string_view::npos;
}

void ParseImageRef(std::u16string_view s, std::u16string& path, double& width, double& height) {
    path.clear();
    width = 0;
    height = 0;
    if (!IsImageRef(s)) return;
    const size_t comma = s.find(u',');
    // The marker holds no comma, so this length cannot go below zero: in ^@BMa.bmp,40 the comma is
    // at index 9 and the path is the 5 characters from index 4.
    path.assign(s.substr(kImageMarker.size(), comma - kImageMarker.size()));
    std::u16string_view rest = s.substr(comma + 1);
    const size_t c2 = rest.find(u',');
    if (c2 == std::u16string_view::npos) {
        width = TextToFloat(rest);
        height = width;
        return;
    }
    width = TextToFloat(rest.substr(0, c2));
    rest = rest.substr(c2 + 1);
    // Fields after the height are not used by the preview.
    height = TextToFloat(rest.substr(0, rest.find(u',')));
}

void GetImageSize(std::u16string_view s, std::u16string& path, double& width, double& height) {
    ParseImageRef(s, path, width, height);
}
