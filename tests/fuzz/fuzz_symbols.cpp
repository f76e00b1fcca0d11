// The ELF symbol table reader and the symbol file reader on arbitrary bytes; then lookups and
// address expressions over whatever loaded, and the reference scan over the same bytes.
#include "core/image/ImageSymbols.h"
#include "core/search/References.h"
#include "core/image/Symbols.h"
#include "core/names/SymbolForms.h"
#include "fuzz/FuzzCommon.h"

#include <algorithm>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    SymbolTable t;
    // The first byte picks the reader, so one corpus drives both.
    if (data[0] & 1) {
        ReadELFSymbols(data + 1, size - 1, t);
    } else {
        SymbolFileReport r =
            ReadSymbolText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), t);
        if (r.errors.size() > kMaxReportedErrors || r.errors.size() > r.badLines) __builtin_trap();
    }
    t.Finish();
    const std::vector<Symbol>& all = t.symbols();
    for (size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].address > all[i + 1].address) __builtin_trap();
    // Whatever names loaded go into decoded targets and are looked up by the assembler.
    const DisOptions named = WithTargetNames(DisOptions{}, &t);
    const AsmOptions lookup = WithTargetNames(AsmOptions{}, &t);
    for (size_t i = 0; i < all.size() && i < 64; ++i) {
        char text[256];
        const uint32_t at = all[i].address;
        DisassembleLen(at + 8, 0x0C000000 | (at >> 2 & 0x3FFFFFF), text, 1, named); // JAL to it
        DisassembleLen(at + 8, 0x1000FFFD, text, 2, named);                         // a branch back
        std::string line = "J " + std::string(all[i].name.substr(0, 200));
        Assemble(0, line.data(), 4, lookup);
    }
    for (const Symbol& s : all) {
        const Symbol* at = t.At(s.address);
        if (!at || at->address != s.address || !t.Find(s.name)) __builtin_trap();
        uint32_t a;
        std::string error;
        ParseAddressExpr(std::string(s.name) + "+4-8", &t, a, error);
    }
    fuzz::Input in{data, size};
    for (int i = 0; i < 8; ++i) {
        uint32_t a = in.u32();
        const Symbol* n = t.Nearest(a);
        if (n && n->address > a) __builtin_trap();
    }
    const uint32_t order = 1u << (data[0] >> 1 & 3), cpu = 1u << (data[0] >> 3 & 3), target = in.u32();
    const std::vector<WordRun> runs = {{in.u32() & 0xFFFF, uint32_t(size) + in.u8(), in.u32(), in.u32()}};
    RefImage img{data, size, runs, order, cpu};
    for (const Reference& r : FindReferences(img, target)) {
        if (uint64_t(r.offset) + 4 > size || uint64_t(r.hiOffset) + 4 > size) __builtin_trap();
        PairAddress(img, r.offset);
    }
    for (uint32_t o = 0; o < 64; o += 4)
        PairAddress(img, o);
    uint32_t a;
    std::string error;
    ParseAddressExpr(std::string_view(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64)), &t, a,
                     error);
    return 0;
}
