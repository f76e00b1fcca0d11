// vorpane-cli dis: words at addresses become instruction lines, as the editor's list shows them.
#include "core/image/DisplayOptions.h"
#include "cli/Verbs.h"
#include "core/image/AtomicWriter.h"
#include "disasm/Disassemble.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lines go out through one buffered writer on standard output.
class LineWriter {
  public:
    // No mode here, so no address mask: targets as the words give them.
    explicit LineWriter(const ShowChoices& show) : options_(CurrentDisOptions(show, ModeRecord{})) {
        std::fflush(stdout);
        w_.AttachDescriptor(1);
    }

    void Put(uint32_t address, uint32_t word, uint32_t processor) {
        char* p = w_.Reserve(kMaxLine);
        PutHex8(p, address);
        p[8] = ' ';
        PutHex8(p + 9, word);
        p[17] = ' ', p[18] = ' ';
        int n = DisassembleLen(address, word, p + 19, processor, options_);
        p[19 + n] = '\n';
        w_.Advance(size_t(20 + n));
    }

    void Flush() {
        w_.Flush();
        if (w_.failed()) throw Failure{"Unable to write to standard output."};
    }
    void Commit() {
        if (!w_.Commit()) throw Failure{"Unable to write to standard output."};
    }

  private:
    static constexpr size_t kMaxLine = 19 + 1024 + 1; // prefix, the decoder's text area, line end
    static_assert(kMaxLine <= AtomicWriter::kMaxReserve);
    const DisOptions options_;
    AtomicWriter w_;
};

// 1 to 8 hex digits with an optional 0x, in [p, end).
bool HexField(const char* p, const char* end, uint32_t& value) {
    return ParseHexToken(std::string_view(p, size_t(end - p)), value) == HexResult::Ok;
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

enum class LineKind { Pair, Empty, Bad };

// "ADDR WORD" with blanks or tabs around and between; a CR before the LF is allowed.
LineKind ParseLine(const char* p, const char* end, uint32_t& address, uint32_t& word) {
    const char* f[2][2];
    int fields = 0;
    while (true) {
        while (p != end && Blank(*p))
            ++p;
        if (p == end) break;
        const char* start = p;
        while (p != end && !Blank(*p))
            ++p;
        if (fields == 2) return LineKind::Bad;
        f[fields][0] = start, f[fields][1] = p;
        ++fields;
    }
    if (fields == 0) return LineKind::Empty;
    if (fields != 2 || !HexField(f[0][0], f[0][1], address) || !HexField(f[1][0], f[1][1], word))
        return LineKind::Bad;
    return LineKind::Pair;
}

bool RunBatch(uint32_t processor, LineWriter& out) {
    bool ok = true;
    char* line = nullptr;
    size_t cap = 0;
    unsigned long number = 0;
    ssize_t n;
    while ((n = getline(&line, &cap, stdin)) >= 0) {
        ++number;
        uint32_t address = 0, word = 0;
        if (std::memchr(line, 0, size_t(n))) {
            out.Flush();
            std::fflush(stdout);
            std::fprintf(stderr, "vorpane-cli dis: line %lu: contains a NUL byte\n", number);
            ok = false;
            continue;
        }
        switch (ParseLine(line, line + n, address, word)) {
        case LineKind::Pair:
            out.Put(address, word, processor);
            break;
        case LineKind::Empty:
            break;
        case LineKind::Bad:
            out.Flush(); // keep the report next to the lines before it
            std::fflush(stdout);
            std::fprintf(stderr, "vorpane-cli dis: line %lu: expected 'ADDR WORD' in hexadecimal\n", number);
            ok = false;
            break;
        }
    }
    std::free(line);
    return ok;
}

int Run(Args& args) {
    bool haveCpu = false, optionsDone = false;
    ModeChoice choice;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    while (!args.empty()) {
        std::string a = args.take();
        if (!optionsDone && a == "--") {
            optionsDone = true;
        } else if (!optionsDone && (a == "--cpu" || a == "--regs" || a == "--cop2")) {
            TakeModeOption(a, args, choice);
            haveCpu |= a == "--cpu";
        } else if (!optionsDone && a.size() >= 2 && a.compare(0, 2, "--") == 0) {
            throw UsageError{"unknown option '" + a + "'"};
        } else {
            size_t colon = a.find(':');
            auto address = colon == std::string::npos ? std::nullopt : ParseHex(a.substr(0, colon));
            auto word = colon == std::string::npos ? std::nullopt : ParseHex(a.substr(colon + 1));
            if (!address || !word) throw UsageError{"'" + a + "' is not ADDR:WORD in hexadecimal"};
            pairs.emplace_back(*address, *word);
        }
    }
    if (!haveCpu) throw UsageError{"--cpu is required"};
    VerbState run;
    choice.Apply(run);
    const uint32_t processor = run.mode().Language;

    LineWriter out(run.image.Show);
    bool ok = true;
    if (pairs.empty())
        ok = RunBatch(processor, out);
    else
        for (auto [address, word] : pairs)
            out.Put(address, word, processor);
    out.Commit();
    return ok ? 0 : 1;
}

} // namespace

const Verb kVerbDis = {
    "dis",
    "vorpane-cli dis --cpu CPU [--regs STYLE] [--cop2 full] [ADDR:WORD ...]\n"
    "  Disassembles each ADDR:WORD pair; with none, reads lines 'ADDR WORD' from standard input.\n"
    "  Prints one line per word: address, word and instruction text ('%08X %08X  TEXT').\n"
    "  --cpu CPU     r5900, r3000, r4300i, or a processor code (1, 2, 4, 0x101, ...)\n"
    "  --regs STYLE  517, 518, 519, 520 or dollar-lower, dollar-upper, upper, numbered (default 517)\n"
    "  --cop2 full   the whole VU0 macro set (R5900) and the GTE (R3000)\n"
    "  Numbers are hexadecimal, 0x optional. On standard input, blank lines are skipped; any other\n"
    "  line that is not two hexadecimal numbers (or holds a NUL byte) is reported on standard error\n"
    "  with its line number"
    " and skipped, the remaining lines are still decoded, and the exit status is 1.\n"
    "  Exit status: 0 success, 1 a bad input line or a failed write to standard output, 2 wrong usage.\n",
    Run};
