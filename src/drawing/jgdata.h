// TJGdata: the drawing that Jw_cad hands over in JWC_TEMP.TXT, its reader, its writer and
// the construction of new entities.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct TJwwEntAttr {
    int32_t IPNo = 0;
    int32_t LGrp = 0;
    int32_t Lay = 0;
    int32_t Col = 0;
    int32_t Ltp = 0;
    int32_t Wid = 0;
    int32_t Attr = 0;
    bool operator==(const TJwwEntAttr&) const = default;
};

struct TJwwEntLine {
    TJwwEntAttr att;
    int32_t CrvNo = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TJwwEntLine&) const = default;
};

struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
    bool operator==(const TJwwEntCircle&) const = default;
};

struct TJwwEntArc {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
    double sa = 0, ea = 0;   // degrees
    double he = 0;           // flatness
    double ka = 0;           // tilt, degrees
    bool operator==(const TJwwEntArc&) const = default;
};

// The ten text commands; a text's `no` is the position of its command here.
inline constexpr std::u16string_view kTextCommands[10] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                          u"cp", u"ct", u"ck", u"cz", u"c2"};

struct TJwwEntText {
    TJwwEntAttr att;   // Col is the text kind's colour
    int32_t no = 0;    // 0..9, the position in kTextCommands
    int32_t cc = 0;    // base point code 0..8
    int32_t cn = 0;    // text kind: 0 free size, 1..10
    double mw = 0, mh = 0, md = 0;
    double x1 = 0, y1 = 0;   // start point
    double x2 = 0, y2 = 0;   // direction vector
    std::u16string fo;
    std::u16string st;
    bool operator==(const TJwwEntText&) const = default;
};

struct TJwwEntPnt {
    TJwwEntAttr att;
    double px = 0, py = 0;
    bool operator==(const TJwwEntPnt&) const = default;
};

struct TJwwEntMark {
    TJwwEntAttr att;
    double px = 0, py = 0;
    double bai = 0;   // size factor
    double ang = 0;   // degrees
    int32_t cod = 0;
    bool operator==(const TJwwEntMark&) const = default;
};

struct TJwwEntDim {
    TJwwEntAttr att;
    TJwwEntLine lin;
    TJwwEntText txt;
    bool operator==(const TJwwEntDim&) const = default;
};

struct TJwwEntBlk {
    TJwwEntAttr att;
    double px = 0, py = 0;
    std::u16string nam;
    bool operator==(const TJwwEntBlk&) const = default;
};

struct TJwwEntSld2 {
    TJwwEntAttr att;
    int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TJwwEntSld2&) const = default;
};

struct TJwwEntSld3 {
    TJwwEntAttr att;
    int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    bool operator==(const TJwwEntSld3&) const = default;
};

struct TJwwEntSld4 {
    TJwwEntAttr att;
    int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    bool operator==(const TJwwEntSld4&) const = default;
};

struct TJwwEntSldC {
    TJwwEntAttr att;
    int32_t Color = 0;
    double cx = 0, cy = 0, cr = 0;
    double he = 0, ka = 0, sa = 0, da = 0;   // radians
    int32_t fl = 0;
    bool operator==(const TJwwEntSldC&) const = default;
};

struct TJwwEntSldD {
    TJwwEntAttr att;
    int32_t Color = 0;
    double cx = 0, cy = 0, cr = 0;
    double he = 0, ka = 0, sa = 0, da = 0;   // radians
    double ri = 0;
    bool operator==(const TJwwEntSldD&) const = default;
};

struct TJwwEntNo {
    int32_t yn = 0;   // kind 1..15
    int32_t no = 0;   // index into the kind's table
    bool operator==(const TJwwEntNo&) const = default;
};

struct TJwwIndPoint {
    bool flg = false;
    double x = 0, y = 0;
    int32_t sta = 0;   // 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch"
    bool operator==(const TJwwIndPoint&) const = default;
};

struct TMojisyu {
    double mw = 3, mh = 3, md = 0;
    int32_t mc = 2;
    bool operator==(const TMojisyu&) const = default;
};

// Entity kind codes (the `yn` of an order entry).
enum : int32_t {
    kEntLine = 1,
    kEntCirc,
    kEntArc,
    kEntText,
    kEntPnt,
    kEntMark,
    kEntDim,
    kEntBlk,
    kEntSld2,
    kEntSld3,
    kEntSld4,
    kEntSldC,
    kEntSldE,
    kEntSldO,
    kEntSldG
};
const char* EntKindName(int32_t yn);

// Whether two points are one point in the file: less than 1e-10 apart in the values written.
bool SameWrittenPoint(double x1, double y1, double x2, double y2);

