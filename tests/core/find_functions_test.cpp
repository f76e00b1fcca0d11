// Find Functions: calls and prologues in code, the names that yield, the sizes, and compiled code
// checked against its own symbol table.
#include "core/image/Elf.h"
#include "core/names/SymbolFunctions.h"

#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

constexpr uint32_t kBase = 0x00100000;
constexpr uint32_t NOP = 0, JR_RA = 0x03E00008;
uint32_t Addiu(int16_t n) {
    return 0x27BD0000 | uint16_t(n);
}
uint32_t Jal(uint32_t target) {
    return 0x0C000000 | ((target >> 2) & 0x03FFFFFF);
}

std::vector<FoundFunction> Find(const std::vector<uint32_t>& words, const SymbolTable* named = nullptr,
                                uint32_t cpu = 1) {
    static fixtures::Bytes bytes;
    bytes = fixtures::WordsToBytes(words, 1);
    static std::vector<WordRun> runs;
    runs = {{0, uint32_t(bytes.size()), kBase, 0}};
    return FindFunctions(RefImage{bytes.data(), bytes.size(), runs, 1, cpu}, named);
}

using Found = std::vector<std::pair<uint32_t, uint32_t>>;
Found Pairs(const std::vector<FoundFunction>& f) {
    Found v;
    for (const FoundFunction& x : f)
        v.emplace_back(x.address, x.size);
    return v;
}

} // namespace

TEST(FindFunctions, CallsAndProloguesAfterAnEndAreFunctions) {
    const std::vector<uint32_t> code = {
        Addiu(-0x18),         // 00 main: starts the code with a prologue
        Jal(kBase + 0x60),    // 04 calls leaf
        NOP,                  // 08
        Jal(kBase + 0x40),    // 0C calls helper
        Addiu(-0x20),         // 10 a prologue-shaped word in the middle is no start
        JR_RA,                // 14
        Addiu(0x18),          // 18 delay slot
        NOP,                  // 1C padding
        Addiu(-0x20),         // 20 second: after a return and its padding
        Jal(0x00400000),      // 24 a call outside the code
        0x08040010,           // 28 J 00100040 (a tail call)
        NOP,                  // 2C
        0x00851021,           // 30 ADDU: no prologue after that jump
        JR_RA,                // 34
        NOP,                  // 38
        0x10000002,           // 3C B (an unconditional branch) ...
        Addiu(-0x10),         // 40 helper (named) in its delay slot: a delay slot is not a start
        JR_RA,                // 44
        NOP,                  // 48
        Addiu(-0x30),         // 4C third
        JR_RA,                // 50
        Addiu(0x30),          // 54
        0x10000001,           // 58 B
        NOP,                  // 5C
        0x00041080,           // 60 leaf: called, no prologue
        JR_RA,                // 64
        NOP,                  // 68
    };
    EXPECT_EQ(Pairs(Find(code)), (Found{{kBase, 0x20}, {kBase + 0x20, 0x20}, {kBase + 0x40, 0xC},
                                       {kBase + 0x4C, 0x14}, {kBase + 0x60, 0xC}}));

    // A loaded name keeps its address, and its function still ends the one before it.
    SymbolTable named;
    Symbol helper;
    helper.address = kBase + 0x40, helper.name = "helper", helper.kind = SymbolKind::Function;
    named.Add(helper);
    named.Add(kBase + 0x10, "inner"); // a label ends nothing
    named.Finish();
    EXPECT_EQ(Pairs(Find(code, &named)),
              (Found{{kBase, 0x20}, {kBase + 0x20, 0x20}, {kBase + 0x4C, 0x14}, {kBase + 0x60, 0xC}}));

    // Found names join the table after everything else and yield to names added later.
    SymbolTable t;
    t.Add(kBase + 0x60, "leaf_fn");
    t.Finish();
    EXPECT_EQ(AddFoundFunctions(t, Find(code, &t)), 4u);
    const Symbol* first = t.At(kBase);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "func_00100000");
    EXPECT_EQ(first->origin, SymbolOrigin::Found);
    EXPECT_EQ(first->size, 0x20u);
    EXPECT_EQ(t.Find("func_0010004C"), kBase + 0x4Cu);
    EXPECT_EQ(t.At(kBase + 0x60)->name, "leaf_fn");

    // Code the processors do not run, or no code at all, finds nothing.
    EXPECT_TRUE(Find(code, nullptr, 3).empty());
    EXPECT_TRUE(Find({}).empty());
}

