// SearchMIPS of every kind over a 32 MiB image (a PS2 RAM dump's size) in each byte order, against a
// plain loop that only loads every word in the same byte order and compares it with a constant.
// Prints the ratio of each kind to the plain loop at the end.
#include "BenchRatio.h"
#include "core/search/AsmSearch.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The image the benchmarks load; the core keeps none.
ImageState Image;

constexpr uint32_t kImageBytes = 32u << 20;

void MakeImage() {
    if (Image.ELFData.size() == kImageBytes) return;
    std::mt19937 rng(1234);
    Image.ELFData.resize(kImageBytes);
    for (size_t i = 0; i < kImageBytes; i += 4) {
        uint32_t w = rng();
        std::memcpy(&Image.ELFData[i], &w, 4);
    }
    Image.ELFSize = kImageBytes;
}

void Mode(uint32_t order) {
    Image.Mode = {1, 4, FT_RAW, CPU_R5900, 0, 0, 0, order};
}

using bench::PlainLoad;

template <uint32_t Order> void BM_PlainLoop(benchmark::State& state) {
    MakeImage();
    const uint8_t* d = Image.ELFData.data();
    const uint32_t constant = 0x0C0048D0;
    for (auto _ : state) {
        uint32_t count = 0;
        for (uint32_t o = 0; o < Image.ELFSize; o += 4)
            count += PlainLoad<Order>(d + o) == constant;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageBytes);
}

void BM_Search(benchmark::State& state, uint32_t order, uint32_t kind, uint32_t value, uint32_t mask) {
    MakeImage();
    Mode(order);
    for (auto _ : state) {
        SearchMIPS(Image, kind, value, mask);
        benchmark::DoNotOptimize(Image.rescount);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageBytes);
    state.counters["hits"] = Image.rescount;
}

struct Kind {
    const char* name;
    uint32_t type, value, mask;
} const kKinds[] = {
    {"ref32", SEARCH_REF32, 0x80123456, 0},   {"li16", SEARCH_LI16, 0x0005, 0},
    {"slti16", SEARCH_SLTI16, 0x0005, 0},     {"addor16", SEARCH_ADDOR16, 0x0005, 0},
    {"and16", SEARCH_AND16, 0x00FF, 0},       {"jump", SEARCH_JUMP, 0x48D0, 0},
    {"value32", SEARCH_VALUE, 0x0C0048D0, 0}, {"masked", SEARCH_MASKED, 0x0C000000, 0xFC00FFFF},
};

struct Order {
    const char* name;
    uint32_t order;
} const kOrders[] = {{"le", BO_LE32}, {"v64", BO_V64}, {"be", BO_BE32}};


} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("plain/le", BM_PlainLoop<BO_LE32>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain/v64", BM_PlainLoop<BO_V64>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain/be", BM_PlainLoop<BO_BE32>)->Unit(benchmark::kMillisecond);
    for (const Order& o : kOrders)
        for (const Kind& k : kKinds)
            benchmark::RegisterBenchmark((std::string("search/") + o.name + "/" + k.name).c_str(), BM_Search,
                                         o.order, k.type, k.value, k.mask)
                ->Unit(benchmark::kMillisecond);
    // Worst case for the recording side: every word of a zero-filled dump is a hit.
    benchmark::RegisterBenchmark("dense/le/value32-zero", [](benchmark::State& state) {
        MakeImage();
        std::vector<uint8_t> saved = Image.ELFData;
        std::fill(Image.ELFData.begin(), Image.ELFData.end(), 0);
        BM_Search(state, BO_LE32, SEARCH_VALUE, 0, 0);
        Image.ELFData = saved;
    })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nSearchMIPS time / plain loop time (target: at most 1.5)\n");
    double worst = 0;
    for (const Order& o : kOrders) {
        auto plain = reporter.times.find(std::string("plain/") + o.name);
        if (plain == reporter.times.end() || plain->second <= 0) continue;
        for (const Kind& k : kKinds) {
            auto t = reporter.times.find(std::string("search/") + o.name + "/" + k.name);
            if (t == reporter.times.end()) continue;
            double ratio = t->second / plain->second;
            worst = std::max(worst, ratio);
            std::printf("  %-4s %-8s %5.2f\n", o.name, k.name, ratio);
        }
    }
    std::printf("worst ratio: %.2f %s\n", worst, worst <= 1.5 ? "(within target)" : "(ABOVE TARGET)");
    auto dense = reporter.times.find("dense/le/value32-zero");
    auto plain = reporter.times.find("plain/le");
    if (dense != reporter.times.end() && plain != reporter.times.end() && plain->second > 0)
        std::printf("every word a hit (zero-filled, value32 0): %.2f of the plain loop\n",
                    dense->second / plain->second);
    benchmark::Shutdown();
    return 0;
}
