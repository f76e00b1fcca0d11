// scan: the cheat search over snapshot files, its state kept in a search file between commands.
#include "cli/Live.h"
#include "cli/Verbs.h"

#include "core/search/CheatScan.h"
#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/live/LiveImage.h"
#include "core/codes/Pnach.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"

#include <cctype>
#include <cstdio>

namespace {

uint64_t ParseLimit(const std::string& s) {
    if (s.empty() || s.size() > 18) throw UsageError{"--limit needs a decimal count: '" + s + "'"};
    uint64_t n = 0;
    for (char c : s) {
        if (!std::isdigit(uint8_t(c))) throw UsageError{"--limit needs a decimal count: '" + s + "'"};
        n = n * 10 + uint64_t(c - '0');
    }
    return n;
}

// The options a step takes, as given.
struct StepOptions {
    std::optional<std::string> cmp, value, value2, tolerance;
    bool Take(const std::string& opt, Args& rest) {
        std::optional<std::string>* slot = opt == "--cmp"         ? &cmp
                                           : opt == "--value"     ? &value
                                           : opt == "--value2"    ? &value2
                                           : opt == "--tolerance" ? &tolerance
                                                                  : nullptr;
        if (!slot) return false;
        if (*slot) throw UsageError{opt + " given twice"};
        *slot = rest.value(opt);
        return true;
    }
};

ScanValue ValueOrUsage(ScanType t, const std::string& opt, const std::string& text) {
    std::string error;
    auto v = ParseScanValue(t, text, error);
    if (!v) throw UsageError{opt + ": " + error};
    return *v;
}

ScanQuery MakeQuery(ScanType t, ScanCmp c, const StepOptions& o) {
    ScanQuery q;
    q.cmp = c;
    const bool two = c == ScanCmp::Between;
    if (CmpNeedsValue(c) && !o.value)
        throw UsageError{std::string("--cmp ") + ScanCmpName(c) + " needs --value"};
    if (!CmpNeedsValue(c) && o.value)
        throw UsageError{std::string("--cmp ") + ScanCmpName(c) + " takes no --value"};
    if (two != o.value2.has_value())
        throw UsageError{two ? "--cmp between needs --value and --value2"
                             : "--value2 goes with --cmp between"};
    if (o.value) {
        q.a = ValueOrUsage(t, "--value", *o.value);
        q.text = *o.value;
    }
    if (o.value2) {
        q.b = ValueOrUsage(t, "--value2", *o.value2);
        if (q.a.number > q.b.number) std::swap(q.a, q.b);
        q.text += " " + *o.value2;
    }
    if (o.tolerance) {
        if (t != ScanType::F32) throw UsageError{"--tolerance goes with --type f32"};
        std::string error;
        auto tol = ParseScanValue(ScanType::F32, *o.tolerance, error);
        if (!tol || !(tol->number >= 0)) throw UsageError{"--tolerance needs a number of 0 or more"};
        q.tolerance = tol->number;
        q.text += " ~" + *o.tolerance;
    }
    return q;
}

ScanCmp CmpOrUsage(const std::string& s) {
    auto c = ParseScanCmp(s);
    if (!c || *c == ScanCmp::Unknown) throw UsageError{"unknown comparison '" + s + "'"};
    return *c;
}

void ReportCount(const CheatSearch& s) {
    uint64_t n = s.count();
    std::fprintf(stderr, n == 1 ? "%llu candidate\n" : "%llu candidates\n", (unsigned long long)n);
}

CheatSearch LoadSearch(const std::string& path) {
    CheatSearch s;
    std::string error;
    if (!s.Load(path, error)) throw Failure{error};
    return s;
}

void SaveSearch(const CheatSearch& s, const std::string& path) {
    std::string error;
    if (!s.Save(path, error)) throw Failure{error};
}

void AppendStep(const CheatSearch& s, const std::string& path) {
    std::string error;
    if (!s.Append(path, error)) throw Failure{error};
}

ScanSnapshot LoadSnapshot(const std::string& path, const ModeRecord& mode) {
    ScanSnapshot snap;
    RunCore("The image is empty: " + path,
            [&] { return LoadScanSnapshot(path, mode, snap) && snap.size != 0; });
    return snap;
}

// The running game's RAM, read whole, as a snapshot (its mode is then in force).
ScanSnapshot LiveSnapshot(VerbState& run, const ModeChoice& choice) {
    LoadImageOrFail(run, "", choice);
    const ImageState& img = run.image;
    ScanSnapshot snap;
    snap.bytes = img.ELFData;
    snap.size = img.ELFSize;
    snap.mode = run.mode();
    snap.name = CliLive().Source()->Caption();
    return snap;
}

// The positional arguments of the verbs after start: files, in order.
std::vector<std::string> TakeFiles(Args& args, const std::function<bool(const std::string&, Args&)>& extra) {
    std::vector<std::string> files;
    while (!args.empty()) {
        std::string a = args.take();
        if (extra(a, args)) continue;
        if (a.size() > 1 && a[0] == '-') throw UsageError{"unknown option '" + a + "'"};
        files.push_back(a);
    }
    return files;
}

int Start(Args& args) {
    std::optional<ScanType> type;
    StepOptions o;
    std::optional<std::string> from, to;
    bool unknown = false, anyAlign = false;
    ImageArgs a = ParseImageArgs(args, [&](const std::string& opt, Args& rest) {
        if (o.Take(opt, rest)) return true;
        if (opt == "--type") {
            if (type) throw UsageError{"--type given twice"};
            std::string v = rest.value(opt);
            type = ParseScanType(v);
            if (!type) throw UsageError{"unknown value type '" + v + "'"};
        } else if (opt == "--unknown") {
            unknown = true;
        } else if (opt == "--from" || opt == "--to") {
            std::optional<std::string>& slot = opt == "--from" ? from : to;
            if (slot) throw UsageError{opt + " given twice"};
            slot = rest.value(opt);
        } else if (opt == "--align") {
            std::string v = rest.value(opt);
            if (v != "any" && v != "natural") throw UsageError{"--align takes any or natural"};
            anyAlign = v == "any";
        } else {
            return false;
        }
        return true;
    });
    if (!type) throw UsageError{"--type is required"};
    if (a.toStdout()) throw UsageError{"-o SEARCH is required"};
    if (unknown && (o.value || o.cmp)) throw UsageError{"--unknown takes neither --value nor --cmp"};
    if (!unknown && !o.value) throw UsageError{"--value or --unknown is required"};
    ScanCmp cmp = unknown ? ScanCmp::Unknown : o.cmp ? CmpOrUsage(*o.cmp) : ScanCmp::Eq;
    if (!CmpFits(*type, cmp, true))
        throw UsageError{std::string("--cmp ") + ScanCmpName(cmp) + " is no first scan for " +
                         ScanTypeName(*type)};
    ScanQuery q = MakeQuery(*type, cmp, o);
    // A game is read first: its mode places the range.
    ScanSnapshot snap = a.mode.live.empty() ? ScanSnapshot{} : LiveSnapshot(a.run, a.mode);
    uint32_t lo = from ? AddressToPosition(a.run, RequireHex("--from", *from)) : 0;
    uint32_t hi = to ? AddressToPosition(a.run, RequireHex("--to", *to)) : 0xFFFFFFFF;
    if (a.mode.live.empty()) snap = LoadSnapshot(a.image, a.run.mode());
    std::string error;
    auto s = CheatSearch::Start(snap, *type, anyAlign, lo, hi, q, error);
    if (!s) throw Failure{error};
    SaveSearch(*s, a.out);
    ReportCount(*s);
    return 0;
}

int Next(Args& args) {
    StepOptions o;
    ModeChoice live;
    std::vector<std::string> files = TakeFiles(args, [&](const std::string& opt, Args& rest) {
        return o.Take(opt, rest) || TakeLiveOption(opt, rest, live);
    });
    if (!live.live.empty() && files.size() != 1) throw UsageError{"--live stands in place of SNAPSHOT"};
    if (live.live.empty() && files.size() != 2) throw UsageError{"SEARCH and SNAPSHOT are both needed"};
    if (!o.cmp) throw UsageError{"--cmp is required"};
    ScanCmp cmp = CmpOrUsage(*o.cmp);
    CheatSearch s = LoadSearch(files[0]);
    if (!CmpFits(s.type(), cmp, false))
        throw UsageError{std::string("--cmp ") + ScanCmpName(cmp) + " does not apply to " +
                         ScanTypeName(s.type())};
    ScanQuery q = MakeQuery(s.type(), cmp, o);
    if (s.type() == ScanType::Bytes && CmpNeedsValue(cmp) && q.a.bytes.size() != s.width())
        throw UsageError{"--value: the pattern is " + std::to_string(q.a.bytes.size()) +
                         " bytes; this search's is " + std::to_string(s.width())};
    ScanSnapshot snap;
    if (live.live.empty()) {
        snap = LoadSnapshot(files[1], s.mode());
    } else {
        VerbState run;
        run.mode() = s.mode(); // a GDB target is read in the search's mode
        snap = LiveSnapshot(run, live);
    }
    std::string error;
    auto step = s.ComputeNext(snap, q, error);
    if (!step) throw Failure{(live.live.empty() ? files[1] : live.live) + ": " + error};
    s.Push(std::move(*step));
    AppendStep(s, files[0]);
    ReportCount(s);
    return 0;
}

int Undo(Args& args) {
    std::vector<std::string> files = TakeFiles(args, [](const std::string&, Args&) { return false; });
    if (files.size() != 1) throw UsageError{"one SEARCH is needed"};
    CheatSearch s = LoadSearch(files[0]);
    if (!s.Undo()) throw Failure{files[0] + ": the first scan cannot be undone"};
    SaveSearch(s, files[0]);
    ReportCount(s);
    return 0;
}

int List(Args& args) {
    std::optional<uint64_t> limit;
    std::string out;
    std::vector<std::string> files = TakeFiles(args, [&](const std::string& opt, Args& rest) {
        if (opt == "--limit")
            limit = ParseLimit(rest.value(opt));
        else if (opt == "-o")
            out = rest.value(opt);
        else
            return false;
        return true;
    });
    if (files.size() != 1) throw UsageError{"one SEARCH is needed"};
    RequireNotInput(out, files);
    CheatSearch s = LoadSearch(files[0]);
    const uint64_t n = std::min(s.count(), limit.value_or(s.count()));
    WriteExport(out, "PrintResults", [&](AtomicWriter& w) {
        for (uint64_t i = 0; i < n; ++i) {
            ScanRow r = s.Row(i);
            char a[9];
            std::snprintf(a, sizeof a, "%08X", r.address);
            std::string line = std::string(a) + " " + s.Value(r.first) + " " + s.Value(r.previous) + " " +
                               s.Value(r.current) + "\r\n";
            w.Put(line.data(), line.size());
        }
    });
    return 0;
}

int Codes(Args& args) {
    std::optional<uint64_t> limit;
    std::optional<std::string> value, format;
    std::string out;
    std::vector<std::string> files = TakeFiles(args, [&](const std::string& opt, Args& rest) {
        if (opt == "--limit")
            limit = ParseLimit(rest.value(opt));
        else if (opt == "--value")
            value = rest.value(opt);
        else if (opt == "--codes")
            format = rest.value(opt);
        else if (opt == "-o")
            out = rest.value(opt);
        else
            return false;
        return true;
    });
    if (files.size() != 1) throw UsageError{"one SEARCH is needed"};
    if (!value) throw UsageError{"--value is required"};
    if (!format) throw UsageError{"--codes is required"};
    uint32_t codes = ParseCodeFormat(*format);
    if (codes == CODES_LISTING) throw UsageError{"--codes takes ps2, ps1, n64 or pnach"};
    RequireNotInput(out, files);
    CheatSearch s = LoadSearch(files[0]);
    RequireCodeFormatFits(s.mode(), codes);
    if (std::string why = ScanCodesProblem(s.mode()); !why.empty()) throw Failure{files[0] + ": " + why};
    ScanValue v = ValueOrUsage(s.type(), "--value", *value);
    if (s.type() == ScanType::Bytes) {
        for (uint8_t m : v.mask)
            if (m != 0xFF) throw UsageError{"--value: a value to write has no ?? bytes"};
        if (v.bytes.size() != s.width())
            throw UsageError{"--value: " + std::to_string(v.bytes.size()) +
                             " bytes; this search's values are " + std::to_string(s.width())};
    }
    const uint64_t n = std::min(s.count(), limit.value_or(s.count()));
    WriteExport(out, "PrintDisFile", [&](AtomicWriter& w) {
        if (codes == CODES_PNACH) {
            uint32_t writes = 0;
            for (uint64_t i = 0; i < n; ++i)
                writes += ScanCodeWrites(s.Row(i).address, s.type(), s.width());
            // Named for the game's first snapshot, as a step's label starts.
            const std::string& label = s.steps().front().label;
            PutPnachHeader(w, PnachImageName(label.substr(0, label.rfind(": "))), writes, nullptr);
        }
        for (uint64_t i = 0; i < n; ++i)
            PutScanCodeLines(w, codes, s.Row(i).address, v, s.type(), s.width(), s.bigEndian());
    });
    return 0;
}

int Run(Args& args) {
    if (args.empty()) throw UsageError{"scan needs start, next, undo, list or codes"};
    std::string what = args.take();
    if (what == "start") return Start(args);
    if (what == "next") return Next(args);
    if (what == "undo") return Undo(args);
    if (what == "list") return List(args);
    if (what == "codes") return Codes(args);
    throw UsageError{"unknown scan step '" + what + "' (start, next, undo, list or codes)"};
}

} // namespace

