// The window's logic on the in-memory host: a scratch folder per test, a room to hatch, and
// the user's actions (start-up, clicks, keys, OK) as the window performs them.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/hatch_window.h"
#include "cli/headless_host.h"
#include "util/textcodec.h"

inline std::string Slurp(const std::filesystem::path& p) {
    std::string s;
    ReadFileBytes(p, s);
    return s;
}

inline void Spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A room 6000 x 4000 at 1:100 (60 x 40 paper millimetres) with a round column in it.
inline const std::string kRoom =
    "hq\r\nhs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
    "lg0\r\nly1\r\nlc2\r\nlt1\r\n"
    "0 0 6000 0\r\n6000 0 6000 4000\r\n6000 4000 0 4000\r\n0 4000 0 0\r\n"
    "ci 1500 2000 400\r\n";

// A window of its own per test: a scratch folder for JWC_TEMP.TXT and the settings file, the
// host and TForm1.
struct FormTest : ::testing::Test {
    std::filesystem::path dir;
    UnitGval g;
    HeadlessHost host{1024, 768};
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        // The process id too: test programs of several build trees may run at once.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("nh_form_" + std::to_string(getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        host.bounds = {10, 20, 700, 500};
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path Temp() const { return dir / "JWC_TEMP.TXT"; }
    std::filesystem::path Dat() const { return dir / "nurihatch.dat"; }

    // Start-up as the window does it, up to the first paint.
    void Start(const std::string& drawing = kRoom) {
        Spit(Temp(), drawing);
        form = std::make_unique<TForm1>(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
        form->FormCreate();
        form->FormShow();
        form->PaintBox1Paint();
    }
    void Click(int x, int y) {
        host.cursor = {x, y};
        form->PaintBox1MouseDown(kMouseLeft, x, y);
        form->PaintBox1MouseUp(kMouseLeft, x, y);
    }
    int Key(int key, bool shift = false, bool ctrl = false) {
        form->FormKeyDown(key, shift, ctrl);
        return key;
    }
    // The keys pressed while the form was busy reach it once it is idle again.
    void DeliverQueuedKeys() {
        const std::vector<int> keys = std::move(host.keyQueue);
        host.keyQueue.clear();
        for (int k : keys) Key(k);
    }
    void Ok() {
        form->Button1Click();
        ASSERT_TRUE(host.closed);
        form->FormClose();
    }
    struct View {
        double l, b, r, t, s;
    };
    View Now() const { return {g.VLeft, g.VBottom, g.VRight, g.VTop, g.VScale}; }
    std::vector<TJwwEntLine> AddedLines() const {
        const TJGdata& jg = *form->JG;
        return std::vector<TJwwEntLine>(jg.EntLine.v.begin() + 4,
                                        jg.EntLine.v.begin() + jg.EntLineN);
    }
};

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
