// Words per second of the decoders, per processor, on uniformly random words and on real compiled
// code (the folder made by bench/make_mips_corpus.sh, given as the first argument or in
// $VORPANE_MIPS_CORPUS; without it only the random words run).
#include "BenchCorpus.h"
#include "disasm/Disassemble.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

const DisOptions kOptions{517, 8, 0}; // the editor's defaults

std::vector<uint32_t> RandomWords(uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> w(1 << 16);
    for (auto& x : w)
        x = rng();
    return w;
}

void BM_Disassemble(benchmark::State& state, uint32_t cpu, const std::vector<uint32_t>* words) {
    char text[128];
    size_t i = 0, n = words->size();
    uint32_t address = 0x00100000;
    for (auto _ : state) {
        uint64_t w = (*words)[i];
        Disassemble(address + uint32_t(i) * 4, w, text, cpu, kOptions);
        benchmark::DoNotOptimize(text[0]);
        if (++i == n) i = 0;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_DisassembleLen(benchmark::State& state, uint32_t cpu, const std::vector<uint32_t>* words) {
    char text[128];
    size_t i = 0, n = words->size();
    int64_t chars = 0;
    for (auto _ : state) {
        chars += DisassembleLen(0x00100000 + uint32_t(i) * 4, (*words)[i], text, cpu, kOptions);
        benchmark::DoNotOptimize(text[0]);
        if (++i == n) i = 0;
    }
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(chars);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    std::string dir = bench::CorpusDir(argc, argv, rest);

    const auto& kCpus = bench::kCpus;
    static std::vector<uint32_t> random[3], corpus[3];
    for (int c = 0; c < 3; ++c) {
        random[c] = RandomWords(1234 + c);
        if (!dir.empty()) corpus[c] = bench::LoadCorpusWords(dir + "/" + kCpus[c].name + ".bin");
        if (!dir.empty() && corpus[c].empty())
            std::fprintf(stderr, "no corpus at %s/%s.bin: random words only\n", dir.c_str(), kCpus[c].name);
    }
    for (int c = 0; c < 3; ++c) {
        std::string cpu = kCpus[c].name;
        benchmark::RegisterBenchmark(("Disassemble/" + cpu + "/random").c_str(), BM_Disassemble, kCpus[c].code,
                                     &random[c]);
        if (!corpus[c].empty())
            benchmark::RegisterBenchmark(("Disassemble/" + cpu + "/compiled").c_str(), BM_Disassemble,
                                         kCpus[c].code, &corpus[c]);
        benchmark::RegisterBenchmark(("DisassembleLen/" + cpu + "/random").c_str(), BM_DisassembleLen,
                                     kCpus[c].code, &random[c]);
        if (!corpus[c].empty())
            benchmark::RegisterBenchmark(("DisassembleLen/" + cpu + "/compiled").c_str(), BM_DisassembleLen,
                                         kCpus[c].code, &corpus[c]);
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
