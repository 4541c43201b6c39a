// Reading and writing a 100,000-entity interchange file (about 4 MB of Shift_JIS, CR LF).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>

#include "drawing/jgdata.h"
#include "util/text_number.h"
#include "util/textcodec.h"

// Heap accounting for the memory figures: bytes in use now and the peak since the last reset.
namespace {
// Both counters hold malloc's usable sizes rather than requested ones. They are atomic because
// operator new and delete can run on several threads at once.
std::atomic<size_t> g_inUse{0}, g_peak{0};
// Raises the peak without a lock. A failed exchange reloads p, so the loop ends once another
// thread has recorded a higher peak: with now = 150 and p = 100, a rival storing 180 makes p 180,
// and 150 is dropped.
void Note(size_t n) {
    size_t now = g_inUse += n;
    size_t p = g_peak.load();
    while (now > p && !g_peak.compare_exchange_weak(p, now)) {}
}
}   // namespace

// Replaces the global allocator for the whole program. A zero-byte request becomes one byte, since
// malloc(0) may return null and would then be taken for a failure.
void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Note(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    // The size must be read before free, and it is the same measure that operator new added, so
    // the count balances.
    g_inUse -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

namespace fs = std::filesystem;

std::u16string Num(double v) { return FloatToText(v); }

// A drawing as Jw_cad writes it: mostly lines, with circles, arcs, Japanese texts, points,
// marks, solids and dimensions.
std::string MakeFile(int entities) {
    // The fixed seed makes a build generate the same drawing on each run, which keeps timings
    // comparable.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> xy(-50000, 50000), r(10, 3000), ang(0, 360);
    std::u16string t =
        u"hq\r\nfile=C:\\jww\\bench.jww\r\nhk 0\r\n"
        u"hs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
        u"lg0\r\nly0\r\nlc2\r\nlt1\r\ncn3\r\ncn\"$<ＭＳ ゴシック>\r\n";
    const std::u16string texts[] = {u"洋室 ６畳", u"ＬＤＫ １８．５畳", u"玄関", u"W=1800",
                                    u"浴室 ユニットバス"};
    for (int i = 0; i < entities; ++i) {
        // k sets the mix in every 100 entities: 70 lines, 6 circles, 6 arcs, 6 texts, 3 points, 2
        // marks, 4 solids and 3 dimensions.
        const int k = i % 100;
        // A new "ly" digit every 500 entities, wrapping after 16: i = 7500 gives F and i = 8000
        // gives 0 again.
        if (i % 500 == 0)
            t += u"ly" + std::u16string(1, u"0123456789ABCDEF"[i / 500 % 16]) + u"\r\n";
        if (k < 70) {
            t += u" " + Num(xy(rng)) + u" " + Num(xy(rng)) + u" " + Num(xy(rng)) + u" " +
                 Num(xy(rng));
        } else if (k < 76) {
            t += u"ci " + Num(xy(rng)) + u" " + Num(xy(rng)) + u" " + Num(r(rng));
        } else if (k < 82) {
            t += u"ci " + Num(xy(rng)) + u" " + Num(xy(rng)) + u" " + Num(r(rng)) + u" " +
                 Num(ang(rng)) + u" " + Num(ang(rng)) + u" 1 0";
        } else if (k < 88) {
            t += u"ch " + Num(xy(rng)) + u" " + Num(xy(rng)) + u" 1 0 \"" + texts[i % 5];
        } else if (k < 91) {
            t += u"pt " + Num(xy(rng)) + u" " + Num(xy(rng));
        } else if (k < 93) {
            t += u"pt " + Num(xy(rng)) + u" " + Num(xy(rng)) + u" 1 0 3";
        } else if (k < 97) {
            const double x = xy(rng), y = xy(rng);
            // The trailing lc2 puts back the value set in the header; without it the entities
            // after a solid would keep lc10.
            t += u"lc10 " + IntToText(i % 16777216) + u"\r\nsl " + Num(x) + u" " + Num(y) + u" " +
                 Num(x + 500) + u" " + Num(y) + u" " + Num(x + 500) + u" " + Num(y + 500) +
                 u"\r\nlc2";
        } else {
            const double x = xy(rng), y = xy(rng);
            t += u"msg\r\n" + Num(x) + u" " + Num(y) + u" " + Num(x + 3640) + u" " + Num(y) +
                 u"\r\ncs " + Num(x + 1820) + u" " + Num(y + 100) + u" 1 0 \"3640";
        }
        t += u"\r\n";
    }
    return EncodeAnsi(t);
}

struct BenchFile {
    fs::path path = fs::temp_directory_path() / "nurihatch_bench_io.txt";
    fs::path out = fs::temp_directory_path() / "nurihatch_bench_io_out.txt";
    size_t size = 0;
    BenchFile() {
        const std::string bytes = MakeFile(100000);
        size = bytes.size();
        WriteFileAtomic(path, bytes);
    }
};

// Builds the file on the first call and shares it afterwards. The benchmarks call this before
// their loops, so generation is not timed.
const BenchFile& File() {
    static BenchFile f;
    return f;
}

void BM_ReadTempFile(benchmark::State& state) {
    const BenchFile& f = File();
    for (auto _ : state) {
        // A fresh object per pass, so its construction and destruction are part of the measured
        // time.
        TJGdata jg;
        jg.OpenTempFile(f.path);
        benchmark::DoNotOptimize(jg.EntN);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.size));
    state.counters["file_MB"] = double(f.size) / 1e6;
}
BENCHMARK(BM_ReadTempFile)->Unit(benchmark::kMillisecond);