// The colour of a new solid: a pen, or with pen 10 the colour Rgb (R + G*256 + B*65536).
struct TSolidColor {
    int32_t Pen = 1;
    int32_t Rgb = 0;
    static constexpr TSolidColor OfPen(int32_t pen) { return {pen, 0}; }
    static constexpr TSolidColor OfRgb(int32_t rgb) { return {10, rgb & 0xFFFFFF}; }
    bool operator==(const TSolidColor&) const = default;
};

// A growable table with a separate count: the hatch undo lowers the count and the next
// append reuses the freed slot, as the order list expects. Slots are never given back while
// the drawing lives.
template <class T>
struct EntTable {
    std::vector<T> v;
    T& operator[](size_t i) { return v[i]; }
    const T& operator[](size_t i) const { return v[i]; }
    size_t capacity() const { return v.size(); }
    // Makes room for entry `count - 1` (count already incremented). The memory grows by
    // doubling from 16, but only the entries up to there are made: the rest of it is never
    // touched until a drawing needs it.
    void reserveFor(int32_t count) {
        const size_t n = static_cast<size_t>(count);
        if (n <= v.size()) return;
        if (n > v.capacity()) v.reserve(std::max({n, v.capacity() * 2, size_t{16}}));
        v.resize(n);
    }
};

// The header values and the host's current attributes of a drawing that nothing has set: the
// one home of their defaults, which DataInit restores.
struct TJGheader {
    bool MojiCode = false;
    double Jikukaku = 0;
    std::u16string ZumenFile;
    std::array<double, 16> LGrpScale{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    double ZumenXsize = 1189, ZumenYsize = 841;
    std::array<TMojisyu, 11> Mojisyu{};   // entries 1..10
    std::array<int32_t, 357> RGB{};       // entries 1..356
    bool Zusun = false;
    double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;

    // the host's current attributes
    int32_t CurLGrp = 0, CurLay = 0, CurCol = 1, CurLtp = 1, CurWid = 0, CurMjs = 1;
    double CurMjsW = 2, CurMjsH = 2, CurMjsD = 0;
    int32_t CurMjsC = 1;
    std::u16string CurFont;
};

// The attribute state shared by reader, builder and writer, as writing starts (S_Init
// restores it): every flag set, so the first entity writes each attribute.
struct TJGattrState {
    bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true,
         w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
    int32_t w_LGrp = 0, w_Lay = 0;
    int32_t w_Col = 1, w_Ltp = 1, w_Wid = 0;
    int32_t w_Mjs = 1;
    double w_MjsW = 2, w_MjsH = 2, w_MjsD = 0;
    int32_t w_MjsC = 1;
    int32_t w_Mbs = 0;
    std::u16string w_Font = u"<ＭＳ ゴシック>";
    int32_t w_PtCol = 1;
    int32_t w_SlCol = 0;
};

// What the reader gathers for the next entity.
struct TJGentityState {
    int32_t w_IPNo = 0;
    int32_t w_Attr = 0;
    int32_t w_CrvNo = 0;
    bool w_CrvFl = false;
    bool w_DimFl = false;
};

// The small per-entity and writer state first: with the header values in front the preview
// redraw ran a third slower (measured; the order changes nothing else).
class TJGdata : public TJGentityState, public TJGattrState, public TJGheader {
public:
    TJGdata();
    ~TJGdata() = default;
    TJGdata(const TJGdata&) = delete;
    TJGdata& operator=(const TJGdata&) = delete;

    void DataInit();
    void SetEntNo(int32_t a_yn, int32_t a_no);
    void SetEntAttr(TJwwEntAttr& at) const;
    static void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

    // --- reader ---
    // Loads the file and applies the command table to each line; false when the file could
    // not be read (the drawing then stays empty).
    bool OpenTempFile(const std::filesystem::path& fn);
    // Feeds already decoded text, line by line, as OpenTempFile does after loading.
    void ParseText(std::u16string_view text);

