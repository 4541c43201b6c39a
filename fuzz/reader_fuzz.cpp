// The reader's harness: load, write, load again, and compare what the file format carries;
// the file read as the tool reads it (in blocks, line by line) must give what the whole text
// gives, and OK's streamed write what the whole text written gives.
#include <unistd.h>

#include <cmath>
#include <map>
#include <system_error>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <fstream>

#include "drawing/interchange.h"
#include "drawing/jgdata.h"
#include "drawing/jgdata_json.h"
#include "fuzz/fuzz_harness.h"
#include "util/geometry.h"
#include "util/text_number.h"
#include "util/text_unit.h"
#include "util/textcodec.h"

const std::filesystem::path& ScratchFolder(const std::string& harness) {
    struct Folder {
        std::filesystem::path dir;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static std::map<std::string, Folder> folders;
    const auto [it, fresh] = folders.try_emplace(harness);
    if (fresh) {
        it->second.dir = std::filesystem::temp_directory_path() /
                         ("nh-fuzz-" + harness + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(it->second.dir);
    }
    return it->second.dir;
}

// Checks that a drawing survives being written and read again. FuzzReader loads the input, writes
// it, loads the result into a second TJGdata and compares the two as lists of strings, which Canon
// builds from the fields the file can carry, leaving out entities the writer drops. It then writes
// the second drawing and compares the bytes with the first output. A difference ends in FuzzFail,
// which aborts the process. Canon repeats the writer's rules, so a change to what the writer emits
// or skips needs the same change here.
void FuzzFail(const std::string& what) {
    // Written whole: a finding's text may hold NUL bytes from the input.
    std::fputs("fuzz finding: ", stderr);
    std::fwrite(what.data(), 1, what.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

// Only UTF-8 with a byte-order mark sets MojiCode, which must be in place before parsing and later
// tells Canon how texts are encoded. The caller gets the encoding back because MojiCode alone
// cannot tell UTF-16 input from ANSI input.
TextEncoding LoadDrawingBytes(std::string_view bytes, TJGdata& jg) {
    TextEncoding enc;
    const std::u16string text = DecodeText(bytes, enc);
    jg.MojiCode = enc == TextEncoding::Utf8Bom;
    jg.ParseText(text);
    jg.S_Init();
    return enc;
}

namespace {

// The header goes first, then the entities, and EncodeTempFile turns what was collected in jg into
// the file's bytes. It therefore changes the state of jg, not only reads it.
std::string WriteAsOk(TJGdata& jg) {
    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    return jg.EncodeTempFile();
}

// The output without the closing layer group and layer lines: they restore the host's current
// layer, which the reader takes from the first such lines of a file the host wrote, so they
// need not survive a file this tool wrote itself.
std::string Entities(std::string s) {
    // At most two lines are cut, and the loop stops at the first last line that is neither kind,
    // so entity lines stay.
    for (int k = 0; k < 2; ++k) {
        // The search starts before the closing line break, to find the one in front of the last
        // line. With "a\r\nlg0\r\n" (8 bytes), end is 6, the search runs back from 5 and finds 2,
        // and the text is cut to its first 3 bytes.
        const size_t end = s.size() >= 2 ? s.size() - 2 : 0;
        const size_t start = s.rfind('\n', end > 0 ? end - 1 : 0);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string_view last(s.data() + from, s.size() - from);
        if (!(last.starts_with("lg") || last.starts_with("ly"))) break;
        s.resize(from);
    }
    return s;
}

// A value as the file holds it once written.
double Written(double x) { return TextToFloat(FloatToText(x)); }
// Both values pass through their text form first, so the comparison sees what a reader of the file
// would get, not digits that formatting drops.
bool Near(double a, double b) { return std::fabs(Written(a) - Written(b)) < 1e-10; }
bool Same(double x1, double y1, double x2, double y2) { return Near(x1, x2) && Near(y1, y2); }
bool Tiny(double x) { return std::fabs(Written(x)) <= 1e-10; }

// One entity as the file carries it: the fields the writer emits, normalised as it does.
// Empty when the writer leaves the entity out.
class Canon {
public:
    // `ansi`: texts go through the ANSI code page on the way out (a UTF-16 file is written
    // back in it), so only what the code page holds can come back.
    Canon(const TJGdata& jg, bool ansi) : jg_(jg), ansi_(ansi) {}

    // en.yn picks the array and en.no is the index in it. The helpers append to s_, which is
    // cleared here, so one Canon serves many entities in turn. Each case must return an empty
    // string before anything counts as output when the writer skips the entity.
    std::string Of(const TJwwEntNo& en) {
        s_.clear();
        const size_t i = static_cast<size_t>(en.no);
        switch (en.yn) {
            case kEntLine: {
                const TJwwEntLine& e = jg_.EntLine[i];
                if (Same(e.x1, e.y1, e.x2, e.y2)) return {};
                Put("line");
                LineAtt(e.att);
                Nums({e.x1, e.y1, e.x2, e.y2});
                break;
            }
            case kEntCirc: {
                const TJwwEntCircle& e = jg_.EntCirc[i];
                if (Written(e.cr) <= 1e-10) return {};
                Put("circle");
                LineAtt(e.att);
                Nums({e.cx, e.cy, e.cr});
                break;
            }
            case kEntArc: {
                const TJwwEntArc& e = jg_.EntArc[i];
                if (Written(e.cr) <= 1e-10 || Tiny(e.he)) return {};
                Put("arc");
                LineAtt(e.att);
                Nums({e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka});
                break;
            }
            case kEntPnt: {
                const TJwwEntPnt& e = jg_.EntPnt[i];
                Put("point");
                PointAtt(e.att);
                Nums({e.px, e.py});
                break;
            }
            case kEntMark: {
                const TJwwEntMark& e = jg_.EntMark[i];
                Put("mark");
                PointAtt(e.att);
                // A mark whose scale is written as zero is carried with scale 1.
                Nums({e.px, e.py, Tiny(e.bai) ? 1.0 : e.bai, e.ang});
                // Codes outside -7 to 11 are all carried as -3, so 12 and 500 compare equal.
                Int(e.cod < -7 || e.cod > 11 ? -3 : e.cod);
                break;
            }
            case kEntText: {
                const TJwwEntText& e = jg_.EntText[i];
                // x2, y2 is the text's direction; without one, or with nothing but blanks to show,
                // the text is left out.
                if ((Tiny(e.x2) && Tiny(e.y2)) || StripBlanks(e.st).empty()) return {};
                Put("text");
                Layer(e.att);
                Int(Attr(e.att.Attr));
                Text(e, e.st);
                break;
            }
            case kEntDim: {
                const TJwwEntDim& e = jg_.EntDim[i];
                const TJwwEntLine& l = e.lin;
                // A dimension needs both a line with some length and a direction for its text; a
                // blank text alone does not drop it, as it is replaced below.
                if (Same(l.x1, l.y1, l.x2, l.y2) || (Tiny(e.txt.x2) && Tiny(e.txt.y2))) return {};
                Put("dim");
                Layer(e.att);
                Int(Attr(e.att.Attr));
                // The dimension line's pen and attribute; its layer is the dimension's.
                Int(l.att.Col);
                Int(l.att.Ltp);
                Wid(l.att.Wid);
                Int(Attr(l.att.Attr));
                Nums({l.x1, l.y1, l.x2, l.y2});
                std::u16string st = e.txt.st;
                // A blank dimension text becomes the measured length of the line. Adding 0.5
                // before trunc rounds to the nearest 1e-10, which works because a distance is not
                // negative.
                if (StripBlanks(st).empty()) {
                    const double d = GetDist(l.x1, l.y1, l.x2, l.y2);
                    st = FloatToText(std::trunc(d / 1e-10 + 0.5) * 1e-10);
                }
                Text(e.txt, st);
                break;
            }
            case kEntSld2: {
                const TJwwEntSld2& e = jg_.EntSld2[i];
                if (Same(e.x1, e.y1, e.x2, e.y2)) return {};
                SolidAtt("solid2", e.att, e.Color, true);
                Nums({e.x1, e.y1, e.x2, e.y2});
                break;
            }
            case kEntSld3: {
                const TJwwEntSld3& e = jg_.EntSld3[i];
                return Solid3(e.att, e.Color, e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
            }
            case kEntSld4: {
                const TJwwEntSld4& e = jg_.EntSld4[i];
                // Corners are compared pairwise because a quadrilateral with two equal
                // neighbouring corners is carried as a triangle, while one with equal opposite
                // corners (1 and 3, or 2 and 4) is dropped. If two pairs coincide, as with 1 = 2
                // and 3 = 4, the first match passes corners 1, 3, 4 to Solid3, which finds 3 = 4
                // and returns an empty string.
                const bool p12 = Same(e.x1, e.y1, e.x2, e.y2), p13 = Same(e.x1, e.y1, e.x3, e.y3);
                const bool p14 = Same(e.x1, e.y1, e.x4, e.y4), p23 = Same(e.x2, e.y2, e.x3, e.y3);
                const bool p24 = Same(e.x2, e.y2, e.x4, e.y4), p34 = Same(e.x3, e.y3, e.x4, e.y4);
                if (p12) return Solid3(e.att, e.Color, e.x1, e.y1, e.x3, e.y3, e.x4, e.y4);
                if (p13) return {};
                if (p14) return Solid3(e.att, e.Color, e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
                if (p23) return Solid3(e.att, e.Color, e.x1, e.y1, e.x2, e.y2, e.x4, e.y4);
                if (p24) return {};
                if (p34) return Solid3(e.att, e.Color, e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
                SolidAtt("solid4", e.att, e.Color, false);
                Nums({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4});
                break;
            }
            case kEntSldC:
            case kEntSldE: {
                const bool c = en.yn == kEntSldC;
                const TJwwEntSldC& e = c ? jg_.EntSldC[i] : jg_.EntSldE[i];
                // The two kinds accept different fl values: -1 and 5 are carried for kEntSldC but
                // drop a kEntSldE.
                const bool code = c ? (e.fl == -1 || e.fl == 0 || e.fl == 5 || e.fl == 100)
                                    : (e.fl == 0 || e.fl == 100);
                if (Written(e.cr) <= 1e-10 || Tiny(e.he) || !code) return {};
                SolidAtt(c ? "solidC" : "solidE", e.att, e.Color, !c);
                Nums({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da});
                Int(e.fl);
                break;
            }
            case kEntSldO:
            case kEntSldG: {
                const bool o = en.yn == kEntSldO;
                const TJwwEntSldD& e = o ? jg_.EntSldO[i] : jg_.EntSldG[i];
                const double r = Written(e.cr), ri = Written(e.ri);
                // The inner radius must be above zero and below the outer one by more than the
                // tolerance: radii 5 and 3 are kept, 5 and 5 are dropped.
                if (r <= 1e-10 || ri <= 1e-10 || ri >= r - 1e-10 || Tiny(e.he)) return {};
                SolidAtt(o ? "solidO" : "solidG", e.att, e.Color, false);
                Nums({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri});
                break;
            }
            default:   // block inserts are never written back
                return {};
        }
        return s_;
    }

private:
    void Put(const char* t) {
        s_ += t;
        s_ += ' ';
    }
    void Int(int64_t v) { Put(std::to_string(v).c_str()); }
    // A text with no font is written with the current one, or the default when the file named
    // none.
    std::u16string WrittenFont(const std::u16string& fo) const {
        if (!fo.empty() && fo != u"<>") return fo;
        return jg_.CurFont.empty() || jg_.CurFont == u"<>" ? TJGattrState{}.w_Font : jg_.CurFont;
    }
    void Str(const std::u16string& t) {
        const bool utf8 = jg_.MojiCode;
        TextEncoding enc;
        std::u16string as = t;
        if (ansi_ || (!utf8 && LoneLeadBeforeChar(t, false))) {
            as = DecodeAnsi(EncodeAnsi(t));
            for (int k = 0; k < 8; ++k) {   // the writer writes such a text as it reads back
                std::u16string again = DecodeAnsi(EncodeAnsi(as));
                if (again == as) break;
                as = std::move(again);
            }
        } else if (utf8 && LoneLeadBeforeChar(t, true)) {
            as = DecodeText("\xEF\xBB\xBF" + EncodeUtf8(t), enc);
        }
        for (char16_t c : as) Int(c);
        Put("|");
    }
    // A lead byte read alone (kept as an escape) and written back before a byte that can follow
    // it reads back as one character with it: the file cannot keep them apart, so from there on
    // only the bytes are kept. Any other text must come back character for character.
    static bool LoneLeadBeforeChar(const std::u16string& t, bool utf8) {
        for (size_t k = 0; k + 1 < t.size(); ++k) {
            if (t[k] < 0xDC80 || t[k] > 0xDCFF) continue;
            const unsigned lead = t[k] - 0xDC00u;
            if (utf8) {
                // Only a byte read alone can be a continuation: every character's first byte
                // is below 0x80 or a lead.
                const char16_t c = t[k + 1];
                if (c < 0xDC80 || c > 0xDCBF) continue;
                const unsigned b = c - 0xDC00u;
                const auto [lo, hi] = lead == 0xE0   ? std::pair{0xA0u, 0xBFu}
                                      : lead == 0xED ? std::pair{0x80u, 0x9Fu}
                                      : lead == 0xF0 ? std::pair{0x90u, 0xBFu}
                                      : lead == 0xF4 ? std::pair{0x80u, 0x8Fu}
                                                     : std::pair{0x80u, 0xBFu};
                if (lead >= 0xC2 && lead <= 0xF4 && b >= lo && b <= hi) return true;
            } else {
                if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))) continue;
                const std::string next = EncodeAnsi(std::u16string_view(&t[k + 1], 1));
                if (next.empty()) continue;
                const unsigned b = static_cast<unsigned char>(next[0]);
                if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) return true;
            }
        }
        return false;
    }
    void Nums(std::initializer_list<double> v) {
        for (double x : v) Put(Utf16ToUtf8(FloatToText(x)).c_str());
    }
    static int32_t Attr(int32_t a) { return (a & 16) ? (a & ~8) : a; }
    void Wid(int32_t w) {
        if (!jg_.WidF) return;   // no width lines are written then
        if (w == -1) w = jg_.CurWid;
        Int(w < 0 || w > 30000 ? 0 : w);
    }
    void Layer(const TJwwEntAttr& a) {
        Int(a.LGrp);
        Int(a.Lay);
    }
    void LineAtt(const TJwwEntAttr& a) {
        Layer(a);
        Int(a.Col);
        Int(a.Ltp);
        Wid(a.Wid);
        Int(Attr(a.Attr));
    }
    void PointAtt(const TJwwEntAttr& a) {
        Layer(a);
        Int(a.Col);
        Wid(a.Wid);
        Int(Attr(a.Attr));
    }
    void SolidAtt(const char* kind, const TJwwEntAttr& a, int32_t color, bool width) {
        Put(kind);
        Layer(a);
        Int(a.Col);
        if (a.Col == 10) Int(color < 0 || color > 16777215 ? 0 : color);
        if (width) Wid(a.Wid);
        Int(Attr(a.Attr));
    }
    std::string Solid3(const TJwwEntAttr& a, int32_t color, double x1, double y1, double x2,
                       double y2, double x3, double y3) {
        if (Same(x1, y1, x2, y2) || Same(x1, y1, x3, y3) || Same(x2, y2, x3, y3)) return {};
        SolidAtt("solid3", a, color, false);
        Nums({x1, y1, x2, y2, x3, y3});
        return s_;
    }
    void Text(const TJwwEntText& e, const std::u16string& st) {
        Int(e.no);
        Int(e.cn);
        // A text kind's sizes live in the header, which is not written back; free-size texts
        // carry their own.
        if (e.cn == 0) {
            Nums({e.mw, e.mh, e.md});
            Int(e.att.Col);
        }
        Int(e.cc);
        Str(WrittenFont(e.fo));
        Nums({e.x1, e.y1, e.x2, e.y2});
        Str(st);
    }

    // Held by reference, so the drawing must outlive the Canon.
    const TJGdata& jg_;
    bool ansi_;
    std::string s_;
};

// Keeps the drawing's order and skips entities the writer leaves out, so entry k of the first load
// should match entry k of the second.
std::vector<std::string> Carried(const TJGdata& jg, bool ansi) {
    std::vector<std::string> v;
    Canon c(jg, ansi);
    for (int32_t i = 0; i < jg.EntN; ++i) {
        std::string s = c.Of(jg.EntNo[static_cast<size_t>(i)]);
        if (!s.empty()) v.push_back(std::move(s));
    }
    return v;
}

}   // namespace

int FuzzReader(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    TJGdata first;
    const TextEncoding enc = LoadDrawingBytes(in, first);
    const bool ansi = enc == TextEncoding::Utf16LE || enc == TextEncoding::Utf16BE;
    {
        const std::filesystem::path dir = ScratchFolder("reader");
        std::ofstream(dir / "in.txt", std::ios::binary | std::ios::trunc).write(in.data(), std::streamsize(in.size()));
        TJGdata fromFile;
        if (ReadInterchangeFile(fromFile, dir / "in.txt") != ReadOutcome::Read)
            FuzzFail("the file could not be read");
        if (fromFile.MojiCode != first.MojiCode) FuzzFail("the file read took another encoding");
        if (DrawingToJson(fromFile) != DrawingToJson(first))
            FuzzFail("the file read line by line differs from the whole text read");
        const std::string whole = InterchangeText(fromFile);
        if (!WriteInterchangeFile(fromFile, dir / "out.txt").Ok()) FuzzFail("OK's write failed");
        std::string streamed;
        if (!ReadFileBytes(dir / "out.txt", streamed) || streamed != whole)
            FuzzFail("OK's streamed write differs from the whole text written");
    }
    std::string written = WriteAsOk(first);
    TJGdata second;
    LoadDrawingBytes(written, second);
    if (second.MojiCode != first.MojiCode) FuzzFail("the encoding changed");
    const std::vector<std::string> a = Carried(first, ansi), b = Carried(second, false);
    for (size_t k = 0; k < a.size() || k < b.size(); ++k) {
        if (k < a.size() && k < b.size() && a[k] == b[k]) continue;
        FuzzFail("entity " + std::to_string(k) +
                 " changed on a round trip:\n  read:    " + (k < a.size() ? a[k] : "(none)") +
                 "\n  re-read: " + (k < b.size() ? b[k] : "(none)"));
    }
    const std::string again = Entities(WriteAsOk(second));
    written = Entities(written);
    if (again != written) {
        size_t k = 0;
        while (k < again.size() && k < written.size() && again[k] == written[k]) ++k;
        const size_t from =
            written.rfind('\n', k) == std::string::npos ? 0 : written.rfind('\n', k) + 1;
        FuzzFail("writing the re-read drawing gives other bytes from byte " + std::to_string(k) +
                 ":\n  first:  " + written.substr(from, k - from + 40) +
                 "\n  second: " + again.substr(from, k - from + 40));
    }
    return 0;
}
