// symbols: every name of an image and its symbol files, merged and written in one form; names
// carried from another build of the program or from signature files; signatures written.
#include "cli/Verbs.h"

#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/AtomicWriter.h"
#include "core/names/NameMatch.h"
#include "core/names/Signatures.h"
#include "core/names/SymbolForms.h"
#include "core/names/SymbolFunctions.h"

#include <cstdio>

namespace {

struct OtherBuild {
    std::string image;
    std::string mode; // empty: the image's own mode
    std::vector<std::string> symbols;
};

// The other build in its own mode (by default this image's), with its names.
CarryReport CarryFromOther(const VerbState& run, const OtherBuild& o, SymbolFormat format) {
    VerbState other;
    other.settings = run.settings;
    other.decoding = run.decoding;
    other.mode() = run.mode();
    if (o.mode == "auto") {
        SelectBuiltinMode(ModeCommandOfFile(o.image), other.mode());
    } else if (!o.mode.empty()) {
        uint32_t cmd = 0;
        BuiltinModeCommand(o.mode, cmd); // checked when parsed
        SelectBuiltinMode(cmd, other.mode());
    }
    other.ShowAsGiven();
    LoadImageOrFail(other, o.image, ModeChoice{});
    LoadSymbolsOrFail(other, o.symbols, format);
    if (other.image.Symbols.empty()) throw Failure{o.image + ": no names to carry (give --other-symbols)"};
    const ImageBuild from(other.image), to(run.image);
    return CarryNames(from.build, to.build);
}

std::vector<Signature> ReadSignatureFiles(const std::vector<std::string>& files) {
    std::vector<Signature> all;
    for (const std::string& f : files) {
        SymbolLineError error;
        if (!ReadSignatures(ReadTextInput(f, "signatures"), all, error))
            throw Failure{InputName(f) + ": " + error.Describe()};
    }
    return all;
}

} // namespace