void BM_WriteTempFile(benchmark::State& state) {
    const BenchFile& f = File();
    TJGdata jg;
    // Loaded once outside the loop, so that only producing and saving the output is timed.
    jg.OpenTempFile(f.path);
    size_t written = 0;
    for (auto _ : state) {
        jg.StopJwwGaibu();
        jg.S_Init();
        jg.SendMem(u"hd");
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        jg.SaveTempFile(f.out);
        written = fs::file_size(f.out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
    state.counters["out_MB"] = double(written) / 1e6;
}
BENCHMARK(BM_WriteTempFile)->Unit(benchmark::kMillisecond);

// Heap held by the loaded drawing, and the peak while it is read.
void BM_LoadedDrawingMemory(benchmark::State& state) {
    const BenchFile& f = File();
    double held = 0, peak = 0;
    for (auto _ : state) {
        const size_t base = g_inUse.load();
        // Starting the peak at the current use makes both figures relative to base: with 10 MiB in
        // use before, 50 after and 70 at the highest, held is 40 and peak 60.
        g_peak = base;
        auto jg = std::make_unique<TJGdata>();
        jg->OpenTempFile(f.path);
        held = double(g_inUse.load() - base) / (1 << 20);
        peak = double(g_peak.load() - base) / (1 << 20);
    }
    state.counters["held_MiB"] = held;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_LoadedDrawingMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole program on a 1,000,000-entity file: "nurihatch-cli passthrough" reads it as the
// window does at start and writes it as OK does, in a child process whose peak resident
// memory and wall time are measured. Goals: peak <= 2.5 x the file's size, time <= 0.6 s.
void BM_PassthroughProcess(benchmark::State& state) {
    static const fs::path in = fs::temp_directory_path() / "nurihatch_bench_io_1m.txt";
    // Static, so the file is generated once even if the library calls this function repeatedly.
    static const size_t size = [] {
        const std::string bytes = MakeFile(1000000);
        WriteFileAtomic(in, bytes);
        return bytes.size();
    }();
    const fs::path out = fs::temp_directory_path() / "nurihatch_bench_io_1m_out.txt";
    double peakMiB = 0, seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execl(NH_CLI_PATH, NH_CLI_PATH, "passthrough", in.c_str(), "-o", out.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit skips the exit handlers and stream buffers copied
            // from the parent, and the non-zero status is reported as an error below.
            _exit(127);
        }
        int status = 0;
        rusage ru{};
        // wait4 reaps the child and returns the resource usage of that one process, so earlier
        // passes do not mix in.
        wait4(pid, &status, 0, &ru);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("passthrough failed");
        peakMiB = double(ru.ru_maxrss) / 1024;   // kilobytes on Linux
    }
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["peak_MiB"] = peakMiB;
    // MiB are turned back into bytes before dividing: a 100 MiB peak on a 40,000,000-byte file
    // gives 2.62, just over the goal.
    state.counters["peak_per_file"] = peakMiB * double(1 << 20) / double(size);
    // With an error code, remove does not throw if a failed run left no output.
    std::error_code ec;
    fs::remove(out, ec);
}
BENCHMARK(BM_PassthroughProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}   // namespace

BENCHMARK_MAIN();
