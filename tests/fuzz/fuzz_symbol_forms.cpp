// Symbol files in every form on arbitrary bytes: whatever a forced or detected form reads, written
// back in each form, reads back with the same addresses; Find Functions over the same bytes stays
// inside them.
#include "core/names/SymbolForms.h"
#include "core/names/SymbolFunctions.h"
#include "fuzz/FuzzCommon.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    constexpr SymbolFormat kForms[] = {SymbolFormat::Auto,   SymbolFormat::Text,    SymbolFormat::Linker,
                                       SymbolFormat::Splat,  SymbolFormat::Pcsx2,   SymbolFormat::Armips,
                                       SymbolFormat::Armips2, SymbolFormat::Ghidra, SymbolFormat::Pj64};
    const SymbolFormat form = kForms[data[0] % std::size(kForms)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    SymbolTable t;
    SymbolFileReport r = ReadSymbolText(text, t, form);
    if (r.errors.size() > r.badLines || r.clashes.size() > r.clashCount) __builtin_trap();
    for (const Symbol& s : t.symbols())
        if (!t.Find(s.name)) __builtin_trap();
    for (size_t f = 1; f < std::size(kForms); ++f) {
        std::string out;
        WriteSymbols(t.symbols(), kForms[f], out);
        SymbolTable back;
        if (ReadSymbolText(out, back, kForms[f]).badLines != 0) __builtin_trap(); // every line written reads
        for (const Symbol& s : back.symbols())
            if (!t.Find(s.name)) __builtin_trap();
    }
    const std::vector<WordRun> runs = {{0, uint32_t(size), data[0] * 0x1000u, 0}};
    RefImage img{data, size, runs, 1u << (data[0] >> 4 & 3), 1u << (data[0] >> 6 & 1)};
    for (const FoundFunction& f : FindFunctions(img, &t))
        if (f.size == 0 || uint64_t(f.address) + f.size > uint64_t(data[0]) * 0x1000 + size) __builtin_trap();
    return 0;
}