const Verb kVerbScan = {
    "scan",
    "vorpane-cli scan start|next|undo|list|codes ...\n"
    "  scan start --mode MODE [overrides] --type TYPE (--value V | --unknown) [--cmp CMP] [--tolerance X]\n"
    "             [--from ADDR --to ADDR] [--align any] SNAPSHOT -o SEARCH\n"
    "  scan next SEARCH SNAPSHOT --cmp CMP [--value V] [--value2 V] [--tolerance X]\n"
    "  (--live pine[:SLOT] | duckstation[:PID] | gdb:HOST:PORT in place of SNAPSHOT: the running\n"
    "  game's RAM; a gdb target needs --mode on start and is read in the search's mode after)\n"
    "  scan undo SEARCH\n"
    "  scan list SEARCH [--limit N] [-o OUT]\n"
    "  scan codes SEARCH --value V --codes ps2|ps1|n64|pnach [--limit N] [-o OUT]\n"
    "  The cheat search: each step keeps the candidate addresses whose value compares as asked, and\n"
    "  reports their count on standard error. TYPE: u8 u16 u32 s8 s16 s32 f32 bytes (hex bytes with\n"
    "  ?? wildcards: \"27 BD FF ?? AF BF 00 ??\"). CMP: eq (the first scan's default) ne gt lt\n"
    "  between (--value A --value2 B, inclusive), and in later steps changed unchanged increased\n"
    "  decreased increased-by decreased-by (--value N) eq-first (the value in the first snapshot).\n"
    "  Values are decimal (-1, 100.5), hexadecimal with 0x; f32 compares within --tolerance.\n"
    "  Every snapshot is read in the search's mode and has the first one's size. The range --from\n"
    "  --to (inclusive) holds the addresses a value may start at; --align any lets values start at\n"
    "  any byte. list writes ADDRESS FIRST PREVIOUS CURRENT (CR LF); codes writes a write of V to\n"
    "  each result by the type's width (pnach: PS2 processor modes only).\n",
    Run};
