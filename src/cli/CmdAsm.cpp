// vorpane-cli asm: lines of assembly become words, one output line per input line.
#include "core/image/DisplayOptions.h"
#include "asm/Assemble.h"
#include "cli/Verbs.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr size_t kEditorLine = 255; // what the editor's instruction cell lets through

// One line as the editor would assemble it; prints the word or "error:" and the message.
bool AssembleLine(uint32_t address, const std::string& text, uint32_t processor, const DecodeChoices& decoding) {
    AsmOptions options;
    options.FullCop2 = decoding.fullCop2;
    const AsmResult r = Assemble(address, std::string_view(text).substr(0, kEditorLine), processor, options);
    if (r.ok()) {
        std::printf("%08X\n", r.word);
        if (!r.warning.empty()) {
            std::fflush(stdout); // keep the note next to its line
            std::fprintf(stderr, "vorpane-cli asm: %s\n", r.warning.c_str());
        }
        return true;
    }
    if (!r.message.empty())
        std::printf("error: %s\n", r.message.c_str());
    else
        std::printf("error:\n");
    return false;
}

void LineError(unsigned long number, const char* what) {
    std::printf("error:\n");
    std::fflush(stdout); // keep the report next to the lines before it
    std::fprintf(stderr, "vorpane-cli asm: line %lu: %s\n", number, what);
}

// Standard input: "ADDR TEXT" per line, TEXT exactly as typed after the one separating blank.
// Blank lines are skipped, as dis skips them.
bool RunBatch(uint32_t processor, const DecodeChoices& decoding) {
    bool ok = true;
    std::string line;
    unsigned long number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t\v\f") == std::string::npos) continue;
        if (line.find('\0') != std::string::npos) {
            LineError(number, "contains a NUL byte");
            ok = false;
            continue;
        }
        size_t sep = line.find_first_of(" \t");
        std::string addr = line.substr(0, sep);
        auto a = ParseHex(addr);
        if (!a) {
            LineError(number, ("not an address: '" + addr + "' (" + HexProblem(addr) + ")").c_str());
            ok = false;
            continue;
        }
        ok &= AssembleLine(*a, sep == std::string::npos ? std::string() : line.substr(sep + 1), processor, decoding);
    }
    return ok;
}

int Run(Args& args) {
    bool haveCpu = false;
    ModeChoice choice;
    uint32_t at = 0;
    std::vector<std::string> lines;
    bool optionsDone = false;
    while (!args.empty()) {
        std::string a = args.take();
        if (optionsDone || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            lines.push_back(a);
        } else if (a == "--") {
            optionsDone = true;
        } else if (a == "--at") {
            at = RequireHex(a, args.value(a));
        } else if (a == "--cpu" || a == "--cop2") {
            TakeModeOption(a, args, choice);
            haveCpu |= a == "--cpu";
        } else {
            throw UsageError{"unknown option '" + a + "'"};
        }
    }
    if (!haveCpu) throw UsageError{"--cpu is required"};
    VerbState run;
    choice.Apply(run);
    const uint32_t processor = run.mode().Language;

    bool ok = true;
    if (lines.empty())
        ok = RunBatch(processor, run.decoding);
    else
        for (const std::string& l : lines)
            ok &= AssembleLine(at, l, processor, run.decoding);
    return ok ? 0 : 1;
}

} // namespace

const Verb kVerbAsm = {
    "asm",
    "vorpane-cli asm --cpu CPU [--at ADDR] [--cop2 full] [LINE ...]\n"
    "  Assembles each LINE at ADDR (default 0) for the processor CPU (r5900, r3000, r4300i\n"
    "  or a processor code). With no LINE, reads standard input: one 'ADDR TEXT' per line;\n"
    "  blank lines are skipped.\n"
    "  Prints each word as 8 hex digits, or 'error:' and the assembler's message; an input line\n"
    "  with no address or with a NUL byte prints 'error:' and is reported on standard error as\n"
    "  'vorpane-cli asm: line N: ...'.\n"
    "  Lines are cut to 255 characters, as the editor cuts them. Exit 1 if any line failed or\n"
    "  standard output could not be written.\n"
    "  --cop2 full   the whole VU0 macro set (R5900) and the GTE (R3000)\n",
    Run};
