/*
 * Runs one table of strings through IsImageRef, ParseImageRef and GetImageSize and checks what
 * counts as a reference, which path and two sizes come out of it, and that both parsing calls
 * agree.
 */
#include "render/image_ref.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RefCase {
    const char16_t* text;
    bool isRef;
    const char16_t* path;
    double w, h;
};

TEST(ImageRef, Parse) {
    const RefCase cases[] = {
        {u"^@BMC:\\pic\\a.bmp,100", true, u"C:\\pic\\a.bmp", 100, 100},   // square
        {u"^@BMa.bmp,100,-50", true, u"a.bmp", 100, -50},
        {u"^@BMa.bmp,100,50,1,2,x", true, u"a.bmp", 100, 50},   // later fields unused
        {u"^@BMa.bmp,100,", true, u"a.bmp", 100, 0},            // trailing comma
        {u"^@BMa.bmp,,30", true, u"a.bmp", 0, 30},              // empty field
        {u"^@BMa.bmp,big", true, u"a.bmp", 0, 0},
        {u"^@BMa.bmp,", true, u"a.bmp", 0, 0},
        {u"^@BM,12.5", true, u"", 12.5, 12.5},
        {u"^@BMa.bmp", false, u"", 0, 0},   // no comma
        {u"^@Bm,10", false, u"", 0, 0},
        {u" ^@BMa.bmp,10", false, u"", 0, 0},
        {u"", false, u"", 0, 0},
    };
    for (const RefCase& c : cases) {
        // Narrows the char16_t text unit by unit, which is enough because the table holds plain
        // ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(IsImageRef(c.text), c.isRef);
        // No case expects "stale" or -1, so a parser that left its outputs untouched on a rejected
        // string would fail: they must come back empty and 0.
        std::u16string path = u"stale";
        double w = -1, h = -1;
        ParseImageRef(c.text, path, w, h);
        EXPECT_EQ(path, std::u16string(c.path));
        EXPECT_DOUBLE_EQ(w, c.w);
        EXPECT_DOUBLE_EQ(h, c.h);
        std::u16string path2;
        double w2 = -1, h2 = -1;
        GetImageSize(c.text, path2, w2, h2);
        EXPECT_EQ(path2, path);
        EXPECT_DOUBLE_EQ(w2, w);
        EXPECT_DOUBLE_EQ(h2, h);
    }
}

}   // namespace
