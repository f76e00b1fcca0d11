// pointers: chains of pointers from a fixed address to a value that moves between sessions, and the
// PCSX2 codes that follow them.
#include "cli/Live.h"
#include "cli/Verbs.h"

#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "core/live/LiveImage.h"
#include "core/live/LiveSource.h"
#include "core/search/PointerScan.h"

#include <cctype>
#include <cstdio>

namespace {

struct SessionArg {
    std::string file; // empty for the running game
    std::optional<std::string> target;
};

uint64_t Decimal(const std::string& opt, const std::string& s) {
    if (s.empty() || s.size() > 18) throw UsageError{opt + " needs a decimal count: '" + s + "'"};
    uint64_t n = 0;
    for (char c : s) {
        if (!std::isdigit(uint8_t(c))) throw UsageError{opt + " needs a decimal count: '" + s + "'"};
        n = n * 10 + uint64_t(c - '0');
    }
    return n;
}

PointerRange RangeOrUsage(const std::string& s) {
    const size_t dash = s.find('-');
    if (dash == std::string::npos) throw UsageError{"--static takes FROM-TO: '" + s + "'"};
    PointerRange r{RequireHex("--static FROM", s.substr(0, dash)),
                   RequireHex("--static TO", s.substr(dash + 1))};
    if (r.from > r.to) throw UsageError{"--static " + s + ": FROM is above TO"};
    return r;
}

// A value to write: hexadecimal, its digits giving the write's width (00000063 is 32 bits).
std::pair<uint32_t, uint32_t> ValueOrUsage(const std::string& s) {
    const uint32_t v = RequireHex("--value", s);
    size_t digits = s.size() - (s.size() > 2 && s[0] == '0' && (s[1] | 0x20) == 'x' ? 2 : 0);
    return {v, digits <= 2 ? 1u : digits <= 4 ? 2u : 4u};
}

ScanSnapshot LoadSnapshot(const std::string& path, const ModeRecord& mode) {
    ScanSnapshot snap;
    std::string first;
    try {
        RunCore("The image is empty: " + path,
                [&] { return LoadScanSnapshot(path, mode, snap) && snap.size != 0; });
    } catch (const Failure& f) {
        const std::string why = f.message.rfind("Unable to open file", 0) == 0 ? OpenProblem(path) : "";
        if (!why.empty()) throw Failure{f.message + "\n" + why};
        throw Failure{f.message.find(path) == std::string::npos ? path + ": " + f.message : f.message};
    }
    return snap;
}

// The running game's RAM, read whole (its mode then in run).
ScanSnapshot LiveSnapshot(VerbState& run, const ModeChoice& choice) {
    LoadImageOrFail(run, "", choice);
    ScanSnapshot snap;
    snap.bytes = run.image.ELFData;
    snap.size = run.image.ELFSize;
    snap.mode = run.mode();
    snap.name = CliLive().Source()->Caption();
    return snap;
}

const char* DevicesWithout(const ModeRecord& m) {
    return (m.Language & 0xFF) == CPU_R3000 ? "PS1 cheat devices (GameShark, Action Replay)"
                                            : "N64 cheat devices (GameShark, Action Replay)";
}

int Run(Args& args) {
    std::vector<SessionArg> sessions;
    ModeChoice mode;
    PointerOptions opt;
    std::optional<std::string> program, codes, value, out;
    while (!args.empty()) {
        const std::string a = args.take();
        if (a == "--target") {
            if (args.empty()) throw UsageError{"--target needs a value"};
            const std::string t = args.take();
            if (sessions.empty()) throw UsageError{"--target " + t + " goes after its SNAPSHOT or --live"};
            SessionArg& s = sessions.back();
            if (s.target)
                throw UsageError{(s.file.empty() ? std::string("--live") : s.file) + " has two --target"};
            s.target = t;
        } else if (a == "--live") {
            if (!TakeLiveOption(a, args, mode)) throw UsageError{"--live needs a value"};
            sessions.push_back({});
        } else if (TakeModeOption(a, args, mode) || TakeLiveOption(a, args, mode)) {
        } else if (a == "--depth") {
            const std::string v = args.value(a);
            const uint64_t d = Decimal(a, v);
            if (d < 1 || d > kPointerMaxDepth) throw UsageError{"--depth is 1 to 6: '" + v + "'"};
            opt.depth = uint32_t(d);
        } else if (a == "--max-offset") {
            opt.maxOffset = RequireHex(a, args.value(a));
        } else if (a == "--align") {
            const std::string v = args.value(a);
            if (v != "any" && v != "natural") throw UsageError{"--align takes any or natural"};
            opt.anyAlign = v == "any";
        } else if (a == "--static") {
            if (args.empty()) throw UsageError{"--static needs a value"};
            opt.statics.push_back(RangeOrUsage(args.take()));
        } else if (a == "--program") {
            program = args.value(a);
        } else if (a == "--limit") {
            opt.limit = Decimal(a, args.value(a));
            if (opt.limit == 0) throw UsageError{"--limit is 1 or more"};
        } else if (a == "--codes") {
            codes = args.value(a);
        } else if (a == "--value") {
            value = args.value(a);
        } else if (a == "-o") {
            out = args.value(a);
            if (out->empty()) throw UsageError{"-o needs a file name"};
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else {
            sessions.push_back({a, std::nullopt});
        }
    }
    if (sessions.empty()) throw UsageError{"no SNAPSHOT given"};
    std::vector<std::string> inputs;
    bool anyFile = false;
    for (const SessionArg& s : sessions) {
        if (!s.target)
            throw UsageError{(s.file.empty() ? std::string("--live") : s.file) + " needs --target ADDR"};
        if (!s.file.empty()) inputs.push_back(s.file), anyFile = true;
    }
    if (anyFile && !mode.haveMode) throw UsageError{"--mode is required"};
    if (!mode.live.empty()) {
        LiveTarget target;
        std::string error;
        ParseLiveTarget(mode.live, target, error);
        if (target.kind == LiveTarget::Gdb && (!mode.haveMode || mode.autoMode))
            throw UsageError{"a GDB target needs --mode (ps2-ram, ps1-ram, n64-ram-le, n64-ram-be)"};
    }
    if (program && !opt.statics.empty())
        throw UsageError{"--static and --program both say where bases may be"};
    if (codes.has_value() != value.has_value())
        throw UsageError{codes ? "--codes needs --value V" : "--value goes with --codes"};
    uint32_t format = CODES_LISTING;
    std::pair<uint32_t, uint32_t> write{0, 4};
    if (codes) {
        if (*codes == "pnach")
            format = CODES_PNACH;
        else if (*codes == "ps2")
            format = CODES_PS2;
        else if (*codes != "text")
            throw UsageError{"--codes takes pnach, ps2 or text"};
        write = ValueOrUsage(*value);
    }
    if (program) inputs.push_back(*program);
    RequireNotInput(out.value_or(""), inputs);

    // Every session's snapshot, each file read in the mode given (or its own, with --mode auto).
    std::vector<PointerSession> scan;
    for (const SessionArg& s : sessions) {
        ScanSnapshot snap;
        VerbState run;
        if (s.file.empty()) {
            ModeChoice live = mode; // PCSX2 and DuckStation give their own mode, --mode is the files'
            LiveTarget target;
            std::string error;
            ParseLiveTarget(mode.live, target, error);
            if (target.kind != LiveTarget::Gdb) live.haveMode = live.autoMode = false;
            live.Apply(run);
            snap = LiveSnapshot(run, live);
        } else {
            ModeChoice files = mode;
            files.live.clear();
            files.Apply(run, s.file);
            snap = LoadSnapshot(s.file, run.mode());
        }
        PointerSession p;
        p.name = snap.name;
        p.snapshots.push_back(std::make_shared<const ScanSnapshot>(std::move(snap)));
        p.target = RequireHex("--target", *s.target);
        scan.push_back(std::move(p));
    }
    std::string error;
    if (!CheckPointerScan(scan, opt, error)) throw UsageError{error};
    const ModeRecord& m = scan.front().snapshots.front()->mode;
    const bool ps2 = (m.Language & 0xFF) == CPU_R5900;
    if (format != CODES_LISTING && !ps2)
        throw UsageError{
            std::string(DevicesWithout(m)) +
            " have no pointer codes; --codes text writes each chain with a plain write for the last "
            "session"};
    if (program) {
        if (!ProgramStaticRanges(*program, opt.statics, error)) throw Failure{error};
    }

    auto result = ScanPointers(scan, opt, error);
    if (!result) throw Failure{error};

    const PointerSession& last = scan.back();
    const ScanSnapshot& current = *last.snapshots.back();
    const uint32_t deviceFormat = ps2 ? CODES_PS2 : (m.Language & 0xFF) == CPU_R3000 ? CODES_PS1 : CODES_N64;
    const auto size = PointerWriteSize(write.second);
    WriteExport(out.value_or(""), "PrintResults", [&](AtomicWriter& w) {
        std::string head = "// " + PointerStaticText(opt, program.has_value()) + "\r\n";
        w.Put(head.data(), head.size());
        for (const PointerChain& c : result->chains) {
            if (!codes) {
                const std::string line = PointerResultLine(c, scan) + "\r\n";
                w.Put(line.data(), line.size());
            } else if (format != CODES_LISTING) {
                PutPointerCheat(w, format, c, write.first, *size);
            } else {
                ScanValue v;
                v.bits = write.first;
                const ScanType t = write.second == 1   ? ScanType::U8
                                   : write.second == 2 ? ScanType::U16
                                                       : ScanType::U32;
                PutPointerPlainWrite(w, deviceFormat, c, current, v, t, write.second);
            }
        }
    });

    if (scan.size() == 1) std::fprintf(stderr, "%s\n", kPointerOneSession);
    if (codes && !ps2)
        std::fprintf(stderr, "%s have no pointer codes: each chain's write is for %s, the last session\n",
                     DevicesWithout(m), current.name.c_str());
    std::string count = std::to_string(result->found) + (result->found == 1 ? " chain" : " chains");
    if (result->chains.size() < result->found)
        count += ", the first " + std::to_string(result->chains.size()) + " listed";
    const std::string levels = std::to_string(result->levels) + (result->levels == 1 ? " level" : " levels");
    if (result->stop == PointerScanResult::Stop::Limit)
        count += "; the walk stopped after " + levels +
                 ": the listed chains fill --limit and longer ones rank after them";
    else if (result->stop == PointerScanResult::Stop::Budget)
        count += "; the walk stopped after " + levels +
                 ": too many partial chains hold in every session (add a session, or lower --depth or "
                 "--max-offset)";
    std::fprintf(stderr, "%s\n", count.c_str());
    return 0;
}

} // namespace

const Verb kVerbPointers = {
    "pointers",
    "vorpane-cli pointers --mode MODE SNAPSHOT --target ADDR [SNAPSHOT --target ADDR]...\n"
    "             [--live pine[:SLOT] | duckstation[:PID] | gdb:HOST:PORT --target ADDR] [--depth N]\n"
    "             [--max-offset HEX] [--align any] [--static FROM-TO]... [--program ELF] [--limit N]\n"
    "             [--codes pnach|ps2|text --value V] [-o OUT]\n"
    "  Pointer chains [[[BASE]+O1]+O2]... that reach the value in every session: each SNAPSHOT (a RAM\n"
    "  dump or a save state read in MODE, each by its own signature with --mode auto) or the running\n"
    "  game, with the address the value has there. Two sessions or more keep only the chains that\n"
    "  survive; one lists every chain that reaches it. Pointers are read as the processor follows\n"
    "  them: PS2 from 00000000 (and its uncached mirrors), PS1 and N64 through KSEG0 and KSEG1.\n"
    "  --depth: levels, 1 to 6 (default 4); --max-offset: the largest offset at each level (default\n"
    "  1000); offsets are multiples of 4 unless --align any. Bases lie in the --static ranges\n"
    "  (repeatable), else in the sections --program ELF loads, else anywhere; the first line says\n"
    "  which. Results, shortest first, then the smallest offsets, then the lowest base, at most\n"
    "  --limit (default 10000): 'DEPTH BASE +O1 +O2 ...' then per session ' | ' and the addresses the\n"
    "  chain passes through. The count goes to standard error. --codes pnach or ps2 writes each chain\n"
    "  as a PCSX2 pointer code (type 6) writing V (PS2 modes); --codes text writes it as text with a\n"
    "  plain write at the address it reaches in the last session, in the console's own codes (the PS1\n"
    "  and N64 devices have no pointer codes). V is hexadecimal; its digits give the write's size:\n"
    "  up to 2 an 8-bit write, 3 or 4 a 16-bit one, more a 32-bit one (0063 writes 16 bits).\n",
    Run};
