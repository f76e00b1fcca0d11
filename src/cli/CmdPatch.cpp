// patch: edits committed as the editor's value and instruction cells commit them, then the image
// saved as "Save As" does and the changed words exported as codes or as a listing.
#include "cli/Live.h"
#include "cli/Verbs.h"

#include "core/codes/CheatDatabase.h"
#include "core/codes/CodeList.h"
#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/codes/Paste.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "core/image/WordImage.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {
struct Edit {
    uint32_t address = 0;
    bool instruction = false;
    uint32_t word = 0;
    std::string text;
    std::string where;       // how a refusal names the edit
    std::string addressName; // a name or expression, read once the image's names are loaded
};

// ADDR=WORD or ADDR=LINE of --set / --asm.
Edit ParseOptionEdit(const std::string& opt, const std::string& arg, bool instruction) {
    size_t eq = arg.find('=');
    if (eq == std::string::npos)
        throw UsageError{opt + " needs ADDR=" + (instruction ? "LINE" : "WORD") + ": '" + arg + "'"};
    Edit e;
    const std::string address = arg.substr(0, eq);
    if (address.empty() || ParseHex(address) || HexProblem(address).find("more than") != std::string::npos)
        e.address = RequireHex(opt + " address", address);
    else
        e.addressName = address;
    e.instruction = instruction;
    if (instruction)
        e.text = arg.substr(eq + 1);
    else
        e.word = RequireHex(opt + " word", arg.substr(eq + 1));
    e.where = opt + " " + arg;
    return e;
}

// Script lines: "ADDR WORD" or "ADDR :LINE"; blank lines and lines starting with # are skipped.
// "-" is standard input.
std::vector<Edit> ReadScript(const VerbState& run, const std::string& path) {
    const std::string text = ReadTextInput(path, "script");
    const std::string name = InputName(path);
    std::vector<Edit> edits;
    std::string_view rest = text;
    for (unsigned n = 1; !rest.empty(); ++n) {
        const size_t eol = rest.find('\n');
        std::string line(rest.substr(0, eol));
        rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string where = name + ":" + std::to_string(n);
        if (line.find('\0') != std::string::npos) throw Failure{where + ": contains a NUL byte"};
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        size_t j = line.find_first_of(" \t", i);
        const std::string addressText = line.substr(i, j == std::string::npos ? std::string::npos : j - i);
        std::optional<uint32_t> addr = ParseHex(addressText);
        std::string error;
        if (uint32_t a; !addr && ReadTypedAddress(run.image, addressText, a, error)) addr = a;
        if (!addr)
            throw Failure{where + ": the address is " +
                          (run.image.Symbols.empty() ? HexProblem(addressText) : "refused: " + error)};
        size_t k = j == std::string::npos ? j : line.find_first_not_of(" \t", j);
        if (k == std::string::npos) throw Failure{where + ": a WORD or :LINE must follow the address"};
        Edit e;
        e.address = *addr;
        e.where = where;
        if (line[k] == ':') {
            e.instruction = true;
            e.text = line.substr(k + 1);
        } else {
            size_t end = line.find_last_not_of(" \t");
            auto w = ParseHex(line.substr(k, end + 1 - k));
            if (!w) throw Failure{where + ": the word is " + HexProblem(line.substr(k, end + 1 - k))};
            e.word = *w;
        }
        edits.push_back(std::move(e));
    }
    return edits;
}

// Every byte an edit changes must show in the exported codes and listing, which cover whole words at
// offsets that are multiples of 4 inside one code section.
void RequireCovered(const VerbState& run, uint32_t address, uint32_t p) {
    const std::string at = "Address " + Hex8(address);
    if (address % 4 != 0) throw Failure{at + " is not word-aligned."};
    uint32_t off = p;
    if (run.mode().FileType == FT_ELF) MapELF32Address(run.image, p, off);
    if (off % 4 != 0)
        throw Failure{at + " lies at file offset " + Hex8(off) +
                      ", which is not word-aligned, so no code line would hold the change."};
    if (run.mode().FileType != FT_ELF) {
        // The buffer is padded past the end, but a save keeps only the image's own bytes.
        if (uint64_t(p) + 4 > run.image.ELFSize)
            throw Failure{at + " is inside the image, but its word runs past the end of the image."};
        return;
    }
    bool whole = false;
    for (int i = 0; i < run.image.segmentCount && !whole; ++i) {
        const Elf32_Shdr& s = run.image.segmentHeader[size_t(i)];
        whole =
            IsCodeSection(s) && off >= s.sh_offset && uint64_t(off) + 4 <= uint64_t(s.sh_offset) + s.sh_size;
    }
    if (!whole) throw Failure{at + ": its word runs past the end of its code section."};
    for (const WordRun& r : ListedRuns(run.image))
        if (off >= r.begin && off < r.end) {
            if (((off + r.delta) | r.orMask) == p) return;
            break;
        }
    throw Failure{at + ": its word is exported under another address, so the change would not show."};
}