static int Run(Args& args) {
    std::optional<SymbolFormat> to;
    bool findFunctions = false;
    std::optional<OtherBuild> other;
    std::string otherMode, signaturesOut;
    std::vector<std::string> otherSymbols, signatures;
    ImageArgs a = ParseImageArgs(args, [&](const std::string& opt, Args& rest) {
        if (opt == "--find-functions") {
            findFunctions = true;
        } else if (opt == "--names-from") {
            other = OtherBuild{rest.value(opt), {}, {}};
            if (other->image.empty()) throw UsageError{"--names-from needs a file name"};
        } else if (opt == "--other-mode") {
            otherMode = rest.value(opt);
            uint32_t cmd;
            if (otherMode != "auto" && !BuiltinModeCommand(otherMode, cmd))
                throw UsageError{"unknown mode '" + otherMode + "'"};
        } else if (opt == "--other-symbols") {
            otherSymbols.push_back(rest.value(opt));
            if (otherSymbols.back().empty()) throw UsageError{"--other-symbols needs a file name"};
        } else if (opt == "--signatures") {
            signatures.push_back(rest.value(opt));
            if (signatures.back().empty()) throw UsageError{"--signatures needs a file name"};
        } else if (opt == "--signatures-out") {
            signaturesOut = rest.value(opt);
            if (signaturesOut.empty()) throw UsageError{"--signatures-out needs a file name"};
        } else if (opt == "--to") {
            if (to) throw UsageError{"--to given twice"};
            const std::string f = rest.value(opt);
            SymbolFormat form;
            if (!ParseSymbolFormat(f, form) || form == SymbolFormat::Auto)
                throw UsageError{"unknown symbol file form '" + f +
                                 "' (text, linker, splat, pcsx2, armips, armips2, ghidra or pj64)"};
            to = form;
        } else {
            return false;
        }
        return true;
    });
    if (!other && (!otherMode.empty() || !otherSymbols.empty()))
        throw UsageError{(otherMode.empty() ? "--other-symbols" : "--other-mode") +
                         std::string(" needs --names-from")};
    if (other) other->mode = otherMode, other->symbols = otherSymbols;
    const bool carrying = other || !signatures.empty();
    // Without --to the names are written as text, unless a signature file is all that was asked for.
    if (!to) {
        if (carrying || (!signaturesOut.empty() && !a.out.empty()))
            to = SymbolFormat::Text;
        else if (signaturesOut.empty())
            throw UsageError{"--to is required"};
    }
    if (to && a.toStdout() && signaturesOut == "-")
        throw UsageError{"--signatures-out - and the names cannot both go to standard output"};
    {
        std::vector<std::string> inputs = signatures;
        if (other)
            inputs.push_back(other->image),
                inputs.insert(inputs.end(), otherSymbols.begin(), otherSymbols.end());
        inputs.insert(inputs.end(), a.symbols.begin(), a.symbols.end());
        inputs.push_back(a.image);
        RequireNotInput(signaturesOut, inputs);
        if (other) RequireNotInput(a.out, inputs);
    }

    LoadImageOrFail(a.run, a.image, a.mode);
    LoadSymbolsOrFail(a.run, a.symbols, a.symbolsFormat);
    const std::vector<Signature> sigs = ReadSignatureFiles(signatures);
    ImageState& image = a.run.image;
    SymbolTable& names = image.Symbols;
    if (carrying) {
        CarryReport total;
        if (other) {
            const CarryReport r = CarryFromOther(a.run, *other, a.symbolsFormat);
            AddCarriedNames(names, r.names);
            AddCounts(total, r);
        }
        if (!sigs.empty()) {
            const ImageBuild here(image);
            const CarryReport r = CarrySignatures(sigs, here.build);
            AddCarriedNames(names, r.names);
            AddCounts(total, r);
        }
        std::fprintf(stderr, "%s\n", CarryCounts(total).c_str());
    }
    if (findFunctions) {
        const size_t n = AddFoundFunctions(names, FindImageFunctions(image, &names));
        std::fprintf(stderr, n == 1 ? "%zu function found\n" : "%zu functions found\n", n);
    }

    // Both outputs are written whole before either is put in place.
    AtomicWriter sigFile;
    const bool sigToStdout = signaturesOut == "-";
    std::string sigText;
    if (!signaturesOut.empty()) {
        const ImageBuild here(image);
        size_t skipped = 0;
        const std::vector<Signature> mine = SignaturesOf(here.build, &skipped);
        WriteSignatures(mine, sigText);
        std::fprintf(stderr, mine.size() == 1 ? "%zu signature\n" : "%zu signatures\n", mine.size());
        if (skipped)
            std::fprintf(stderr, "%zu %s left out: blanks or controls in the name, or longer than %X bytes\n",
                         skipped, skipped == 1 ? "function" : "functions", kMaxSignatureBytes);
        if (!sigToStdout) {
            if (!sigFile.Create(signaturesOut)) throw Failure{CreateFailure("SaveSignatures", signaturesOut)};
            sigFile.Put(sigText.data(), sigText.size());
            if (!sigFile.Finish()) throw Failure{"Unable to write file (SaveSignatures,2)."};
        }
    }
    if (to) {
        std::string text;
        const size_t skipped = WriteSymbols(names.symbols(), *to, text);
        WriteExport(a.out, "SaveSymbols", [&](AtomicWriter& w) { w.Put(text.data(), text.size()); });
        const size_t written = names.size() - skipped;
        std::fprintf(stderr, written == 1 ? "%zu name\n" : "%zu names\n", written);
        if (skipped)
            std::fprintf(stderr, "%zu %s left out: blanks, controls or separators the form cannot hold\n",
                         skipped, skipped == 1 ? "name" : "names");
    }
    if (sigToStdout)
        WriteExport("-", "SaveSignatures", [&](AtomicWriter& w) { w.Put(sigText.data(), sigText.size()); });
    if (!signaturesOut.empty() && !sigToStdout && !sigFile.Publish())
        throw Failure{"Unable to write file (SaveSignatures,2)."};
    return 0;
}

const Verb kVerbSymbols = {
    "symbols",
    "vorpane-cli symbols --mode MODE [overrides] IMAGE [--symbols FILE]... [--symbols-format FORM]\n"
    "                    [--find-functions] --to FORM [-o OUT]\n"
    "vorpane-cli symbols ... --names-from OTHER_IMAGE [--other-mode MODE] [--other-symbols FILE]...\n"
    "                    [--signatures FILE]... [--signatures-out FILE] [--to FORM] [-o OUT]\n"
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
    "    pj64     80123450,code,PlayerUpdate\n"
    "  --names-from carries the names of another build of the program (read in --other-mode, by\n"
    "  default MODE, with its ELF's names and each --other-symbols file): a named function there\n"
    "  whose words, with the fields the linker fills masked, match exactly one function here gives\n"
    "  its name; where several match, the matched functions they call decide; data names ride\n"
    "  along where matched code builds their addresses. --signatures FILE names the functions that\n"
    "  match its lines; --signatures-out FILE writes the fingerprints of the image's named functions\n"
    "  (one a line: NAME LENGTH HASH WORDS, \"..\" for a byte the linker fills). Standard error:\n"
    "  \"N named, N ambiguous, N unmatched, N data names\". Without --to the names are written as text\n"
    "  (none when only --signatures-out is asked for).\n",
    Run};
