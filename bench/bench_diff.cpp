// Comparing two 32 MiB images with 1% of their words changed: the engine against a plain loop
// over the words, in memory and with both files read from disk (the page cache) first.
#include "core/codes/Diff.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The image the benchmarks load; the core keeps none.
ImageState Image;

constexpr uint32_t kImageBytes = 32u << 20;

struct Images {
    std::vector<uint8_t> a, b;
    std::string pathA, pathB;
    Images() : a(kImageBytes), b(kImageBytes) {
        std::mt19937 rng(7);
        for (size_t i = 0; i < kImageBytes; i += 4) {
            uint32_t w = rng();
            std::memcpy(&a[i], &w, 4);
        }
        b = a;
        for (uint32_t n = 0; n < kImageBytes / 4 / 100; ++n)
            b[(rng() % (kImageBytes / 4)) * 4] ^= 0x5A;
        std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pathA = dir + "/vorpane-bench-diff-a-" + std::to_string(getpid());
        pathB = dir + "/vorpane-bench-diff-b-" + std::to_string(getpid());
        Write(pathA, a);
        Write(pathB, b);
    }
    ~Images() {
        std::remove(pathA.c_str());
        std::remove(pathB.c_str());
    }
    static void Write(const std::string& p, const std::vector<uint8_t>& d) {
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) return;
        std::fwrite(d.data(), 1, d.size(), f);
        std::fclose(f);
    }
};

Images& Fixture() {
    static Images images;
    return images;
}

size_t PlainCompare(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t count = 0;
    for (size_t o = 0; o + 4 <= n; o += 4) {
        uint32_t x, y;
        std::memcpy(&x, a + o, 4);
        std::memcpy(&y, b + o, 4);
        count += x != y;
    }
    return count;
}

std::vector<uint8_t> PlainRead(const std::string& p) {
    std::vector<uint8_t> d;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return d;
    std::fseek(f, 0, SEEK_END);
    d.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(d.data(), 1, d.size(), f) != d.size()) d.clear();
    std::fclose(f);
    return d;
}

void BM_PlainCompare(benchmark::State& state) {
    Images& im = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainCompare(im.a.data(), im.b.data(), kImageBytes));
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_PlainCompare)->Unit(benchmark::kMillisecond);

void BM_DiffImages(benchmark::State& state) {
    Images& im = Fixture();
    std::vector<WordRun> runs = {{0, kImageBytes, 0, 0}};
    for (auto _ : state)
        benchmark::DoNotOptimize(DiffImages(im.a.data(), kImageBytes, im.b.data(), kImageBytes, runs));
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}
BENCHMARK(BM_DiffImages)->Unit(benchmark::kMillisecond);

void BM_PlainReadAndCompare(benchmark::State& state) {
    Images& im = Fixture();
    for (auto _ : state) {
        std::vector<uint8_t> a = PlainRead(im.pathA), b = PlainRead(im.pathB);
        benchmark::DoNotOptimize(PlainCompare(a.data(), b.data(), std::min(a.size(), b.size())));
    }
}
BENCHMARK(BM_PlainReadAndCompare)->Unit(benchmark::kMillisecond);

// As the editor's Compare With File and the CLI do it: the image in force loaded under the mode,
// the other file read the same way, the mode's words compared.
void BM_LoadAndDiffWithImage(benchmark::State& state) {
    Images& im = Fixture();
    Image = ImageState(DefaultSettings().CurrentMode);
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode);
    for (auto _ : state) {
        Image.ELFSize = LoadFile(Image, Image.ELFData, Image.hData, im.pathB.c_str(), 0, FT_RAW);
        std::vector<uint8_t> other, header;
        uint32_t n = LoadFile(Image, other, header, im.pathA.c_str(), 0, FT_RAW);
        DiffResult r = DiffWithImage(Image, other.data(), n);
        if (r.offsets.empty()) state.SkipWithError("no difference found");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LoadAndDiffWithImage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
