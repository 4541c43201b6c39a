/*
 * Turns a whole drawing model into one JSON text. DrawingToJson opens the root object and passes a
 * single Json writer through the header, the current settings, the points and the layer groups,
 * then writes one object per entity in EntNo order. The writer appends to one string and keeps two
 * flags for the commas, so calls must come in document order, with a key before its value and a
 * Close for each Open.
 */
#include "drawing/jgdata_json.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "util/text_unit.h"

namespace {

// Two flags take the place of a nesting stack, because a parent has at least one element whenever
// a container inside it closes. For {"a":1,"b":[2,3]}, Open sets first_, so key a gets no comma; 1
// is a pending value; key b gets a comma; the inner Open sets first_ again, so 2 gets no comma and
// 3 gets one.
class Json {
public:
    // DrawingToJson also appends line breaks here directly; white space between tokens needs no
    // Sep.
    std::string out;

    void Key(const char* k) {
        Sep();
        Str(k);
        out += ':';
        // The next Sep belongs to this key's value and must not write a comma after the colon.
        pendingValue_ = true;
    }
    void Num(double v) {
        Sep();
        // JSON has no notation for NaN or infinity, so both become null.
        if (!std::isfinite(v)) {
            out += "null";
            return;
        }
        // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters,
        // so to_chars has room and its error code is not tested.
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);   // shortest text that reads back exactly
        out.append(buf, r.ptr);
    }
    void Int(int64_t v) {
        Sep();
        out += std::to_string(v);
    }
    void Bool(bool v) {
        Sep();
        out += v ? "true" : "false";
    }
    void Text(const std::u16string& s) {
        Sep();
        Str(Utf16ToUtf8(s));
    }
    void Open(char c) {
        Sep();
        out += c;
        first_ = true;
    }
    void Close(char c) {
        out += c;
        // The container just closed is itself an element of its parent, so whatever follows it
        // there needs a comma.
        first_ = false;
    }

    template <class V>
    void Field(const char* k, const V& v) {
        Key(k);
        Put(v);
    }

    // Several real fields in a row.
    void Reals(std::initializer_list<std::pair<const char*, double>> kv) {
        for (const auto& [k, v] : kv) Field(k, v);
    }

private:
    // Overload resolution on the field's C++ type picks the JSON form. There is no overload for
    // narrow text: a char pointer would convert to bool and print true.
    void Put(double v) { Num(v); }
    void Put(int32_t v) { Int(v); }
    void Put(bool v) { Bool(v); }
    void Put(const std::u16string& v) { Text(v); }

    // Runs before a key, a value or an opening bracket but not before a closing one, which keeps
    // trailing commas out.
    void Sep() {
        if (pendingValue_) {
            pendingValue_ = false;
            return;
        }
        if (!first_) out += ',';
        first_ = false;
    }
    void Str(const std::string& s) {
        out += '"';
        // As unsigned char, UTF-8 bytes from 0x80 up stay out of the control-character branch and
        // pass through unchanged.
        for (unsigned char c : s) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        char b[8];
                        snprintf(b, sizeof b, "\\u%04x", c);
                        out += b;
                    } else {
                        out += static_cast<char>(c);
                    }
            }
        }
        out += '"';
    }
    bool first_ = true;
    bool pendingValue_ = false;
};

// Must be called inside an open object, since it starts with a key.
void Attr(Json& j, const TJwwEntAttr& a) {
    j.Key("att");
    j.Open('{');
    j.Field("IPNo", a.IPNo);
    j.Field("LGrp", a.LGrp);
    j.Field("Lay", a.Lay);
    j.Field("Col", a.Col);
    j.Field("Ltp", a.Ltp);
    j.Field("Wid", a.Wid);
    j.Field("Attr", a.Attr);
    j.Close('}');
}

void LineFields(Json& j, const TJwwEntLine& e) {
    Attr(j, e.att);
    j.Field("CrvNo", e.CrvNo);
    j.Reals({{"x1", e.x1}, {"y1", e.y1}, {"x2", e.x2}, {"y2", e.y2}});
}

void TextFields(Json& j, const TJwwEntText& e) {
    Attr(j, e.att);
    j.Field("no", e.no);
    j.Field("cc", e.cc);
    j.Field("cn", e.cn);
    j.Reals({{"mw", e.mw},
             {"mh", e.mh},
             {"md", e.md},
             {"x1", e.x1},
             {"y1", e.y1},
             {"x2", e.x2},
             {"y2", e.y2}});
    j.Field("fo", e.fo);
    j.Field("st", e.st);
}

template <class S>
void ArcSolidFields(Json& j, const S& e) {
    // Entity passes two different structs through this template and then adds the one field that
    // differs, fl or ri.
    Attr(j, e.att);
    j.Field("Color", e.Color);
    j.Field("cx", e.cx);
    j.Field("cy", e.cy);
    j.Field("cr", e.cr);
    j.Field("he", e.he);
    j.Field("ka", e.ka);
    j.Field("sa", e.sa);
    j.Field("da", e.da);
}