namespace {

// Returns how many functions of the file's own table were expected to be found.
size_t CheckCompiled(const fixtures::Bytes& elf, const char* file) {
    if (elf.size() < 52) return 0;
    const Elf32_Ehdr eh = DecodeEhdr(elf.data());
    std::vector<WordRun> runs;
    for (uint32_t i = 0; i < eh.e_shnum; ++i) {
        const Elf32_Shdr s = DecodeShdr(elf.data() + eh.e_shoff + 40 * i);
        if (IsCodeSection(s)) runs.push_back({s.sh_offset, s.sh_offset + s.sh_size, s.sh_addr - s.sh_offset, 0});
    }
    SymbolTable own;
    ReadELFSymbols(elf.data(), elf.size(), own);
    own.Finish();

    auto word = [&](uint32_t address) -> std::optional<uint32_t> {
        for (const WordRun& r : runs)
            if (address >= r.begin + r.delta && address + 4 <= r.end + r.delta) {
                const uint32_t o = address - r.delta;
                return uint32_t(elf[o]) | uint32_t(elf[o + 1]) << 8 | uint32_t(elf[o + 2]) << 16 |
                       uint32_t(elf[o + 3]) << 24;
            }
        return std::nullopt;
    };
    std::set<uint32_t> called;
    for (const WordRun& r : runs)
        for (uint32_t a = r.begin + r.delta; a + 4 <= r.end + r.delta; a += 4)
            if (uint32_t w = *word(a); w >> 26 == 3) called.insert(((a + 4) & 0xF0000000) | (w & 0x03FFFFFF) << 2);
    std::set<uint32_t> starts, expected;
    for (const Symbol& s : own.symbols()) {
        if (s.kind != SymbolKind::Function) continue;
        starts.insert(s.address);
        std::optional<uint32_t> w = word(s.address);
        if (called.count(s.address) || (w && (*w & 0xFFFF8000) == 0x27BD8000)) expected.insert(s.address);
    }

    RefImage image{elf.data(), elf.size(), runs, 1, 1};
    std::set<uint32_t> found;
    for (const FoundFunction& f : FindFunctions(image, nullptr)) {
        EXPECT_TRUE(starts.count(f.address)) << file << ": " << std::hex << f.address << " is no function's start";
        found.insert(f.address);
        if (const Symbol* s = own.At(f.address); s && s->size) {
            EXPECT_GE(f.size, s->size) << s->name << " ends before its last instruction";
        }
    }
    for (uint32_t a : expected)
        EXPECT_TRUE(found.count(a)) << file << ": " << own.At(a)->name << " not found";
    // With the ELF's names loaded every one of them yields.
    EXPECT_TRUE(FindFunctions(image, &own).empty()) << file;
    return expected.size();
}

} // namespace

// Compiled code from bench/make_mips_corpus.sh, when $VORPANE_MIPS_CORPUS names its folder: every
// function of the ELF's own table that is called or begins with a prologue is found, and nothing
// found is anything but a function's start.
TEST(FindFunctions, FindsTheFunctionsOfCompiledCode) {
    const char* dir = std::getenv("VORPANE_MIPS_CORPUS");
    if (!dir) GTEST_SKIP() << "VORPANE_MIPS_CORPUS not set";
    size_t checked = 0;
    for (const char* name : {"r5900.elf", "r5900-O0.elf"}) {
        const std::filesystem::path path = std::filesystem::path(dir) / name;
        if (std::filesystem::exists(path)) checked += CheckCompiled(fixtures::ReadFile(path), name);
    }
    EXPECT_GE(checked, 20u) << "too few functions to tell";
}