    // --- writer ---
    void S_Init();
    // Appends a line, encoded at once in the file's encoding (MojiCode as it is now).
    void SendMem(std::u16string_view s);
    // Line i of the buffer as text, without its CR LF.
    std::u16string MemLine(int32_t i) const;
    // Drops the lines from `n` on (n <= t_MemN).
    void TakeBackTo(int32_t n);
    // Takes the last line off the buffer, as its encoded bytes; SendMemBytes puts one back.
    std::string PopMem();
    void SendMemBytes(std::string_view bytes);
    // A line of numbers after `head` (ASCII, the same in both encodings), each after a blank
    // unless it starts the line.
    void SendNums(std::string_view head, std::initializer_list<double> vals);
    void StopJwwGaibu();
    void S_LGrp(int32_t lgrp);
    void S_Lay(int32_t lay);
    void S_Col(int32_t col);
    void S_Ltp(int32_t ltp);
    void S_Wid(int32_t wid);
    void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col);
    void S_Mbs(int32_t mbs);
    void S_Font(std::u16string_view fnt);
    void S_PCol(int32_t col);
    void S_SCol(int32_t col);
    void S_Attr(int32_t att);
    void S_Line(double x1, double y1, double x2, double y2);
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, int32_t cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, std::u16string_view m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                  int32_t cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                  int32_t cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                  int32_t a7, int32_t a8);
    // Writes the buffer; false when the file could not be written (then whatever was at `fn`
    // stays as it was, and no temporary file is left).
    bool SaveTempFile(const std::filesystem::path& fn);
    // The bytes SaveTempFile writes, and a view of them valid until the buffer changes.
    std::string EncodeTempFile() const;
    std::string_view TempFileBytes() const;

    // --- entity construction ---
    void A_LGrp(int32_t lgrp) { w_LGrp = lgrp; }
    void A_Lay(int32_t lay) { w_Lay = lay; }
    void A_Col(int32_t col, int32_t mode);
    void A_PCol(int32_t col, int32_t mode);
    void A_Ltp(int32_t ltp, int32_t mode);
    void A_Attr(int32_t att);
    void A_Line(double x1, double y1, double x2, double y2);
    // A point ("pt", 実点) with the current attributes and the point pen.
    void A_Ten(double x, double y);
    // The pen an entry of the window's colour list stands for (0: the current colour).
    int32_t GetColorNo(int32_t i) const;
    // A solid with the current layer group, layer and attribute bits. Corners that are one
    // point in the file make it what the writer would write: a 4-point solid a 3-point one, or
    // nothing, as a 3-point solid with two such corners. False when nothing was added.
    bool A_Solid3(double x1, double y1, double x2, double y2, double x3, double y3, TSolidColor c);
    bool A_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, TSolidColor c);
    // A free text ("ch") of the current text kind, size and font on the current layer: base
    // point code `cc` (0..8), running at `angle` degrees from the x axis. False, and nothing
    // added, for a string of blanks alone, which the writer would leave out.
    bool A_Text(double x, double y, int32_t cc, double angle, std::u16string_view st);
    // Solids from these indices on were made by A_Solid3 and A_Solid4, the tool's own: the
    // writer puts them before every other entity, under walls and texts in Jw_cad.
    int32_t OwnSld3From = INT32_MAX, OwnSld4From = INT32_MAX;

    // Polled by S_EntAll every 100 entities; true stops the writing. The window supplies it.
    std::function<bool()> EscPressed;

    // --- preview drawing ---
    // Defined in drawing_render.cpp and beside it. The view values (UnitGval) and the canvas
    // come from render/; they are named by elaborated types so that this header stays free
    // of the renderer.
    // Box of the drawing in view units, into g.ExtMinX .. g.ExtMaxY.
    void GetMinMaxZahyo(struct UnitGval& g) const;
    // Every visible entity in the fixed pass order; stops early while Esc is down.
    // Every visible entity in the pass order; with `only`, just the entities it names.
    void GLDrawALL(struct UnitGval& g, class Canvas& cv,
                   const struct DrawSelection* only = nullptr) const;
    static bool CheckAbort(const struct UnitGval& g);
    void GLDrawLine(struct UnitGval& g, class Canvas& cv, const TJwwEntLine& e) const;
    void GLDrawCirc(struct UnitGval& g, class Canvas& cv, const TJwwEntCircle& e) const;
    void GLDrawArc(struct UnitGval& g, class Canvas& cv, const TJwwEntArc& e) const;
    void GLDrawPnt(struct UnitGval& g, class Canvas& cv, const TJwwEntPnt& e) const;
    void GLDrawMark(struct UnitGval& g, class Canvas& cv, const TJwwEntMark& e) const;
    // hojof: auxiliary pen and line type hidden.
    void GLDrawDim(struct UnitGval& g, class Canvas& cv, bool hojof, const TJwwEntDim& e) const;
    void GLDrawSolid2(struct UnitGval& g, class Canvas& cv, const TJwwEntSld2& e) const;
    void GLDrawSolid3(struct UnitGval& g, class Canvas& cv, const TJwwEntSld3& e) const;
    void GLDrawSolid4(struct UnitGval& g, class Canvas& cv, const TJwwEntSld4& e) const;
    void GLDrawSolidC(struct UnitGval& g, class Canvas& cv, const TJwwEntSldC& e) const;
    void GLDrawSolidE(struct UnitGval& g, class Canvas& cv, const TJwwEntSldC& e) const;
    void GLDrawSolidO(struct UnitGval& g, class Canvas& cv, const TJwwEntSldD& e) const;
    void GLDrawSolidG(struct UnitGval& g, class Canvas& cv, const TJwwEntSldD& e) const;
    // The hatched frame of a text that is an image reference; nothing for other texts.
    void GLDrawImage(struct UnitGval& g, class Canvas& cv, bool dispmode, int32_t dcol,
                     const TJwwEntText& e) const;
    // --- end of preview drawing ---

    // --- other public state ---
    std::vector<TJwwIndPoint> IPoints;   // 100 entries, 1..99 used
    int32_t IPointN = 0;
    bool WidF = false;
    std::vector<int32_t> LGrpStat;          // 16
    std::vector<std::u16string> LGrpName;   // 16
    std::vector<int32_t> LayStat;           // 256, index LGrp * 16 + Lay
    std::vector<std::u16string> LayName;    // 256

    int32_t EntN = 0;
    EntTable<TJwwEntNo> EntNo;
    int32_t EntLineN = 0, EntCircN = 0, EntArcN = 0, EntTextN = 0, EntPntN = 0, EntMarkN = 0,
            EntDimN = 0, EntBlkN = 0, EntSld2N = 0, EntSld3N = 0, EntSld4N = 0, EntSldCN = 0,
            EntSldEN = 0, EntSldON = 0, EntSldGN = 0;
    EntTable<TJwwEntLine> EntLine;
    EntTable<TJwwEntCircle> EntCirc;
    EntTable<TJwwEntArc> EntArc;
    EntTable<TJwwEntText> EntText;
    EntTable<TJwwEntPnt> EntPnt;
    EntTable<TJwwEntMark> EntMark;
    EntTable<TJwwEntDim> EntDim;
    EntTable<TJwwEntBlk> EntBlk;
    EntTable<TJwwEntSld2> EntSld2;
    EntTable<TJwwEntSld3> EntSld3;
    EntTable<TJwwEntSld4> EntSld4;
    EntTable<TJwwEntSldC> EntSldC;
    EntTable<TJwwEntSldC> EntSldE;
    EntTable<TJwwEntSldD> EntSldO;
    EntTable<TJwwEntSldD> EntSldG;
    TJwwEntLine EntSunLine;

    // The lines written so far, as the file's bytes: each ends with CR LF, the UTF-8 mark
    // comes first when MojiCode; t_MemN counts them and t_Line holds each one's length.
    int32_t t_MemN = 0;
    std::string t_Out;
    std::vector<uint32_t> t_Line;
    // Where the writer hands its finished bytes on, a few megabytes at a time, between
    // entities: the file is then never held whole (t_Out and t_Line keep only the lines not
    // handed on yet). False from it stops handing on; t_SinkFailed says so.
    std::function<bool(std::string_view)> t_Sink;
    bool t_SinkFailed = false;
    // Hands t_Out to t_Sink when it has grown past a block and nothing in it can be taken back.
    void FlushOut(bool all = false);