void Apply(VerbState& run, Edit e) {
    if (!e.addressName.empty()) e.address = ResolveAddress(run, e.where + ": the address", e.addressName);
    const uint32_t order = run.mode().ByteOrder;
    if (order != BO_LE32 && order != BO_V64 && order != BO_BE32)
        throw Failure{e.where + ": the byte order is unknown, so nothing can be stored"};
    uint32_t p = TypedAddressToPosition(run.image, e.address);
    try {
        RequireMappedPosition(run, e.address, p);
        RequireCovered(run, e.address, p);
    } catch (const Failure& f) {
        throw Failure{e.where + ": " + f.message};
    }
    NeedLive(p, 4);
    if (!e.instruction) {
        if (!CommitWord(run.image, p, e.word)) throw Failure{e.where + ": nothing could be stored"};
        return;
    }
    std::string error, warning, clash;
    if (!CommitInstruction(run.image, p, e.text, error, &warning, &clash))
        throw Failure{e.where + ": " + (error.empty() ? std::string("the line was refused") : error)};
    NoteNameClash(clash);
    if (!warning.empty()) std::fprintf(stderr, "%s: %s\n", e.where.c_str(), warning.c_str());
}

// A block applied as the editor's Paste applies it: every line checked before any word is stored.
void ApplyPaste(VerbState& run, const std::string& path, uint32_t at) {
    const std::string name = InputName(path);
    const std::string block = ReadTextInput(path, "paste");
    if (at % 4 != 0) throw Failure{"--at " + Hex8(at) + ": Address " + Hex8(at) + " is not word-aligned."};
    const uint32_t order = run.mode().ByteOrder;
    if (order != BO_LE32 && order != BO_V64 && order != BO_BE32)
        throw Failure{name + ": the byte order is unknown, so nothing can be stored"};
    uint32_t p = TypedAddressToPosition(run.image, at);
    try {
        RequireMappedPosition(run, at, p);
    } catch (const Failure& f) {
        throw Failure{"--at " + Hex8(at) + ": " + f.message};
    }
    ImageWords words(run.image);
    if (IsCodeBlock(run.image, block, words)) { // code lines carry their addresses: applied as --apply-codes
        ApplyResult r = ApplyCodeList(run.image, ReadCodeList(block.data(), block.size(), run.mode().Language));
        for (const std::string& note : r.notes)
            std::fprintf(stderr, "%s: %s\n", name.c_str(), note.c_str());
        const std::string report = r.Report();
        std::fprintf(stderr, "%s: %s\n", name.c_str(), report.substr(report.rfind('\n') + 1).c_str());
        return;
    }
    PasteResult r = ParsePaste(run.image, block, p, words);
    if (!r.ok) throw Failure{name + ": " + r.Message()};
    const ModeRecord& m = run.mode();
    for (const WordWrite& w : r.writes) {
        try {
            RequireCovered(run, AddressOfPosition(m, w.position), w.position);
        } catch (const Failure& f) {
            throw Failure{name + ": " + f.message};
        }
    }
    for (const WordWrite& w : r.writes)
        NeedLive(w.position, 4);
    CommitWords(run.image, r.writes.data(), r.writes.size()); // as the editor stores a pasted step
}

// The writes of a code list, as the editor's Apply Codes stores them; the lines not applied and
// the counts go to standard error.
void ApplyCodes(VerbState& run, const std::string& path, const std::optional<std::string>& cheat) {
    const std::string name = InputName(path);
    const std::string text = ReadTextInput(path, "codes");
    const uint32_t language = run.mode().Language;
    CodeList list;
    if (LooksLikeCheatDatabase(text)) {
        // A database holds many cheats: one is applied by its title, or the titles are listed.
        const std::vector<CheatEntry> all = ReadCheatDatabase(text);
        const std::vector<const CheatEntry*> mine = CheatsForImage(all, run.image);
        if (mine.empty()) throw Failure{name + ": no cheats for this image in the database"};
        if (!cheat)
            throw Failure{name + ": a cheat database; give --cheat with one of these names:\n" +
                          CheatListText(mine) + "nothing applied"};
        std::string why;
        const CheatEntry* picked = FindCheat(mine, *cheat, why);
        if (!picked) throw Failure{name + ": " + why};
        list = ReadCheatCodes(*picked, language);
    } else {
        if (cheat) throw Failure{name + ": --cheat needs a cheat database, and this is a code list"};
        list = ReadCodeList(text.data(), text.size(), language);
    }
    ApplyResult r = ApplyCodeList(run.image, list);
    for (const std::string& note : r.notes)
        std::fprintf(stderr, "%s: %s\n", name.c_str(), note.c_str());
    std::string report = r.Report();
    std::fprintf(stderr, "%s: %s\n", name.c_str(), report.substr(report.rfind('\n') + 1).c_str());
}
} // namespace

