// FindReferences over a 32 MiB image against a plain loop that loads every word in the same byte
// order and compares it with a constant. Two images: random words (the search benchmark's), and
// compiled-code-like blocks where every eighth word is a LUI of the target's upper half, so the
// register following runs all the time. A third image searched for address 0: code whose loads and
// stores use offset 0 from registers no LUI set, so nearly every other word is a candidate partner
// that must find out it has no LUI (as in compiled code). Each search also runs the plain scan that
// decodes every word and follows every LUI (refs-plain/...), side by side. Prints the ratios at the end
// (target: at most 3).
#include "BenchRatio.h"
#include "core/search/References.h"
#include "core/image/Settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kImageBytes = 32u << 20;
constexpr uint32_t kTarget = 0x0012B450;

void Put(std::vector<uint8_t>& img, size_t o, uint32_t w, uint32_t order) {
    if (order == BO_BE32) w = __builtin_bswap32(w);
    if (order == BO_V64) w = std::rotr(w, 16);
    std::memcpy(&img[o], &w, 4);
}

const std::vector<uint8_t>& RandomImage() {
    static std::vector<uint8_t> img = [] {
        std::vector<uint8_t> b(kImageBytes);
        std::mt19937 rng(1234);
        for (size_t i = 0; i < kImageBytes; i += 4)
            Put(b, i, rng(), BO_LE32);
        return b;
    }();
    return img;
}

// Blocks of 8: LUI of the target's upper half into a varying register, loads and stores through
// it, arithmetic on other registers, a call or branch, filler from a generator.
std::vector<uint8_t> CodeImage(uint32_t order) {
    std::vector<uint8_t> b(kImageBytes);
    std::mt19937 rng(99);
    for (size_t i = 0; i < kImageBytes; i += 32) {
        uint32_t r = 2 + uint32_t(rng() % 24), lo = uint32_t(rng() & 0xFFFF);
        uint32_t block[8] = {
            0x3C000000 | r << 16 | (kTarget >> 16),                            // lui r, hi
            0x8C000000 | r << 21 | 2u << 16 | lo,                              // lw v0, lo(r)
            0x00432021,                                                        // addu a0, v0, v1
            0xAC000000 | r << 21 | 3u << 16 | (lo + 4),                        // sw v1, lo+4(r)
            0x24A50001,                                                        // addiu a1, a1, 1
            (rng() & 1) ? 0x0C040000 | uint32_t(rng() & 0xFFFF) : 0x1440FFF8u, // jal / bnez v0, back
            0x00000000,                                                        // nop
            uint32_t(rng()),
        };
        for (int k = 0; k < 8; ++k)
            Put(b, i + 4 * size_t(k), block[k], order);
    }
    return b;
}

// Blocks of 16 words of a loop body: loads and stores at offset 0 from a0-a3, sp and s0-s3,
// arithmetic into v0/v1/t0-t7, NOPs, a branch back and its delay slot.
std::vector<uint8_t> ZeroOffsetImage(uint32_t order) {
    std::vector<uint8_t> b(kImageBytes);
    std::mt19937 rng(7);
    const uint32_t bases[] = {4, 5, 6, 7, 29, 16, 17, 18, 19};
    for (size_t i = 0; i < kImageBytes; i += 64) {
        uint32_t block[16];
        for (int k = 0; k < 14; ++k) {
            uint32_t base = bases[rng() % 9], rt = 2 + rng() % 14;
            switch (rng() % 4) {
            case 0:
                block[k] = 0x8C000000 | base << 21 | rt << 16; // lw rt, 0(base)
                break;
            case 1:
                block[k] = 0xAC000000 | base << 21 | rt << 16; // sw rt, 0(base)
                break;
            case 2:
                block[k] = 0x00000021 | rt << 21 | (rt ^ 1) << 16 | (8 + rng() % 8) << 11; // addu
                break;
            default:
                block[k] = 0;
                break;
            }
        }
        block[14] = 0x1440FFF1; // bnez v0, back
        block[15] = 0x00000000;
        for (int k = 0; k < 16; ++k)
            Put(b, i + 4 * size_t(k), block[k], order);
    }
    return b;
}

template <uint32_t Order> void BM_Plain(benchmark::State& state) {
    const uint8_t* d = RandomImage().data();
    for (auto _ : state) {
        uint32_t count = 0;
        for (uint32_t o = 0; o < kImageBytes; o += 4)
            count += bench::PlainLoad<Order>(d + o) == kTarget;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageBytes);
}

using Finder = std::vector<Reference> (*)(const RefImage&, uint32_t);

void BM_Refs(benchmark::State& state, const std::vector<uint8_t>* img, uint32_t order, uint32_t cpu,
             uint32_t target, Finder find) {
    const std::vector<WordRun> runs = {{0, kImageBytes, 0x00100000, 0}};
    RefImage ref{img->data(), img->size(), runs, order, cpu};
    size_t hits = 0;
    for (auto _ : state) {
        std::vector<Reference> r = find(ref, target);
        hits = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageBytes);
    state.counters["hits"] = double(hits);
}

} // namespace

int main(int argc, char** argv) {
    static const std::vector<uint8_t> codeLE = CodeImage(BO_LE32), codeBE = CodeImage(BO_BE32);
    static const std::vector<uint8_t> zeroBE = ZeroOffsetImage(BO_BE32);
    benchmark::RegisterBenchmark("plain/le", BM_Plain<BO_LE32>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain/be", BM_Plain<BO_BE32>)->Unit(benchmark::kMillisecond);
    const struct {
        const char* name;
        const std::vector<uint8_t>* img;
        uint32_t order, cpu, target;
        const char* plain;
    } cases[] = {
        {"refs/random/le/r5900", &RandomImage(), BO_LE32, CPU_R5900, kTarget, "plain/le"},
        {"refs/code/le/r5900", &codeLE, BO_LE32, CPU_R5900, kTarget, "plain/le"},
        {"refs/code/le/r3000", &codeLE, BO_LE32, CPU_R3000, kTarget, "plain/le"},
        {"refs/code/be/r4300i", &codeBE, BO_BE32, CPU_R4300, kTarget, "plain/be"},
        {"refs/zero/be/r5900", &zeroBE, BO_BE32, CPU_R5900, 0, "plain/be"},
    };
    static std::vector<std::string> walkNames;
    for (const auto& c : cases)
        walkNames.push_back(std::string("refs-plain") + (c.name + 4));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        benchmark::RegisterBenchmark(c.name, BM_Refs, c.img, c.order, c.cpu, c.target, FindReferences)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(walkNames[i].c_str(), BM_Refs, c.img, c.order, c.cpu, c.target,
                                     FindReferencesPlainly)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nFindReferences time / plain loop time (target: at most 3)\n");
    double worst = 0;
    for (const auto& c : cases) {
        auto t = reporter.times.find(c.name), p = reporter.times.find(c.plain);
        if (t == reporter.times.end() || p == reporter.times.end() || p->second <= 0) continue;
        double ratio = t->second / p->second;
        worst = std::max(worst, ratio);
        auto w = reporter.times.find(std::string("refs-plain") + (c.name + 4));
        if (w != reporter.times.end())
            std::printf("  %-22s %5.2f   (every LUI followed: %5.2f)\n", c.name, ratio,
                        w->second / p->second);
        else
            std::printf("  %-22s %5.2f\n", c.name, ratio);
    }
    std::printf("worst ratio: %.2f %s\n", worst, worst <= 3 ? "(within target)" : "(ABOVE TARGET)");
    benchmark::Shutdown();
    return 0;
}
