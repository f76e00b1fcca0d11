// refs: every reference to an address, as the editor's Find References lists them.
#include "cli/Verbs.h"

#include "core/search/ImageRefs.h"
#include "core/image/ImageState.h"

#include <cstdio>

static int Run(Args& args) {
    std::optional<std::string> addr;
    ImageArgs a = ParseImageArgs(args, [&](const std::string& opt, Args& rest) {
        if (opt != "--addr") return false;
        addr = rest.value(opt);
        return true;
    });
    if (!addr) throw UsageError{"--addr is required"};
    LoadImageOrFail(a.run, a.image, a.mode);
    LoadSymbolsOrFail(a.run, a.symbols, a.symbolsFormat);
    const uint32_t target = ResolveAddress(a.run, "--addr", *addr);
    const std::vector<Reference> refs = FindImageReferences(a.run.image, target);
    WriteExport(a.out, "SaveResults", [&](AtomicWriter& w) { WriteReferences(a.run.image, w, refs); });
    std::fprintf(stderr, refs.size() == 1 ? "%zu reference\n" : "%zu references\n", refs.size());
    return 0;
}

const Verb kVerbRefs = {
    "refs",
    "vorpane-cli refs --mode MODE [overrides] [--symbols FILE]... --addr ADDR|NAME [-o OUT] IMAGE\n"
    "  Every reference to the address: J/JAL to it (jump), branches to it (branch), LUI pairs that\n"
    "  build it on a path the code may run (the LUI as hi, its partner as load, store, or addr for\n"
    "  an ADDIU/ORI that only builds it), and aligned words equal to it in the code and, in an ELF\n"
    "  mode, in every loaded section (pointer). Each is written as a listing line of the word,\n"
    "  a tab and the kind, CR LF, to OUT or standard output (-o -); the count goes to standard error.\n"
    "  ADDR may be a name or an expression (main+10, 80080000+D2AC); names come from the ELF's\n"
    "  symbol table in an ELF mode and from each --symbols file ('ADDRESS NAME' or\n"
    "  'NAME = 0xADDRESS;' lines; bad lines are reported with their numbers and skipped).\n"
    "  --live pine[:SLOT] | duckstation[:PID] | gdb:HOST:PORT in place of IMAGE: the running game's\n"
    "  RAM (gdb needs --mode).\n",
    Run};
