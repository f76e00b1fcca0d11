// symbols: every name of an image and its symbol files, merged and written in one form.
#include "cli/Verbs.h"

#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/names/SymbolForms.h"
#include "core/names/SymbolFunctions.h"
#include "core/image/TextWriter.h"

#include <cstdio>

static int Run(Args& args) {
    std::optional<SymbolFormat> to;
    bool findFunctions = false;
    ImageArgs a = ParseImageArgs(args, [&](const std::string& opt, Args& rest) {
        if (opt == "--find-functions") {
            findFunctions = true;
            return true;
        }
        if (opt != "--to") return false;
        if (to) throw UsageError{"--to given twice"};
        const std::string f = rest.value(opt);
        SymbolFormat form;
        if (!ParseSymbolFormat(f, form) || form == SymbolFormat::Auto)
            throw UsageError{"unknown symbol file form '" + f +
                             "' (text, linker, splat, pcsx2, armips, armips2, ghidra or pj64)"};
        to = form;
        return true;
    });
    if (!to) throw UsageError{"--to is required"};
    LoadImageOrFail(a.run, a.image, a.mode);
    LoadSymbolsOrFail(a.run, a.symbols, a.symbolsFormat);
    SymbolTable& names = a.run.image.Symbols;
    if (findFunctions) {
        const size_t n = AddFoundFunctions(names, FindImageFunctions(a.run.image, &names));
        std::fprintf(stderr, n == 1 ? "%zu function found\n" : "%zu functions found\n", n);
    }
    std::string text;
    const size_t skipped = WriteSymbols(names.symbols(), *to, text);
    WriteExport(a.out, "SaveSymbols", [&](TextWriter& w) { w.Put(text.data(), text.size()); });
    const size_t written = names.size() - skipped;
    std::fprintf(stderr, written == 1 ? "%zu name\n" : "%zu names\n", written);
    if (skipped)
        std::fprintf(stderr, "%zu %s left out: blanks, controls or separators the form cannot hold\n", skipped,
                     skipped == 1 ? "name" : "names");
    return 0;
}

const Verb kVerbSymbols = {
    "symbols",
    "vorpane-cli symbols --mode MODE [overrides] IMAGE [--symbols FILE]... [--symbols-format FORM]\n"
    "                    [--find-functions] --to FORM [-o OUT]\n"
    "  Every name: the ELF's symbol table in an ELF mode, then each --symbols file (a name that a\n"
    "  later file gives another address is reported and takes the later one), and with\n"
    "  --find-functions the functions found in the code as func_XXXXXXXX (JAL targets and\n"
    "  ADDIU SP,SP,-N prologues after a return; a loaded name at the address wins), written in FORM\n"
    "  with LF line ends to OUT or standard output. FORM (--to, and --symbols-format to force how\n"
    "  the files are read; by default each file's lines tell):\n"
    "    text     80123450 PlayerUpdate\n"
    "    linker   PlayerUpdate = 0x80123450;\n"
    "    splat    PlayerUpdate = 0x80123450; // type:func size:0x40\n"
    "    pcsx2    80123450 PlayerUpdate,40   and data as 80130000 .byt:100\n"
    "    armips   80123450 PlayerUpdate      and data as 80130000 .dbl:0010\n"
    "    armips2  80123450 PlayerUpdate,00000040\n"
    "    ghidra   PlayerUpdate 0x80123450 f\n"
    "    pj64     80123450,code,PlayerUpdate\n",
    Run};