static int Run(Args& args) {
    // Scripts are read where they stand among the edits, but only after every argument was checked.
    struct Source {
        Edit edit;
        std::string script;
        std::string paste; // with its --at, the n-th for the n-th
        std::string codes;
    };
    std::vector<std::string> pasteAt; // read once the image's names are loaded
    std::vector<Source> sources;
    std::optional<uint32_t> codes;
    std::optional<std::string> cheat;
    std::string codesOut;
    ImageArgs a = ParseImageArgs(args, [&](const std::string& opt, Args& rest) {
        if (opt == "--set" || opt == "--asm")
            sources.push_back({ParseOptionEdit(opt, rest.value(opt), opt == "--asm"), "", "", ""});
        else if (opt == "--script")
            sources.push_back({{}, rest.value(opt), "", ""});
        else if (opt == "--paste")
            sources.push_back({{}, "", rest.value(opt), ""});
        else if (opt == "--at")
            pasteAt.push_back(rest.value(opt));
        else if (opt == "--apply-codes")
            sources.push_back({{}, "", "", rest.value(opt)});
        else if (opt == "--codes")
            codes = ParseCodeFormat(rest.value(opt));
        else if (opt == "--codes-out")
            codesOut = rest.value(opt);
        else if (opt == "--cheat")
            cheat = rest.value(opt);
        else
            return false;
        return true;
    });
    if (!codesOut.empty() && !codes) throw UsageError{"--codes-out needs --codes"};
    if (cheat &&
        std::none_of(sources.begin(), sources.end(), [](const Source& s) { return !s.codes.empty(); }))
        throw UsageError{"--cheat needs --apply-codes"};
    size_t pastes = 0;
    for (const Source& s : sources)
        pastes += !s.paste.empty();
    if (pastes != pasteAt.size()) throw UsageError{"each --paste FILE needs one --at ADDR"};
    if (codes) RequireCodeFormatFits(a.run.mode(), *codes);
    const bool imageToStdout = a.out == "-";
    const bool codesToStdout = codes && (codesOut.empty() || codesOut == "-");
    if (imageToStdout && codesToStdout)
        throw UsageError{"the image and the codes cannot both go to standard output"};
    std::vector<std::string> inputs = a.symbols;
    inputs.push_back(a.image);
    int fromStdin = 0;
    for (const std::string& f : a.symbols)
        fromStdin += f == "-";
    for (const Source& s : sources)
        for (const std::string* file : {&s.script, &s.paste, &s.codes})
            if (!file->empty()) {
                inputs.push_back(*file);
                fromStdin += *file == "-";
            }
    if (fromStdin > 1)
        throw UsageError{"only one --script, --paste, --apply-codes or --symbols may be standard input"};
    RequireNotInput(codesOut, inputs);
    RequireNotInput(a.out, inputs);
    if (!a.out.empty() && !imageToStdout && !codesOut.empty() && codesOut != "-") {
        RequireNotInput(codesOut, {a.out});
        if (codesOut == a.out) throw UsageError{"-o and --codes-out name the same file"};
    }
    // Into a running game, only the words written are read (and read back), unless the whole RAM
    // is wanted: a snapshot file, or a code list whose engine may test any word.
    a.mode.liveOnDemand = a.out.empty() && std::none_of(sources.begin(), sources.end(), [](const Source& s) {
        return !s.codes.empty();
    });
    LoadImageOrFail(a.run, a.image, a.mode);
    LoadSymbolsOrFail(a.run, a.symbols, a.symbolsFormat);
    size_t nextAt = 0;
    for (const Source& s : sources) {
        if (!s.paste.empty()) {
            ApplyPaste(a.run, s.paste, ResolveAddress(a.run, "--at address", pasteAt[nextAt++]));
        } else if (!s.codes.empty()) {
            ApplyCodes(a.run, s.codes, cheat);
        } else if (s.script.empty()) {
            Apply(a.run, s.edit);
        } else {
            for (const Edit& e : ReadScript(a.run, s.script))
                Apply(a.run, e);
        }
    }

    if (codes)
        if (std::string why = RomCodesProblem(a.run.image, *codes); !why.empty()) throw Failure{why};
    if (!a.mode.live.empty()) {
        const size_t n = WriteMarkedWordsLive(a.run.image);
        std::fprintf(stderr, "%zu word%s written into the game and read back\n", n, n == 1 ? "" : "s");
    }

    // Every file output is written in full to its temporary before any is put in place, so a failure
    // of one leaves all the targets as they were (but for a failed final rename).
    const ModeRecord& m = a.run.mode();
    AtomicWriter image, codeFile;
    if (!a.out.empty() && !imageToStdout) {
        if (!image.Create(a.out)) throw Failure{CreateFailure("SaveFile", a.out)};
        RunCore("Unable to write file (SaveFile,2).",
                [&] { return WriteImageFile(image, a.run.image, m.HeaderSize); });
        if (!image.Finish()) throw Failure{"Unable to write file (SaveFile,2)."};
    }
    if (codes && !codesToStdout) {
        if (!codeFile.Create(codesOut)) throw Failure{CreateFailure("PrintDisFile", codesOut)};
        WriteDisFile(a.run.image, codeFile, 1, *codes);
        if (!codeFile.Finish()) throw Failure{"Unable to write file (PrintDisFile,2)."};
    }
    if (imageToStdout)
        WriteExport("-", "SaveFile", [&](AtomicWriter& w) {
            RunCore("Unable to write file (SaveFile,2).",
                    [&] { return WriteImageFile(w, a.run.image, m.HeaderSize); });
        });
    if (codesToStdout)
        WriteExport("-", "PrintDisFile", [&](AtomicWriter& w) { WriteDisFile(a.run.image, w, 1, *codes); });
    if (!CloseStdout()) throw Failure{"Unable to write to standard output."};
    if (a.out.empty() && !codes && a.mode.live.empty())
        std::fprintf(stderr, "no -o or --codes given: nothing written\n");
    if (!a.out.empty() && !imageToStdout && !image.Publish())
        throw Failure{"Unable to write file (SaveFile,2)."};
    if (codes && !codesToStdout && !codeFile.Publish())
        throw Failure{"Unable to write file (PrintDisFile,2)."};
    return 0;
}

