// search: one ASM Search, its hits written as "Save Results" writes them.
#include "cli/Verbs.h"

#include "core/search/AsmSearch.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Settings.h"

#include <cstdio>

static uint32_t ParseKind(const std::string& s) {
    static const struct {
        const char* name;
        uint32_t type;
    } kKinds[] = {{"ref32", SEARCH_REF32},     {"li16", SEARCH_LI16},    {"slti16", SEARCH_SLTI16},
                  {"addor16", SEARCH_ADDOR16}, {"and16", SEARCH_AND16},  {"jump", SEARCH_JUMP},
                  {"value32", SEARCH_VALUE},   {"masked", SEARCH_MASKED}};
    for (const auto& k : kKinds)
        if (s == k.name) return k.type;
    if (auto code = ParseHex(s))
        for (const auto& k : kKinds)
            if (*code == k.type) return k.type;
    throw UsageError{"unknown search kind '" + s + "'"};
}

static int Run(Args& args) {
    std::optional<uint32_t> kind;
    std::optional<std::string> valueText, maskText;
    ImageArgs a = ParseImageArgs(args, [&](const std::string& opt, Args& rest) {
        if (opt == "--kind")
            kind = ParseKind(rest.value(opt));
        else if (opt == "--value")
            valueText = rest.value(opt);
        else if (opt == "--mask")
            maskText = rest.value(opt);
        else
            return false;
        return true;
    });
    if (!kind) throw UsageError{"--kind is required"};
    if (!valueText) throw UsageError{"--value is required"};
    // The value is checked and converted as the search window does.
    auto value = ParseHex(*valueText);
    uint32_t k = *kind;
    // An address (of a jump or a 32-bit reference) may be a name, read once the names are loaded.
    const bool named = !value && (k == SEARCH_JUMP || k == SEARCH_REF32) && HexProblem(*valueText)[0] != 'm';
    if (!value && !named)
        throw UsageError{HexProblem(*valueText)[0] == 'm' ? "Input value has more than 8 hex digits."
                                                          : "Input value must be hex."};
    if ((k == SEARCH_LI16 || k == SEARCH_SLTI16 || k == SEARCH_ADDOR16 || k == SEARCH_AND16) &&
        *value > 0xFFFF)
        throw UsageError{"It's a 16-Bit search, asshole. Don't enter anything higher than FFFF."};
    uint32_t mask = 0;
    if (k == SEARCH_MASKED && !maskText) throw UsageError{"the masked kind needs --mask"};
    if (maskText && k != SEARCH_MASKED && k != SEARCH_VALUE)
        throw UsageError{"--mask is for the value32 and masked kinds"};
    if (maskText) mask = RequireHex("--mask", *maskText);
    // A 32-bit value under a mask is the masked search.
    if (k == SEARCH_VALUE && maskText) k = SEARCH_MASKED;
    LoadImageOrFail(a.run, a.image, a.mode);
    LoadSymbolsOrFail(a.run, a.symbols, a.symbolsFormat);
    if (named) {
        uint32_t at;
        std::string error;
        if (!ReadTypedAddress(a.run.image, *valueText, at, error))
            throw UsageError{a.run.image.Symbols.empty() ? "Input value must be hex." : "--value: " + error};
        value = at;
    }
    uint32_t v = *value;
    if (k == SEARCH_JUMP) v = (v & ~a.run.mode().AddressMask) >> 2; // the target field
    RunCore("Unable to allocate memory for Results info (SearchMIPS,1).", [&] {
        SearchMIPS(a.run.image, k, v, mask);
        return a.run.image.Results.size() == MarkArrayBytes(a.run.image.ELFSize, a.run.mode());
    });
    WriteExport(a.out, "PrintResults", [&](AtomicWriter& w) { WriteResults(a.run.image, w); });
    const uint32_t listed = ListedResultCount(a.run.image);
    std::fprintf(stderr, listed == 1 ? "%u hit\n" : "%u hits\n", unsigned(listed));
    return 0;
}

const Verb kVerbSearch = {
    "search",
    "vorpane-cli search --mode MODE [overrides] --kind KIND --value HEX [--mask HEX] [--symbols FILE]... "
    "[-o OUT] IMAGE\n"
    "  KIND: ref32 li16 slti16 addor16 and16 jump value32 masked, or the kind's code (01 ... 80).\n"
    "  16-bit kinds take values up to FFFF; jump takes the target address; masked needs --mask,\n"
    "  and value32 with --mask is the masked search (--mask is refused for the other kinds).\n"
    "  Hits are written as \"Save Results\" writes them, to OUT or standard output (-o -); the\n"
    "  count of the hits written ('1 hit', 'N hits') goes to standard error. Words no code section\n"
    "  holds (ELF headers) are neither written nor counted.\n"
    "  For jump and ref32 the value may be a name or an expression (main+10), from the ELF's own\n"
    "  names in an ELF mode and each --symbols file.\n"
    "  --live pine[:SLOT] | duckstation[:PID] | gdb:HOST:PORT in place of IMAGE: the running game's\n"
    "  RAM (gdb needs --mode).\n",
    Run};
