// Reading 100,000 ELF symbols (and the same names as a text symbol file) into a finished lookup
// table (target: at most 50 ms), and the lookups a page of labels costs.
#include "core/names/SymbolForms.h"
#include "core/image/Symbols.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSymbols = 100000;

void Put16(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    b[o] = uint8_t(v), b[o + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[o + size_t(i)] = uint8_t(v >> (8 * i));
}

// Addresses in shuffled order, so building the table really sorts.
std::vector<uint32_t> Addresses() {
    std::vector<uint32_t> a(kSymbols);
    for (uint32_t i = 0; i < kSymbols; ++i)
        a[i] = 0x00100000 + 0x40 * i;
    std::shuffle(a.begin(), a.end(), std::mt19937(7));
    return a;
}

std::string NameOf(uint32_t i, uint32_t address) {
    char n[48];
    std::snprintf(n, sizeof n, "%s_%08X", i % 3 ? "func" : "SomeClass__member", address);
    return n;
}

// An ELF32 file holding only a null section, the symbol table and its strings.
const std::vector<uint8_t>& ElfFile() {
    static std::vector<uint8_t> f = [] {
        std::vector<uint32_t> addrs = Addresses();
        std::string strtab(1, '\0');
        std::vector<uint8_t> syms(16 * (kSymbols + 1), 0);
        for (uint32_t i = 0; i < kSymbols; ++i) {
            size_t o = 16 * (size_t(i) + 1);
            Put32(syms, o, uint32_t(strtab.size()));
            Put32(syms, o + 4, addrs[i]);
            syms[o + 12] = i % 5 ? 0x12 : 0x01; // global functions, some local objects
            Put32(syms, o + 8, i % 5 ? 0x40 : 0x10);
            Put16(syms, o + 14, 1);
            strtab += NameOf(i, addrs[i]);
            strtab += '\0';
        }
        const uint32_t symOff = 52, strOff = symOff + uint32_t(syms.size());
        const uint32_t shoff = (strOff + uint32_t(strtab.size()) + 3) & ~3u;
        std::vector<uint8_t> b(shoff + 3 * 40, 0);
        std::memcpy(b.data(),
                    "\x7F"
                    "ELF\x01\x01\x01",
                    7);
        Put32(b, 32, shoff);
        Put16(b, 46, 40);
        Put16(b, 48, 3);
        std::memcpy(&b[symOff], syms.data(), syms.size());
        std::memcpy(&b[strOff], strtab.data(), strtab.size());
        const uint32_t sh[2][10] = {{0, 2, 0, 0, symOff, uint32_t(syms.size()), 2, 1, 4, 16},
                                    {0, 3, 0, 0, strOff, uint32_t(strtab.size()), 0, 0, 1, 0}};
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 10; ++k)
                Put32(b, shoff + 40 * size_t(s + 1) + 4 * size_t(k), sh[s][k]);
        return b;
    }();
    return f;
}

const std::string& TextFile() {
    static std::string t = [] {
        std::vector<uint32_t> addrs = Addresses();
        std::string s;
        char line[80];
        for (uint32_t i = 0; i < kSymbols; ++i) {
            std::string n = NameOf(i, addrs[i]);
            if (i % 2)
                std::snprintf(line, sizeof line, "%08X %s\n", addrs[i], n.c_str());
            else
                std::snprintf(line, sizeof line, "%s = 0x%08X; // type:func\n", n.c_str(), addrs[i]);
            s += line;
        }
        return s;
    }();
    return t;
}

void BM_ReadElfSymbols(benchmark::State& state) {
    const std::vector<uint8_t>& f = ElfFile();
    size_t n = 0;
    for (auto _ : state) {
        SymbolTable t;
        ReadELFSymbols(f.data(), f.size(), t);
        t.Finish();
        n = t.size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["symbols"] = double(n);
}

void BM_ReadSymbolText(benchmark::State& state) {
    const std::string& text = TextFile();
    size_t n = 0;
    for (auto _ : state) {
        SymbolTable t;
        ReadSymbolText(text, t);
        t.Finish();
        n = t.size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["symbols"] = double(n);
}

// A page of 40 rows: a name for each row, and the nearest name for the status bar.
void BM_PageLookups(benchmark::State& state) {
    const std::vector<uint8_t>& f = ElfFile();
    SymbolTable t;
    ReadELFSymbols(f.data(), f.size(), t);
    t.Finish();
    uint32_t page = 0x00100000;
    for (auto _ : state) {
        size_t named = 0;
        for (uint32_t r = 0; r < 40; ++r)
            named += t.At(page + 4 * r) != nullptr;
        benchmark::DoNotOptimize(t.Nearest(page + 0x50));
        benchmark::DoNotOptimize(named);
        page = 0x00100000 + ((page + 0x1234) & 0x3FFFFC);
    }
}

// 100,000 names in each form (written from the ELF's names, with their sizes and kinds) read into
// a table that already holds the ELF's names, and merged with them.
constexpr SymbolFormat kForms[] = {SymbolFormat::Text,    SymbolFormat::Linker, SymbolFormat::Splat,
                                   SymbolFormat::Pcsx2,   SymbolFormat::Armips, SymbolFormat::Armips2,
                                   SymbolFormat::Ghidra,  SymbolFormat::Pj64};

void BM_ReadAndMergeForm(benchmark::State& state) {
    const SymbolFormat form = kForms[state.range(0)];
    const std::vector<uint8_t>& f = ElfFile();
    SymbolTable elf;
    ReadELFSymbols(f.data(), f.size(), elf);
    elf.Finish();
    std::string text;
    WriteSymbols(elf.symbols(), form, text);
    size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SymbolTable t = elf;
        state.ResumeTiming();
        SymbolFileReport r = ReadSymbolText(text, t);
        n = r.loaded;
        benchmark::DoNotOptimize(t.size());
    }
    state.SetLabel(SymbolFormatName(form));
    state.counters["names"] = double(n);
}

void BM_FindName(benchmark::State& state) {
    const std::vector<uint8_t>& f = ElfFile();
    SymbolTable t;
    ReadELFSymbols(f.data(), f.size(), t);
    t.Finish();
    const std::string name = "func_00100040";
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Find(name));
}

} // namespace

BENCHMARK(BM_ReadElfSymbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSymbolText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndMergeForm)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageLookups)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FindName)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