// Circles, arcs, points, marks and block inserts; false for the other kinds.
bool PointLikeFields(Json& j, const TJGdata& jg, const TJwwEntNo& en) {
    // en.yn picks the container and en.no is the index inside it, not a position in EntNo.
    const int i = en.no;
    switch (en.yn) {
        case kEntCirc: {
            const auto& e = jg.EntCirc[i];
            Attr(j, e.att);
            j.Reals({{"cx", e.cx}, {"cy", e.cy}, {"cr", e.cr}});
            break;
        }
        case kEntArc: {
            const auto& e = jg.EntArc[i];
            Attr(j, e.att);
            j.Reals({{"cx", e.cx},
                     {"cy", e.cy},
                     {"cr", e.cr},
                     {"sa", e.sa},
                     {"ea", e.ea},
                     {"he", e.he},
                     {"ka", e.ka}});
            break;
        }
        case kEntPnt: {
            const auto& e = jg.EntPnt[i];
            Attr(j, e.att);
            j.Reals({{"px", e.px}, {"py", e.py}});
            break;
        }
        case kEntMark: {
            const auto& e = jg.EntMark[i];
            Attr(j, e.att);
            j.Reals({{"px", e.px}, {"py", e.py}, {"bai", e.bai}, {"ang", e.ang}});
            j.Field("cod", e.cod);
            break;
        }
        case kEntBlk: {
            const auto& e = jg.EntBlk[i];
            Attr(j, e.att);
            j.Reals({{"px", e.px}, {"py", e.py}});
            j.Field("nam", e.nam);
            break;
        }
        default:
            // Nothing has been written at this point, so Entity can go on to its own switch with
            // the object still open.
            return false;
    }
    return true;
}

