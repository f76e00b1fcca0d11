// patch: edits committed as the editor's value and instruction cells commit them, then the image
// saved as "Save As" does and the changed words exported as codes or as a listing.
#include "cli/verbs.h"

#include "core/ELFIO.h"
#include "core/Edit.h"
#include "core/Export.h"
#include "core/Modes.h"
#include "core/TextWriter.h"

#include <fstream>

namespace {
struct Edit {
    uint32_t address = 0;
    bool instruction = false;
    uint32_t word = 0;
    std::string text;
    std::string where; // how a refusal names the edit
};

// ADDR=WORD or ADDR=LINE of --set / --asm.
Edit ParseOptionEdit(const std::string& opt, const std::string& arg, bool instruction) {
    size_t eq = arg.find('=');
    if (eq == std::string::npos)
        throw UsageError{opt + " needs ADDR=" + (instruction ? "LINE" : "WORD") + ": '" + arg + "'"};
    Edit e;
    e.address = RequireHex(opt + " address", arg.substr(0, eq));
    e.instruction = instruction;
    if (instruction)
        e.text = arg.substr(eq + 1);
    else
        e.word = RequireHex(opt + " word", arg.substr(eq + 1));
    e.where = opt + " " + arg;
    return e;
}

// Script lines: "ADDR WORD" or "ADDR :LINE"; blank lines and lines starting with # are skipped.
std::vector<Edit> ReadScript(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw Failure{"Unable to open script " + path};
    std::vector<Edit> edits;
    std::string line;
    for (unsigned n = 1; std::getline(f, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string where = path + ":" + std::to_string(n);
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        size_t j = line.find_first_of(" \t", i);
        auto addr = ParseHex(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (!addr) throw Failure{where + ": the address is not a hexadecimal number"};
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
            if (!w) throw Failure{where + ": the word is not a hexadecimal number"};
            e.word = *w;
        }
        edits.push_back(std::move(e));
    }
    if (f.bad()) throw Failure{"Unable to read script " + path};
    return edits;
}

void Apply(const Edit& e) {
    const uint32_t order = Settings.CurrentMode.ByteOrder;
    if (order != BO_LE32 && order != BO_V64 && order != BO_BE32)
        throw Failure{e.where + ": the byte order is unknown, so nothing can be stored"};
    uint32_t p = TypedAddressToPosition(e.address);
    try {
        RequireMappedPosition(e.address, p);
    } catch (const Failure& f) {
        throw Failure{e.where + ": " + f.message};
    }
    if (!e.instruction) {
        if (!CommitWord(p, e.word)) throw Failure{e.where + ": nothing could be stored"};
        return;
    }
    std::string error;
    if (!CommitInstruction(p, e.text, error))
        throw Failure{e.where + ": " + (error.empty() ? std::string("the line was refused") : error)};
}

uint32_t ParseCodes(const std::string& s) {
    if (s == "ps2") return CODES_PS2;
    if (s == "ps1") return CODES_PS1;
    if (s == "n64") return CODES_N64;
    if (s == "text") return CODES_LISTING;
    throw UsageError{"unknown code format '" + s + "' (ps2, ps1, n64 or text)"};
}
} // namespace

static int Run(Args& args) {
    // Scripts are read where they stand among the edits, but only after every argument was checked.
    struct Source {
        Edit edit;
        std::string script;
    };
    std::vector<Source> sources;
    std::optional<uint32_t> codes;
    std::string codesOut;
    ImageArgs a = ParseImageArgs(args, [&](const std::string& opt, Args& rest) {
        if (opt == "--set" || opt == "--asm")
            sources.push_back({ParseOptionEdit(opt, rest.value(opt), opt == "--asm"), ""});
        else if (opt == "--script")
            sources.push_back({{}, rest.value(opt)});
        else if (opt == "--codes")
            codes = ParseCodes(rest.value(opt));
        else if (opt == "--codes-out")
            codesOut = rest.value(opt);
        else
            return false;
        return true;
    });
    if (!codesOut.empty() && !codes) throw UsageError{"--codes-out needs --codes"};
    LoadImageOrFail(a.image);
    for (const Source& s : sources) {
        if (s.script.empty()) {
            Apply(s.edit);
            continue;
        }
        for (const Edit& e : ReadScript(s.script))
            Apply(e);
    }

    // The codes file is staged first and put in place only once the image is saved, so a failure
    // of either leaves both targets as they were (but for a failed final rename).
    TextWriter staged;
    if (codes && !codesOut.empty()) {
        if (!staged.Create(codesOut)) throw Failure{"Unable to open file (PrintDisFile,1)."};
        WriteDisFile(staged, 1, *codes);
    }
    if (!a.out.empty()) {
        const ModeRecord& m = Settings.CurrentMode;
        RunCore("Unable to write file (SaveFile,2).",
                [&] { return SaveFile(ELFData, hData, a.out.c_str(), m.HeaderSize, ELFSize) != 0; });
    }
    if (codes && !codesOut.empty()) {
        if (!staged.Commit()) throw Failure{"Unable to write file (PrintDisFile,2)."};
    } else if (codes) {
        WriteExport("", nullptr, [&](TextWriter& w) { WriteDisFile(w, 1, *codes); });
    }
    return 0;
}

const Verb kVerbPatch = {
    "patch",
    "vorpane-cli patch --mode MODE [overrides] IMAGE [--set ADDR=WORD]... [--asm ADDR=LINE]... [--script "
    "FILE] "
    "[-o OUT] [--codes ps2|ps1|n64|text] [--codes-out FILE]\n"
    "  Applies the edits in order as the editor commits a value or an instruction; a script holds one\n"
    "  edit per line, \"ADDR WORD\" or \"ADDR :LINE\" (# starts a comment line). Then -o saves the image\n"
    "  as \"Save As\" does, and --codes writes the changed words as \"Save Changes As Codes\" (ps2, ps1,\n"
    "  n64) or \"Save Changes As Text\" (text) do, to --codes-out or standard output.\n",
    Run};
