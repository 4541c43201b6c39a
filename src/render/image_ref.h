// Image references: a placed picture is stored as a text "^@BM<path>,<width>[,<height>[,...]]".
// The preview never opens the picture; it only needs the path and the size (paper millimetres).
#pragma once
#include <string>
#include <string_view>

// True when s begins with the image marker and contains a comma.
bool IsImageRef(std::u16string_view s);

// Path and size of the reference; an empty path and 0 x 0 when s is not a reference.
// A field that is not a number counts as 0; without a second field the height equals the width.
void ParseImageRef(std::u16string_view s, std::u16string& path, double& width, double& height);

// The same values, as the drawing extents ask for them.
void GetImageSize(std::u16string_view s, std::u16string& path, double& width, double& height);
