// Carrying names between two builds of a program: 10,000 named functions (calls between them, LUI
// pairs to data) matched against another build holding the same 10,000 functions in another order at
// another base (target: at most 1 s), and the same through signatures.
#include "core/names/NameMatch.h"
#include "core/names/Signatures.h"

#include "fixtures/Fixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

constexpr uint32_t kFunctions = 10000;

struct Program {
    std::vector<std::vector<uint32_t>> bodies; // each function's words, its calls and data as indices
    std::vector<std::vector<std::pair<size_t, uint32_t>>> calls, data; // word -> callee / data index
};

uint32_t R(uint32_t op, uint32_t rs, uint32_t rt, uint32_t imm) {
    return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF);
}

// Functions of 8 to 70 words: a frame, ALU work on the saved registers, calls, and globals loaded
// through the temporaries.
const Program& MakeProgram() {
    static Program p = [] {
        Program p;
        std::mt19937 rng(35);
        auto pick = [&](uint32_t lo, uint32_t hi) { return lo + rng() % (hi - lo + 1); };
        for (uint32_t f = 0; f < kFunctions; ++f) {
            std::vector<uint32_t> w;
            std::vector<std::pair<size_t, uint32_t>> calls, data;
            const uint32_t frame = 8 * pick(2, 12);
            w.push_back(R(9, 29, 29, -frame));       // ADDIU sp,sp,-frame
            w.push_back(R(0x2B, 29, 31, frame - 4)); // SW ra
            for (uint32_t n = pick(2, 62); n > 0; --n) {
                const uint32_t kind = pick(0, 9);
                if (kind == 0) {
                    calls.push_back({w.size(), pick(0, kFunctions - 1)});
                    w.push_back(0x0C000000);
                    w.push_back(0);
                } else if (kind == 1) {
                    data.push_back({w.size(), pick(0, 999)});
                    const uint32_t r = pick(8, 15);
                    w.push_back(R(0x0F, 0, r, 0));
                    w.push_back(R(0x23, r, r, 0)); // LW through it, into it
                } else if (kind < 6) {
                    w.push_back(R(9, pick(16, 23), pick(16, 23), pick(0, 0xFFFF))); // ADDIU on s0-s7
                } else {
                    w.push_back(pick(16, 23) << 21 | pick(16, 23) << 16 | pick(16, 23) << 11 | 0x21); // ADDU
                }
            }
            w.push_back(R(0x23, 29, 31, frame - 4)); // LW ra
            w.push_back(0x03E00008);
            w.push_back(R(9, 29, 29, frame));
            p.bodies.push_back(std::move(w));
            p.calls.push_back(std::move(calls));
            p.data.push_back(std::move(data));
        }
        return p;
    }();
    return p;
}

// One build: the functions in `order` from `base`, the data after them; named when `named`.
struct Linked {
    fixtures::Bytes bytes;
    std::vector<WordRun> runs;
    SymbolTable names;
    Build build;
    Linked(const std::vector<uint32_t>& order, uint32_t base, bool named) {
        const Program& p = MakeProgram();
        std::vector<uint32_t> at(kFunctions);
        uint32_t a = base;
        for (uint32_t f : order)
            at[f] = a, a += 4 * uint32_t(p.bodies[f].size());
        const uint32_t dataBase = (a + 0xFFFF) & ~0xFFFFu;
        std::vector<uint32_t> words;
        for (uint32_t f : order) {
            std::vector<uint32_t> w = p.bodies[f];
            for (const auto& [i, callee] : p.calls[f])
                w[i] |= (at[callee] >> 2) & 0x03FFFFFF;
            for (const auto& [i, d] : p.data[f]) {
                const uint32_t address = dataBase + 16 * d + 4 * (order[0] % 4);
                w[i] |= (address + 0x8000) >> 16;
                w[i + 1] |= address & 0xFFFF;
            }
            words.insert(words.end(), w.begin(), w.end());
        }
        words.resize((dataBase - base) / 4 + 4000, 0);
        bytes = fixtures::WordsToBytes(words, 1);
        runs = {{0, uint32_t(bytes.size()), base, 0}};
        if (named) {
            char name[32];
            for (uint32_t f = 0; f < kFunctions; ++f) {
                std::snprintf(name, sizeof name, "Function%05u", f);
                Symbol s;
                s.address = at[f], s.name = name, s.size = 4 * uint32_t(p.bodies[f].size());
                s.kind = SymbolKind::Function;
                names.Add(s);
            }
            for (uint32_t d = 0; d < 1000; ++d) {
                std::snprintf(name, sizeof name, "Global%04u", d);
                Symbol s;
                s.address = dataBase + 16 * d + 4 * (order[0] % 4), s.name = name, s.size = 4;
                s.kind = SymbolKind::Data;
                names.Add(s);
            }
        }
        names.Finish();
        build.code = RefImage{bytes.data(), bytes.size(), runs, 1, 1};
        build.names = &names;
    }
};

std::vector<uint32_t> Order(bool shuffled) {
    std::vector<uint32_t> order(kFunctions);
    std::iota(order.begin(), order.end(), 0u);
    if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(2));
    return order;
}

const Linked& BuildA() {
    static Linked a(Order(false), 0x00100000, true);
    return a;
}

const Linked& BuildB() {
    static Linked b(Order(true), 0x00400000, false);
    return b;
}

void BM_CarryNames(benchmark::State& state) {
    const Linked &a = BuildA(), &b = BuildB();
    CarryReport r;
    for (auto _ : state) {
        r = CarryNames(a.build, b.build);
        benchmark::DoNotOptimize(r.names.data());
    }
    state.counters["named"] = double(r.named);
    state.counters["data"] = double(r.dataNames);
}
BENCHMARK(BM_CarryNames)->Unit(benchmark::kMillisecond);

void BM_CarrySignatures(benchmark::State& state) {
    const Linked &a = BuildA(), &b = BuildB();
    std::string text;
    WriteSignatures(SignaturesOf(a.build), text);
    CarryReport r;
    for (auto _ : state) {
        std::vector<Signature> sigs;
        SymbolLineError error;
        ReadSignatures(text, sigs, error);
        r = CarrySignatures(sigs, b.build);
        benchmark::DoNotOptimize(r.names.data());
    }
    state.counters["named"] = double(r.named);
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB of signatures");
}
BENCHMARK(BM_CarrySignatures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
