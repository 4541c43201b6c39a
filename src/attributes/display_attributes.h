// TgraAttribute: how an entity looks on the preview — pen colours, widths and point radii,
// layer display states, the back colour and the print mode that reduces every pen to black.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TjwvLayer {
    int32_t sta = 1;      // 1 normal, 2 gray, 3 hidden
    double sca = 1.0;     // layer scale
    std::u16string gna;   // layer group label
    std::u16string nam;   // layer label
};

struct TjwvColor {
    int32_t color = 0;   // 0x00BBGGRR
    double width = 0;    // paper millimetres
    double ten_r = 0;    // point radius, paper millimetres
};

struct TjwvLtype {
    int32_t seg = 0;               // number of pattern elements
    double amp = 0;                // amplitude of random lines
    std::array<double, 32> pa{};   // dashes positive, gaps negative
    double pit = 0;                // sum of the absolute element lengths
};

class TgraAttribute {
public:
    static constexpr int32_t LayerCount = 256;
    static constexpr int32_t ColorCount = 265;

    bool DispMode = false;
    bool PrintMode = false;
    int32_t Sikii0 = -1, Sikii1 = -1, Sikii2 = -1;   // negative = off
    int32_t BkColor = 0;
    int32_t BackColor = 0xFFFFFF;
    int32_t ForeColor = 0x000000;
    int32_t GrayColor = 0x808080;
    bool DispHojo = true;
    bool DispKijun = false;
    std::vector<TjwvLayer> jwvLay;
    int32_t jwvLayN = 0;
    std::vector<TjwvColor> jwvCol;
    int32_t jwvColN = 0;
    std::vector<TjwvLtype> jwvTyp;   // display mode only; stays empty here
    int32_t jwvTypN = 0;
    bool DisplayHatch = true;   // off hides only hatch lines read from the file
    bool DisplayHasen = true;
    // Lines from this index on were added by the tool: always in the preview, never a border.
    int32_t OwnLinesFrom = INT32_MAX;
    // The same for 3- and 4-point solids (a colour fill): shown, but never a border either.
    int32_t OwnSld3From = INT32_MAX, OwnSld4From = INT32_MAX;
    // And for points (a pattern's dots).
    int32_t OwnPntFrom = INT32_MAX;
    // The raster the hatch finds regions on is being drawn: the tool's own lines stay out.
    bool RegionPass = false;
    // In that raster texts and dimension figures are drawn only when they bound by their
    // strokes (texts not kept free as holes).
    bool RegionTexts = true;

    TgraAttribute() { Create(); }

    void Create();
    void Destroy();
    void DataInit();

    void SetDisplayMode(bool m) { DispMode = m; }
    bool GetDisplayMode() const { return DispMode; }
    void SetPrintMode(bool m, int32_t sk0, int32_t sk1, int32_t sk2);
    bool GetPrintMode(int32_t& sk0, int32_t& sk1, int32_t& sk2) const;

    void SetDefaultLayer();
    void SetDefaultColor();
    void SetDefaultWidth();
    void SetDefaultTenR();

    void SetBackColor(int32_t n);
    int32_t GetBackColorNo() const { return BkColor; }
    int32_t GetBackColor() const { return BackColor; }
    void SetGrayColor(int32_t n) { GrayColor = n; }
    int32_t GetGrayColor() const { return GrayColor; }
    void SetDispHojo(int32_t n) { DispHojo = n != 0; }
    int32_t GetDispHojo() const { return DispHojo ? 1 : 0; }
    void SetDispKijun(int32_t n) { DispKijun = n != 0; }

    int32_t GetAttrLayerState(int32_t n) const;
    int32_t GetAttrColcol(int32_t jn) const;
    double GetAttrColwid(int32_t jn) const;
    double GetAttrColten(int32_t jn) const;

private:
    // Table index of a pen number, or -1 when it has none.
    static int32_t GetColIndex(int32_t jn);
};
