// Helpers for the drawing tests: read text into a fresh drawing, write it as OK does.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "drawing/jgdata.h"

inline std::unique_ptr<TJGdata> ReadDrawing(std::u16string_view text) {
    auto jg = std::make_unique<TJGdata>();
    jg->ParseText(text);
    return jg;
}

// The lines OK writes ("hd", every entity, current layer group and layer), without CR LF.
inline std::vector<std::u16string> WrittenLines(TJGdata& jg) {
    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < jg.t_MemN; ++i) lines.push_back(jg.MemLine(i));
    return lines;
}

inline std::u16string JoinLines(const std::vector<std::u16string>& lines) {
    std::u16string s;
    for (const auto& l : lines) s += l + u"\n";
    return s;
}
