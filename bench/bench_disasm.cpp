// Words per second of the decoders, per processor, on uniformly random words and on real compiled
// code (the folder made by bench/make_mips_corpus.sh, given as the first argument or in
// $VORPANE_MIPS_CORPUS; without it only the random words run).
#include "disasm/Dislib.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

const uint32_t kStyle = 517, kAlign = 8; // the editor's defaults

std::vector<uint32_t> RandomWords(uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> w(1 << 16);
    for (auto& x : w)
        x = rng();
    return w;
}

// Raw .text bytes, big-endian words.
std::vector<uint32_t> LoadCorpus(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> w;
    for (size_t i = 0; i + 4 <= b.size(); i += 4)
        w.push_back(uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | b[i + 3]);
    return w;
}

void BM_Disassemble(benchmark::State& state, uint32_t cpu, const std::vector<uint32_t>* words) {
    pRegNameStyle = &kStyle, pAlignOps = &kAlign;
    char text[128];
    size_t i = 0, n = words->size();
    uint32_t address = 0x00100000;
    for (auto _ : state) {
        uint64_t w = (*words)[i];
        Disassemble(nullptr, address + uint32_t(i) * 4, w, text, cpu);
        benchmark::DoNotOptimize(text[0]);
        if (++i == n) i = 0;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_DisassembleLen(benchmark::State& state, uint32_t cpu, const std::vector<uint32_t>* words) {
    pRegNameStyle = &kStyle, pAlignOps = &kAlign;
    char text[128];
    size_t i = 0, n = words->size();
    int64_t chars = 0;
    for (auto _ : state) {
        chars += DisassembleLen(0x00100000 + uint32_t(i) * 4, (*words)[i], text, cpu);
        benchmark::DoNotOptimize(text[0]);
        if (++i == n) i = 0;
    }
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(chars);
}

} // namespace

int main(int argc, char** argv) {
    std::string dir;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0)
            rest.push_back(argv[i]);
        else
            dir = a;
    }
    if (dir.empty())
        if (const char* env = std::getenv("VORPANE_MIPS_CORPUS")) dir = env;

    static const struct {
        const char* name;
        uint32_t cpu;
    } kCpus[] = {{"r5900", 1}, {"r4300i", 4}, {"r3000", 2}};
    static std::vector<uint32_t> random[3], corpus[3];
    for (int c = 0; c < 3; ++c) {
        random[c] = RandomWords(1234 + c);
        if (!dir.empty()) corpus[c] = LoadCorpus(dir + "/" + kCpus[c].name + ".bin");
        if (!dir.empty() && corpus[c].empty())
            std::fprintf(stderr, "no corpus at %s/%s.bin: random words only\n", dir.c_str(), kCpus[c].name);
    }
    for (int c = 0; c < 3; ++c) {
        std::string cpu = kCpus[c].name;
        benchmark::RegisterBenchmark(("Disassemble/" + cpu + "/random").c_str(), BM_Disassemble, kCpus[c].cpu,
                                     &random[c]);
        if (!corpus[c].empty())
            benchmark::RegisterBenchmark(("Disassemble/" + cpu + "/compiled").c_str(), BM_Disassemble,
                                         kCpus[c].cpu, &corpus[c]);
        benchmark::RegisterBenchmark(("DisassembleLen/" + cpu + "/random").c_str(), BM_DisassembleLen,
                                     kCpus[c].cpu, &random[c]);
        if (!corpus[c].empty())
            benchmark::RegisterBenchmark(("DisassembleLen/" + cpu + "/compiled").c_str(), BM_DisassembleLen,
                                         kCpus[c].cpu, &corpus[c]);
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
