// The settings file beside the program: 14 lines and the two of the exact hatch, UTF-8 with a
// byte-order mark, CR LF. A file of 14 lines reads as both boxes checked.
#include <system_error>

#include "app/hatch_window.h"
#include "util/myfunc.h"
#include "util/textcodec.h"

void TForm1::OpenDatFile() {
    Fmx = 50;
    Fmy = 50;
    Fmw = 480;
    Fmh = 480;
    grd = 0;
    grdn = 10;
    col = 0;
    ltp = 0;
    wid = -1;
    hat_cr = 0;
    hat_p1 = 1;
    hat_p2 = 0;
    hat_p3 = 1;
    hat_p4 = 0;
    grdx = 0;
    grdy = 0;
    hat_sn = 1;
    hat_tx = 1;

    std::string bytes;
    if (!ReadFileBytes(DatFile, bytes)) return;
    TextEncoding enc;
    const std::u16string text = DecodeText(bytes, enc);
    const std::vector<std::u16string_view> lines = SplitLines(text);
    // The 14 lines in order; each field is either an integer or a real.
    struct Field {
        int* i;
        double* d;
    };
    const Field fields[] = {
        {&Fmx, nullptr},    {&Fmy, nullptr},    {&Fmw, nullptr},    {&Fmh, nullptr},
        {&grd, nullptr},    {nullptr, &grdn},   {&col, nullptr},    {&ltp, nullptr},
        {&wid, nullptr},    {&hat_cr, nullptr}, {nullptr, &hat_p1}, {nullptr, &hat_p2},
        {nullptr, &hat_p3}, {nullptr, &hat_p4}, {&hat_sn, nullptr}, {&hat_tx, nullptr}};
    for (size_t k = 0; k < lines.size() && k < std::size(fields); ++k) {
        if (fields[k].i)
            *fields[k].i = TextToInt(lines[k]);
        else
            *fields[k].d = TextToFloat(lines[k]);
    }
    if (Fmw < 320) Fmw = 320;
    if (Fmh < 320) Fmh = 320;
    hat_p1 = UsableSpacing(hat_p1);
    hat_p3 = UsableSpacing(hat_p3);
    hat_p2 = ReduceAngle(hat_p2);
    hat_p4 = ReduceAngle(hat_p4);
}

void TForm1::SaveDatFile() {
    if (DatFile.empty()) return;
    std::u16string text;
    for (int v : {Fmx, Fmy, Fmw, Fmh, grd}) text += IntToText(v) + u"\r\n";
    text += FloatToText(grdn) + u"\r\n";
    for (int v : {col, ltp, wid, hat_cr}) text += IntToText(v) + u"\r\n";
    for (double v : {hat_p1, hat_p2, hat_p3, hat_p4}) text += FloatToText(v) + u"\r\n";
    for (int v : {hat_sn, hat_tx}) text += IntToText(v) + u"\r\n";
    if (!WriteFileAtomic(DatFile, "\xEF\xBB\xBF" + EncodeUtf8(text))) {
        std::error_code ec;
        std::filesystem::remove(DatFile, ec);   // a failed write leaves no settings file
    }
}
