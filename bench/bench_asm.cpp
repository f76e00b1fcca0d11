// Lines per second through Assemble, per processor, over lines the disassembler printed:
// - rows: every row the processor assembles, with random operand fields, in the four register styles;
// - compiled: real compiled code (the folder made by bench/make_mips_corpus.sh, given as the first
//   argument or in $VORPANE_MIPS_CORPUS), the words the decoder knows, in the default style.
#include "BenchCorpus.h"
#include "asm/Assemble.h"
#include "disasm/Disassemble.h"
#include "isa/Rows.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct Line {
    uint32_t address;
    std::string text;
};

// Prints through the decoder in the given style.
struct Printer {
    DisOptions options;
    bool Print(uint32_t cpu, uint32_t address, uint32_t word, std::vector<Line>& out) {
        char text[128];
        if (Disassemble(address, word, text, cpu, options) != 1) return false;
        out.push_back({address, text});
        return true;
    }
};

std::vector<Line> RowLines(uint32_t cpu) {
    std::mt19937 rng(7 + cpu);
    Printer p;
    std::vector<Line> lines;
    while (lines.size() < 1 << 16) {
        for (const InsnRow& r : InsnRows()) {
            if (!(r.asmCpus & cpu)) continue;
            p.options.RegNameStyle = 517 + rng() % 4;
            p.Print(cpu, 0x00100000 + (rng() & 0xFFFF) * 4, r.match | (rng() & ~r.mask), lines);
        }
    }
    return lines;
}

// Raw .text bytes, big-endian words, printed at the addresses they would have from 0x00100000.
std::vector<Line> CompiledLines(const std::string& path, uint32_t cpu) {
    std::vector<uint32_t> words = bench::LoadCorpusWords(path);
    Printer p;
    std::vector<Line> lines;
    for (size_t i = 0; i < words.size(); ++i)
        p.Print(cpu, 0x00100000 + uint32_t(4 * i), words[i], lines);
    return lines;
}

void BM_Assemble(benchmark::State& state, uint32_t cpu, const std::vector<Line>* lines) {
    size_t i = 0, refused = 0;
    for (auto _ : state) {
        const Line& l = (*lines)[i];
        if (++i == lines->size()) i = 0;
        const AsmResult r = Assemble(l.address, l.text, cpu);
        if (!r.ok()) ++refused;
        benchmark::DoNotOptimize(r.word);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    // Lines the table does not hold (NOP, BEQZ, ...) or branches to the next word.
    state.counters["refused"] = benchmark::Counter(double(refused), benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    std::string dir = bench::CorpusDir(argc, argv, rest);

    const auto& kCpus = bench::kCpus;
    static std::vector<Line> rows[3], compiled[3];
    for (int c = 0; c < 3; ++c) {
        rows[c] = RowLines(kCpus[c].code);
        if (!dir.empty()) compiled[c] = CompiledLines(dir + "/" + kCpus[c].name + ".bin", kCpus[c].code);
        if (!dir.empty() && compiled[c].empty())
            std::fprintf(stderr, "no corpus at %s/%s.bin: row lines only\n", dir.c_str(), kCpus[c].name);
    }
    for (int c = 0; c < 3; ++c) {
        std::string cpu = kCpus[c].name;
        benchmark::RegisterBenchmark(("Assemble/" + cpu + "/rows").c_str(), BM_Assemble, kCpus[c].code,
                                     &rows[c]);
        if (!compiled[c].empty())
            benchmark::RegisterBenchmark(("Assemble/" + cpu + "/compiled").c_str(), BM_Assemble,
                                         kCpus[c].code, &compiled[c]);
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
