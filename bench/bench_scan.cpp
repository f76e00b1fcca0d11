// The cheat search's steps as the editor runs them, the snapshot already read: a first exact
// 32-bit scan and a next scan of every byte over 32 MiB (target: at most 100 ms each), and a next
// scan over k remaining candidates, whose time per candidate should stay flat as k grows; and a
// next step kept in the search file, the whole file written against the step appended.
#include "BenchRatio.h"

#include "core/search/CheatScan.h"
#include "core/image/Settings.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {
constexpr uint32_t kSize = 32u << 20;

ScanSnapshot MakeSnapshot(uint32_t seed, const ScanSnapshot* from = nullptr) {
    ScanSnapshot s;
    s.mode = SysVars[MODE_PS2_RAM]; // PS2 RAM
    s.size = kSize;
    s.name = "bench";
    std::mt19937 rng(seed);
    if (from) {
        s.bytes = from->bytes;
        for (uint32_t i = 0; i < kSize / 33; ++i) s.bytes[rng() % kSize] = uint8_t(rng());
    } else {
        s.bytes.resize(kSize);
        for (uint32_t i = 0; i < kSize; i += 4) {
            uint32_t v = rng();
            if (v & 3) v &= 0xFF; // mostly small numbers, as game memory is
            std::memcpy(&s.bytes[i], &v, 4);
        }
    }
    return s;
}

const ScanSnapshot& First() {
    static ScanSnapshot s = MakeSnapshot(1);
    return s;
}
const ScanSnapshot& Second() {
    static ScanSnapshot s = MakeSnapshot(2, &First());
    return s;
}

ScanQuery Query(ScanCmp c, uint64_t bits = 0) {
    ScanQuery q;
    q.cmp = c;
    q.a.bits = bits;
    return q;
}

CheatSearch StartOrDie(ScanType t, const ScanQuery& q, uint32_t to = 0xFFFFFFFF) {
    std::string error;
    auto s = CheatSearch::Start(First(), t, false, 0, to, q, error);
    if (!s) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return std::move(*s);
}

void BM_FirstExact32(benchmark::State& state) {
    First();
    for (auto _ : state) {
        CheatSearch s = StartOrDie(ScanType::U32, Query(ScanCmp::Eq, 3));
        benchmark::DoNotOptimize(s.count());
    }
}

void BM_NextEveryByte(benchmark::State& state) {
    CheatSearch s = StartOrDie(ScanType::U8, Query(ScanCmp::Unknown));
    Second();
    std::string error;
    for (auto _ : state) {
        auto step = s.ComputeNext(Second(), Query(ScanCmp::Decreased), error);
        benchmark::DoNotOptimize(step->set.count());
    }
}

// k candidates: one word in 64 of the first 64k words (a list after the second step).
void BM_NextOverK(benchmark::State& state) {
    const uint64_t k = uint64_t(state.range(0));
    CheatSearch s = StartOrDie(ScanType::U32, Query(ScanCmp::Unknown));
    std::string error;
    ScanSnapshot marked = First();
    for (uint32_t i = 0; i < kSize / 4; ++i)
        if (i % 64 != 0 || i / 64 >= k) marked.bytes[size_t(i) * 4] ^= 0x55;
    s.Push(*s.ComputeNext(marked, Query(ScanCmp::Unchanged), error));
    for (auto _ : state) {
        auto step = s.ComputeNext(First(), Query(ScanCmp::Unchanged), error);
        benchmark::DoNotOptimize(step->set.count());
    }
    state.SetComplexityN(int64_t(s.count()));
    state.counters["candidates"] = double(s.count());
}
// A first step that keeps every byte (32 MiB of values) and a second that keeps few.
CheatSearch TwoSteps() {
    CheatSearch s = StartOrDie(ScanType::U8, Query(ScanCmp::Unknown));
    std::string error;
    s.Push(*s.ComputeNext(Second(), Query(ScanCmp::Decreased), error));
    return s;
}

std::string ScratchFile() {
    static const std::string path = [] {
        char dir[] = "/tmp/bench_scan.XXXXXX";
        std::string d = mkdtemp(dir) ? dir : "/tmp";
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(ScratchFile()).parent_path()); });
        return d + "/s.scan";
    }();
    return path;
}

void BM_FileNextStep(benchmark::State& state) {
    const bool append = state.range(0) != 0;
    CheatSearch s = TwoSteps(), first = s;
    first.Undo();
    std::string error, path = ScratchFile();
    first.Save(path, error);
    const auto before = std::filesystem::file_size(path);
    for (auto _ : state) {
        if (!(append ? s.Append(path, error) : s.Save(path, error))) state.SkipWithError(error.c_str());
        state.PauseTiming();
        std::filesystem::resize_file(path, before); // the file as it was before the step
        state.ResumeTiming();
    }
}
} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("first/u32-eq", BM_FirstExact32)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("next/u8-every-byte", BM_NextEveryByte)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("next/over-k", BM_NextOverK)
        ->Arg(1 << 8)
        ->Arg(1 << 11)
        ->Arg(1 << 14)
        ->Arg(1 << 17)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("file/next-step-written-whole", BM_FileNextStep)->Arg(0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("file/next-step-appended", BM_FileNextStep)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nSteps over 32 MiB (target: at most 100 ms each)\n");
    for (const char* name : {"first/u32-eq", "next/u8-every-byte"}) {
        auto t = reporter.times.find(name);
        if (t == reporter.times.end()) continue;
        std::printf("  %-20s %7.1f ms %s\n", name, t->second, t->second <= 100 ? "(within target)" : "(ABOVE TARGET)");
    }
    std::printf("Over k candidates, time per candidate:\n");
    for (int k = 1 << 8; k <= 1 << 17; k *= 8) {
        auto t = reporter.times.find("next/over-k/" + std::to_string(k));
        if (t != reporter.times.end()) std::printf("  k=%-7d %7.1f ns\n", k, t->second * 1000 / k);
    }
    benchmark::Shutdown();
    return 0;
}
