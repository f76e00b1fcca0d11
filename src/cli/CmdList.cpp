// list: the whole image as "Save As Text" writes it, or N rows as "Save Page As Text" does.
#include "cli/Verbs.h"

#include "core/image/Edit.h"
#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "cli/Live.h"

#include <cctype>

static uint32_t ParseRows(const std::string& s) {
    if (s.empty() || s.size() > 10) throw UsageError{"--rows needs a decimal row count: '" + s + "'"};
    uint64_t n = 0;
    for (char c : s) {
        if (!std::isdigit(uint8_t(c))) throw UsageError{"--rows needs a decimal row count: '" + s + "'"};
        n = n * 10 + uint64_t(c - '0');
    }
    if (n > 0xFFFFFFFFull) throw UsageError{"--rows is too large: '" + s + "'"};
    return uint32_t(n);
}

static int Run(Args& args) {
    std::optional<std::string> from;
    std::optional<uint32_t> rows;
    bool labels = false;
    ImageArgs a = ParseImageArgs(args, [&](const std::string& opt, Args& rest) {
        if (opt == "--from")
            from = rest.value(opt);
        else if (opt == "--labels")
            labels = true;
        else if (opt == "--rows")
            rows = ParseRows(rest.value(opt));
        else
            return false;
        return true;
    });
    if (from.has_value() != rows.has_value()) throw UsageError{"--from and --rows go together"};
    a.mode.liveOnDemand = from.has_value(); // a page of a running game reads only its rows
    LoadImageOrFail(a.run, a.image, a.mode);
    LoadSymbolsOrFail(a.run, a.symbols, a.symbolsFormat);
    const uint32_t format = labels ? uint32_t(CODES_LABELS) : uint32_t(CODES_LISTING);
    if (!from) {
        WriteExport(a.out, "PrintDisFile", [&](AtomicWriter& w) { WriteDisFile(a.run.image, w, 0, format); });
        return 0;
    }
    const uint32_t address = ResolveAddress(a.run, "--from", *from);
    uint32_t start = TypedAddressToPosition(a.run.image, address);
    RequireMappedPosition(a.run, address, start);
    uint32_t n = *rows;
    NeedLive(start, uint64_t(n) * EffectiveWordSize(a.run.image.mode()));
    WriteExport(a.out, "PrintDisPage", [&](AtomicWriter& w) { WriteDisPage(a.run.image, w, start, n, format); });
    return 0;
}

const Verb kVerbList = {
    "list",
    "vorpane-cli list --mode MODE [overrides] [--from ADDR --rows N] [--labels] [--symbols FILE]... [-o OUT] "
    "IMAGE\n"
    "  The whole image as \"Save As Text\" writes it, or N (decimal) rows from ADDR as\n"
    "  \"Save Page As Text\" does; to OUT or standard output (-o -). OUT may not be IMAGE.\n"
    "  --labels writes a NAME: line before each named row and names in place of named branch and\n"
    "  jump targets. Names come from the ELF's symbol table in an ELF mode and from each --symbols\n"
    "  file (lines 'ADDRESS NAME' or 'NAME = 0xADDRESS;'; bad lines are reported and skipped).\n"
    "  ADDR may be a name or an expression: main+10, 80080000+D2AC.\n"
    "  Modes: ps2-elf ps2-ram n64-rom n64-ram-le n64-ram-be n64-pj64 ps1-ram, the save states p2s\n"
    "  (PCSX2) duckstation pj64 (Project64) m64p (Mupen64Plus), or auto (ELF magic: ps2-elf; an N64\n"
    "  ROM in any layout: n64-rom; a save state by its signature). Overrides, in any order around --mode:\n"
    "  --file-type raw|elf|n64rom --cpu CPU --header-size HEX --virtual-offset HEX\n"
    "  --address-mask HEX --byte-order le|v64|be --regs STYLE --cop2 full\n"
    "  An N64 ROM of no known layout fails unless --byte-order is given.\n"
    "  --live pine[:SLOT] | duckstation[:PID] | gdb:HOST:PORT in place of IMAGE: the running game's\n"
    "  RAM (gdb needs --mode); with --from and --rows only those rows' pages are read. A GDB game is\n"
    "  left running (D, and c where D gets an empty reply).\n",
    Run};