const Verb kVerbPatch = {
    "patch",
    "vorpane-cli patch --mode MODE [overrides] IMAGE [--set ADDR=WORD]... [--asm ADDR=LINE]... [--script "
    "FILE] "
    "[--paste FILE --at ADDR] [--apply-codes FILE [--cheat NAME]]... [--symbols FILE]... [-o OUT] "
    "[--codes ps2|ps1|n64|pnach|text] [--codes-out FILE]\n"
    "  Applies the edits in order as the editor commits a value or an instruction; a script holds one\n"
    "  edit per line, \"ADDR WORD\" or \"ADDR :LINE\" (# starts a comment line; --script - reads\n"
    "  standard input; a line with a NUL byte is refused). --paste applies a block from --at as the\n"
    "  editor's Paste does, all or nothing: listing lines, \"ADDR: instruction\", instructions and\n"
    "  words. --apply-codes stores the plain writes of a code list (PS2 raw, pnach, PS1 or N64 lines)\n"
    "  as \"Apply Codes...\" does and reports the lines it skipped on standard error; from an N64\n"
    "  cheat database (Project64's [CRC1-CRC2-C:XX] sections with $Title and code lines or\n"
    "  CheatN=\"Title\",CODE,..., Mupen64Plus's crc CRC1-CRC2-C:XX games) it applies the cheat\n"
    "  --cheat NAME (of the ROM's game in the n64-rom mode), or lists their names and fails; NAME is a\n"
    "  title, TITLE#N for the Nth cheat of that title, or a database key (Cheat17: the old form's own,\n"
    "  else the Nth cheat of its game from 0). Then -o saves the image as \"Save As\" does, and\n"
    "  --codes writes the changed words as \"Save Changes As Codes\" (ps2, ps1, n64, pnach: PCSX2\n"
    "  patch lines, PS2 processor modes only) or \"Save Changes As Text\" (text) do, to --codes-out or\n"
    "  standard output ('-' is standard output).\n"
    "  Addresses must be multiples of 4, and an edit whose bytes no exported line would show is\n"
    "  refused. Outputs are put in place only when every one was written; none may be an input.\n"
    "  With neither -o nor --codes, standard error says nothing was written.\n"
    "  --symbols FILE (repeatable; the ELF's own names in an ELF mode): an ADDR may be a name or an\n"
    "  expression (main+10, 80080000+D2AC), and a LINE may name its branch or jump target.\n"
    "  --live pine[:SLOT] | duckstation[:PID] | gdb:HOST:PORT in place of IMAGE (gdb needs --mode):\n"
    "  the edits go into the running game, each read back; -o then writes a snapshot file. Without -o\n"
    "  or --apply-codes only the pages of the words written are read. A GDB game is left running.\n",
    Run};