// Two-, three- and four-point solids.
void PlaneSolidFields(Json& j, const TJGdata& jg, const TJwwEntNo& en) {
    const int i = en.no;
    // The three kinds are different structs, so their coordinates are copied into one flat array
    // that a single loop can write.
    double pts[8] = {};
    int np = 0;
    int32_t color = 0;
    const TJwwEntAttr* att = nullptr;
    if (en.yn == kEntSld2) {
        const auto& e = jg.EntSld2[i];
        att = &e.att;
        color = e.Color;
        np = 2;
        double p[] = {e.x1, e.y1, e.x2, e.y2};
        std::copy(p, p + 4, pts);
    } else if (en.yn == kEntSld3) {
        const auto& e = jg.EntSld3[i];
        att = &e.att;
        color = e.Color;
        np = 3;
        double p[] = {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3};
        std::copy(p, p + 6, pts);
    } else {
        // Reached for kEntSld4 alone, because Entity calls this function for just the three plane
        // solids.
        const auto& e = jg.EntSld4[i];
        att = &e.att;
        color = e.Color;
        np = 4;
        double p[] = {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4};
        std::copy(p, p + 8, pts);
    }
    Attr(j, *att);
    j.Field("Color", color);
    static const char* const names[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
    // Two names per corner: np = 3 writes x1 to y3 and leaves out x4 and y4.
    for (int k = 0; k < np * 2; ++k) j.Field(names[k], pts[k]);
}

void Entity(Json& j, const TJGdata& jg, const TJwwEntNo& en) {
    j.Open('{');
    // The name is converted to UTF-16 because that is the text type Put accepts; Text turns it
    // back into UTF-8.
    j.Field("kind", std::u16string(Utf8ToUtf16(EntKindName(en.yn))));
    j.Field("yn", en.yn);
    j.Field("index", en.no);
    const int i = en.no;
    if (PointLikeFields(j, jg, en)) {
        j.Close('}');
        return;
    }
    switch (en.yn) {
        case kEntLine:
            LineFields(j, jg.EntLine[i]);
            break;
        case kEntText:
            TextFields(j, jg.EntText[i]);
            break;
        case kEntDim: {
            const auto& e = jg.EntDim[i];
            Attr(j, e.att);
            // The line and the text each carry their own attributes and x1 to y2, so they need
            // separate objects to keep those keys from colliding.
            j.Key("lin");
            j.Open('{');
            LineFields(j, e.lin);
            j.Close('}');
            j.Key("txt");
            j.Open('{');
            TextFields(j, e.txt);
            j.Close('}');
            break;
        }
        case kEntSld2:
        case kEntSld3:
        case kEntSld4:
            PlaneSolidFields(j, jg, en);
            break;
        case kEntSldC:
        case kEntSldE: {
            // Both containers hold the same type, so the conditional yields a reference and copies
            // nothing.
            const auto& e = en.yn == kEntSldC ? jg.EntSldC[i] : jg.EntSldE[i];
            ArcSolidFields(j, e);
            j.Field("fl", e.fl);
            break;
        }
        case kEntSldO:
        case kEntSldG: {
            const auto& e = en.yn == kEntSldO ? jg.EntSldO[i] : jg.EntSldG[i];
            ArcSolidFields(j, e);
            j.Field("ri", e.ri);
            break;
        }
        // A kind without a case still gets its kind, yn and index.
        default:
            break;
    }
    j.Close('}');
}

void Header(Json& j, const TJGdata& jg) {
    j.Key("header");
    j.Open('{');
    j.Field("MojiCode", jg.MojiCode);
    j.Field("Jikukaku", jg.Jikukaku);
    j.Field("ZumenFile", jg.ZumenFile);
    j.Key("LGrpScale");
    j.Open('[');
    for (double s : jg.LGrpScale) j.Num(s);
    j.Close(']');
    j.Field("ZumenXsize", jg.ZumenXsize);
    j.Field("ZumenYsize", jg.ZumenYsize);
    j.Key("Mojisyu");
    j.Open('[');
    // Kinds are numbered from 1, so element 0 is left out and JSON position 0 holds kind 1.
    for (int k = 1; k <= 10; ++k) {
        const TMojisyu& m = jg.Mojisyu[k];
        j.Open('{');
        j.Field("mw", m.mw);
        j.Field("mh", m.mh);
        j.Field("md", m.md);
        j.Field("mc", m.mc);
        j.Close('}');
    }
    j.Close(']');
    j.Key("RGB");
    j.Open('[');
    // Entry 0 is skipped here too: a size of 9 would give eight values.
    for (size_t k = 1; k < jg.RGB.size(); ++k) j.Int(jg.RGB[k]);
    j.Close(']');
    j.Field("Zusun", jg.Zusun);
    j.Key("Area");
    j.Open('[');
    j.Num(jg.AreaX1);
    j.Num(jg.AreaY1);
    j.Num(jg.AreaX2);
    j.Num(jg.AreaY2);
    j.Close(']');
    j.Field("WidF", jg.WidF);
    j.Close('}');
}

void Current(Json& j, const TJGdata& jg) {
    j.Key("current");
    j.Open('{');
    j.Field("CurLGrp", jg.CurLGrp);
    j.Field("CurLay", jg.CurLay);
    j.Field("CurCol", jg.CurCol);
    j.Field("CurLtp", jg.CurLtp);
    j.Field("CurWid", jg.CurWid);
    j.Field("CurMjs", jg.CurMjs);
    j.Field("CurMjsW", jg.CurMjsW);
    j.Field("CurMjsH", jg.CurMjsH);
    j.Field("CurMjsD", jg.CurMjsD);
    j.Field("CurMjsC", jg.CurMjsC);
    j.Field("CurFont", jg.CurFont);
    j.Close('}');
}

void Points(Json& j, const TJGdata& jg) {
    j.Key("points");
    j.Open('[');
    for (int i = 1; i < static_cast<int>(jg.IPoints.size()); ++i) {
        const TJwwIndPoint& p = jg.IPoints[i];
        // Unset points are skipped, which is why each object carries its own number: with 3 and 7
        // set, the array has two elements and n tells them apart.
        if (!p.flg) continue;
        j.Open('{');
        j.Field("n", i);
        j.Field("x", p.x);
        j.Field("y", p.y);
        j.Field("sta", p.sta);
        j.Close('}');
    }
    j.Close(']');
    // Written as stored, after the array, and not counted from it.
    j.Field("IPointN", jg.IPointN);
}

void LayerGroups(Json& j, const TJGdata& jg) {
    j.Key("layerGroups");
    j.Open('[');
    for (int g = 0; g < 16; ++g) {
        j.Open('{');
        j.Field("stat", jg.LGrpStat[g]);
        j.Field("name", jg.LGrpName[g]);
        j.Key("layers");
        j.Open('[');
        for (int l = 0; l < 16; ++l) {
            j.Open('{');
            // The layers lie group after group in one flat array: group 2, layer 5 is element 37.
            j.Field("stat", jg.LayStat[g * 16 + l]);
            j.Field("name", jg.LayName[g * 16 + l]);
            j.Close('}');
        }
        j.Close(']');
        j.Close('}');
    }
    j.Close(']');
}

}   // namespace

std::string DrawingToJson(const TJGdata& jg) {
    Json j;
    j.Open('{');

    Header(j, jg);
    Current(j, jg);
    Points(j, jg);
    LayerGroups(j, jg);
    j.Key("entities");
    j.Open('[');
    for (int32_t i = 0; i < jg.EntN; ++i) {
        // The comma comes from Open, after the break, so the lines from the second entity on begin
        // with ",{".
        j.out += '\n';
        Entity(j, jg, jg.EntNo[i]);
    }
    j.Close(']');
    j.Close('}');
    j.out += '\n';
    return j.out;
}