private:
    friend struct TJGdataReader;   // the handlers of the reader's command table
    // Splits the line into fields and applies the first command of the table that matches.
    void ParseLine(std::u16string_view line);
    int32_t GetLtypeNo(int32_t i) const;
    void ResetPerEntity();
    template <class T>
    T& AppendEnt(int32_t yn, int32_t& count, EntTable<T>& table);

    // Set by an S_Ent* call whose entity wrote no line (degenerate, or empty text).
    bool entityLeftOut_ = false;
    void S_EntOne(TJwwEntNo en, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                  int32_t a6, int32_t a7, int32_t a8);
    void S_EntLine(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntCircle(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntArc(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntText(int i, int a1, int a2, int a6, int a7);
    void S_EntTen(int i, int a1, int a2, int a3, int a5);
    void S_EntMark(int i, int a1, int a2, int a3, int a5);
    void S_EntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7);
    void S_SolidColour(const TJwwEntAttr& att, int32_t color, int a3, int a8);
    void S_EntSolid2(int i, int a1, int a2, int a3, int a5, int a8);
    void S_EntSolid3(int i, int a1, int a2, int a3, int a8);
    void S_EntSolid4(int i, int a1, int a2, int a3, int a8);
    void S_EntSolidC(int i, int a1, int a2, int a3, int a8);
    void S_EntSolidE(int i, int a1, int a2, int a3, int a5, int a8);
    void S_EntSolidO(int i, int a1, int a2, int a3, int a8);
    void S_EntSolidG(int i, int a1, int a2, int a3, int a8);
    void S_LayerOf(const TJwwEntAttr& att, int a1, int a2);
    bool OwnSolid(TJwwEntNo en) const {
        return (en.yn == kEntSld3 && en.no >= OwnSld3From) ||
               (en.yn == kEntSld4 && en.no >= OwnSld4From);
    }

    // Fields of the line being parsed (views into it); reused so that parsing allocates little.
    std::vector<std::u16string_view> fields_;
    std::u16string quoted_;
};
