// The Cheat Search window's snapshots, steps and results, without a toolkit.
#include "app/Process.h"
#include "app/CheatWindow.h"

#include "app/EditorPrefs.h"
#include "app/Host.h"
#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/codes/Pnach.h"
#include "core/image/Prefs.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
constexpr const char* kPlacementKey = "cheat_window";

std::string Count(uint64_t n) {
    return std::to_string(n) + (n == 1 ? " candidate" : " candidates");
}

bool ReadAddress(const std::string& text, uint32_t& v) {
    std::string t = text;
    if (t.size() > 2 && t[0] == '0' && (t[1] | 0x20) == 'x') t = t.substr(2);
    if (t.empty() || t.size() > 8) return false;
    v = 0;
    for (char c : t) {
        int d = c >= '0' && c <= '9'                     ? c - '0'
                : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                         : -1;
        if (d < 0) return false;
        v = v << 4 | uint32_t(d);
    }
    return true;
}
} // namespace

namespace {
constexpr ScanCmp kFirstCmps[] = {ScanCmp::Eq, ScanCmp::Ne, ScanCmp::Gt, ScanCmp::Lt, ScanCmp::Between, ScanCmp::Unknown};
constexpr ScanCmp kNumberCmps[] = {
    ScanCmp::Eq,        ScanCmp::Ne,          ScanCmp::Gt,          ScanCmp::Lt,
    ScanCmp::Between,   ScanCmp::Changed,     ScanCmp::Unchanged,   ScanCmp::Increased,
    ScanCmp::Decreased, ScanCmp::IncreasedBy, ScanCmp::DecreasedBy, ScanCmp::EqFirst};
constexpr ScanCmp kByteCmps[] = {ScanCmp::Eq, ScanCmp::Ne, ScanCmp::Changed, ScanCmp::Unchanged, ScanCmp::EqFirst};
} // namespace

std::span<const ScanCmp> CheatFirstCmps() {
    return kFirstCmps;
}

std::span<const ScanCmp> CheatNextCmps(ScanType t) {
    if (t == ScanType::Bytes) return kByteCmps;
    return kNumberCmps;
}

std::string CheatTypeText(ScanType t) {
    switch (t) {
    case ScanType::U8:
        return "8-bit unsigned";
    case ScanType::U16:
        return "16-bit unsigned";
    case ScanType::U32:
        return "32-bit unsigned";
    case ScanType::S8:
        return "8-bit signed";
    case ScanType::S16:
        return "16-bit signed";
    case ScanType::S32:
        return "32-bit signed";
    case ScanType::F32:
        return "32-bit float";
    case ScanType::Bytes:
        return "Byte pattern";
    }
    return {};
}

std::string CheatCmpText(ScanCmp c) {
    switch (c) {
    case ScanCmp::Eq:
        return "Equal to";
    case ScanCmp::Ne:
        return "Not equal to";
    case ScanCmp::Gt:
        return "Greater than";
    case ScanCmp::Lt:
        return "Less than";
    case ScanCmp::Between:
        return "Between";
    case ScanCmp::Unknown:
        return "Unknown initial value";
    case ScanCmp::Changed:
        return "Changed";
    case ScanCmp::Unchanged:
        return "Unchanged";
    case ScanCmp::Increased:
        return "Increased";
    case ScanCmp::Decreased:
        return "Decreased";
    case ScanCmp::IncreasedBy:
        return "Increased by";
    case ScanCmp::DecreasedBy:
        return "Decreased by";
    case ScanCmp::EqFirst:
        return "Same as first scan";
    }
    return {};
}

void AddCheatSnapshot(CheatWindowState& s, std::shared_ptr<const ScanSnapshot> snap) {
    s.snapshots.push_back(std::move(snap));
    s.snapshot = int(s.snapshots.size()) - 1;
}

bool AddOpenImageSnapshot(CheatWindowState& s, const ImageState& img, std::string& error) {
    if (img.ELFSize == 0) {
        error = "No image is open.";
        return false;
    }
    auto snap = std::make_shared<ScanSnapshot>();
    snap->bytes.assign(img.ELFData.begin(), img.ELFData.begin() + img.ByteEnd());
    snap->size = img.ByteEnd();
    snap->mode = img.mode();
    size_t n = 1;
    for (const auto& o : s.snapshots)
        if (o->name.rfind("(open image", 0) == 0) ++n;
    snap->name = n == 1 ? "(open image)" : "(open image " + std::to_string(n) + ")";
    AddCheatSnapshot(s, std::move(snap));
    return true;
}

bool AddFileSnapshot(CheatWindowState& s, const std::string& path, const ModeRecord& windowMode) {
    auto snap = std::make_shared<ScanSnapshot>();
    if (!LoadScanSnapshot(path, s.search.started() ? s.search.mode() : windowMode, *snap)) return false;
    AddCheatSnapshot(s, std::move(snap));
    return true;
}

std::string SnapshotText(const ScanSnapshot& snap) {
    return snap.name + " (" + std::to_string(snap.size) + " bytes)";
}

std::optional<CheatScanRequest> PrepareCheatScan(const CheatWindowState& s, bool first, std::string& error) {
    CheatScanRequest r;
    r.first = first;
    if (!first && !s.search.started()) {
        error = "Run a first scan before a next scan.";
        return std::nullopt;
    }
    if (s.snapshot < 0 || size_t(s.snapshot) >= s.snapshots.size()) {
        error = "Add a snapshot first.";
        return std::nullopt;
    }
    r.snapshot = s.snapshots[size_t(s.snapshot)];
    r.type = first ? s.type : s.search.type();
    r.anyAlign = s.anyAlign;
    ScanQuery& q = r.query;
    q.cmp = first ? s.firstCmp : s.nextCmp;
    if (!CmpFits(r.type, q.cmp, first)) {
        error = CheatCmpText(q.cmp) + " does not apply to " + CheatTypeText(r.type) + ".";
        return std::nullopt;
    }
    if (CmpNeedsValue(q.cmp)) {
        auto a = ParseScanValue(r.type, s.value, error);
        if (!a) return std::nullopt;
        q.a = *a;
        q.text = s.value;
    }
    if (q.cmp == ScanCmp::Between) {
        auto b = ParseScanValue(r.type, s.value2, error);
        if (!b) return std::nullopt;
        q.b = *b;
        if (q.a.number > q.b.number) std::swap(q.a, q.b);
        q.text += " " + s.value2;
    }
    if (r.type == ScanType::F32 && !s.tolerance.empty()) {
        auto t = ParseScanValue(ScanType::F32, s.tolerance, error);
        if (!t || !(t->number >= 0)) {
            error = "The tolerance is a number of 0 or more.";
            return std::nullopt;
        }
        q.tolerance = t->number;
    }
    if (first &&
        ((!s.from.empty() && !ReadAddress(s.from, r.from)) || (!s.to.empty() && !ReadAddress(s.to, r.to)))) {
        error = "An address of the range is no hexadecimal number.";
        return std::nullopt;
    }
    if (first) {
        const ModeRecord& m = r.snapshot->mode;
        if (!s.from.empty()) r.from = ScanOffsetOf(m, r.from);
        if (!s.to.empty()) r.to = ScanOffsetOf(m, r.to);
    }
    return r;
}

CheatScanOutcome RunCheatScan(const CheatSearch& current, const CheatScanRequest& r, ScanProgress* progress) {
    CheatScanOutcome o;
    if (r.first)
        o.started =
            CheatSearch::Start(*r.snapshot, r.type, r.anyAlign, r.from, r.to, r.query, o.error, progress);
    else
        o.step = current.ComputeNext(*r.snapshot, r.query, o.error, progress);
    return o;
}

bool ApplyCheatScan(CheatWindowState& s, CheatScanOutcome&& o, int snapshot) {
    if (o.started) {
        s.search = std::move(*o.started);
        s.stepSnapshots = {snapshot};
    } else if (o.step) {
        s.search.Push(std::move(*o.step));
        s.stepSnapshots.push_back(snapshot);
    } else {
        return false;
    }
    // Snapshots are taken one after another as the game plays: the next step reads the next one.
    if (snapshot >= 0 && size_t(snapshot) + 1 < s.snapshots.size()) s.snapshot = snapshot + 1;
    return true;
}

std::string CheatCountText(const CheatWindowState& s) {
    return s.search.started() ? Count(s.search.count()) : std::string();
}

std::vector<std::string> CheatStepTexts(const CheatWindowState& s) {
    std::vector<std::string> r;
    for (const ScanStep& st : s.search.steps())
        r.push_back(st.label + ": " + Count(st.set.count()));
    return r;
}

uint64_t CheatRowCount(const CheatWindowState& s) {
    return s.search.count();
}

std::string CheatCell(const CheatWindowState& s, const ImageState* img, uint64_t row, int column) {
    if (row >= s.search.count()) return {};
    ScanRow r = s.search.Row(row);
    switch (column) {
    case 0: {
        char a[9];
        std::snprintf(a, sizeof a, "%08X", r.address);
        std::string t = a;
        if (img)
            if (const Symbol* sym = img->Symbols.At(r.address)) t += " " + std::string(sym->name);
        return t;
    }
    case 1:
        return s.search.Value(r.first);
    case 2:
        return s.search.Value(r.previous);
    case 3:
        return s.search.Value(r.current);
    default:
        return {};
    }
}

std::optional<uint32_t> CheatResultPosition(const CheatWindowState& s, const ImageState& img, uint64_t row) {
    if (row >= s.search.count() || img.ELFSize == 0) return std::nullopt;
    ModeRecord a = img.mode(), b = s.search.mode();
    a.ByteOrder = b.ByteOrder;
    if (!(a == b) || img.mode().FileType == FT_ELF) return std::nullopt;
    uint32_t offset = s.search.Row(row).offset & ~3u; // the row holding the value's first byte
    if (offset >= img.ELFSize) return std::nullopt;
    return offset;
}

uint32_t CheatDefaultCodeFormat(const ModeRecord& m) {
    switch (m.Language & 0xFF) {
    case CPU_R3000:
        return CODES_PS1;
    case CPU_R4300:
        return CODES_N64;
    default:
        return CODES_PNACH;
    }
}

std::span<const CheatCodeFormat> CheatCodeFormats() {
    static constexpr CheatCodeFormat kFormats[] = {
        {CODES_PS2, "PS2"}, {CODES_PNACH, "PCSX2 pnach"}, {CODES_PS1, "PS1"}, {CODES_N64, "N64"}};
    return kFormats;
}

std::optional<std::string> CheatCodes(const CheatWindowState& s, const std::vector<uint64_t>& rows,
                                      uint32_t CodeFormat, const std::string& valueText, bool header,
                                      const std::string& imageName, std::string& error) {
    const CheatSearch& cs = s.search;
    if (rows.empty()) {
        error = "Select a result first.";
        return std::nullopt;
    }
    auto v = ParseScanValue(cs.type(), valueText, error);
    if (!v) return std::nullopt;
    if (cs.type() == ScanType::Bytes) {
        bool wild = false;
        for (uint8_t m : v->mask)
            wild |= m != 0xFF;
        if (wild || v->bytes.size() != cs.width()) {
            error = "The value to write is " + std::to_string(cs.width()) + " bytes without ??.";
            return std::nullopt;
        }
    }
    if (CodeFormat == CODES_PNACH && (cs.mode().Language & 0xFF) != CPU_R5900) {
        error = "PCSX2 pnach codes are for PS2 modes.";
        return std::nullopt;
    }
    if (error = ScanCodesProblem(cs.mode()); !error.empty()) return std::nullopt;
    std::vector<char> text;
    AtomicWriter w;
    w.AttachMemory(&text);
    if (header && CodeFormat == CODES_PNACH) {
        uint32_t writes = 0;
        for (uint64_t r : rows)
            writes += ScanCodeWrites(cs.Row(r).address, cs.type(), cs.width());
        PutPnachHeader(w, PnachImageName(imageName), writes, nullptr);
    }
    for (uint64_t r : rows)
        if (r < cs.count())
            PutScanCodeLines(w, CodeFormat, cs.Row(r).address, *v, cs.type(), cs.width(), cs.bigEndian());
    w.Flush();
    return std::string(text.begin(), text.end());
}

bool AppendCheatCodes(const CheatWindowState& s, const std::vector<uint64_t>& rows, uint32_t CodeFormat,
                      const std::string& valueText, const std::string& path, std::string& error) {
    std::string old;
    bool exists = false;
    if (std::ifstream in{path, std::ios::binary}) {
        std::ostringstream ss;
        ss << in.rdbuf();
        old = ss.str();
        exists = true;
    }
    auto lines = CheatCodes(s, rows, CodeFormat, valueText, !exists || old.empty(), path, error);
    if (!lines) return false;
    if (!old.empty() && old.back() != '\n') old += "\r\n";
    AtomicWriter w;
    if (!w.Create(path)) {
        error = "Unable to open file (" + path + ").";
        return false;
    }
    w.Put(old.data(), old.size());
    w.Put(lines->data(), lines->size());
    if (!w.Commit()) {
        error = "Unable to write file (" + path + ").";
        return false;
    }
    return true;
}

StartPlacement CheatStartPlacement(const std::vector<WinRect>& screens, int builtinW, int builtinH,
                                   int frameTop, const WinRect* mainWindow) {
    return PrefsStartPlacement(kPlacementKey, screens, builtinW, builtinH, frameTop, mainWindow);
}

void StoreCheatPlacement(uint32_t sizeType, const WinRect& normal) {
    StorePrefsPlacement(kPlacementKey, sizeType, normal);
}

// ---- the window ------------------------------------------------------------------------------

namespace {
// Code lines of CheatCodes' text, its header lines not counted.
size_t CodeLines(const std::string& text) {
    size_t n = 0;
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        std::string_view line(text.data() + at, (nl == std::string::npos ? text.size() : nl) - at);
        if (!line.empty() && line[0] != '/' && line[0] != '[' && line[0] != '\r' &&
            line.rfind("gametitle=", 0) != 0)
            ++n;
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return n;
}

std::string CodesDone(size_t lines, size_t rows, uint32_t format) {
    std::string name;
    for (const CheatCodeFormat& f : CheatCodeFormats())
        if (f.format == format) name = f.name;
    return std::to_string(lines) + (lines == 1 ? " code line (" : " code lines (") + name + ") for " +
           std::to_string(rows) + (rows == 1 ? " result" : " results");
}

std::string FileName(const std::string& path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
} // namespace

CheatWindow::CheatWindow(Host& host, const CheatLinks& links) : host_(host), links_(links) {}

CheatWindow::~CheatWindow() {
    Cancel();
    Join();
}

void CheatWindow::SetView(std::function<void()> changed, std::function<void()> stepEnded) {
    changed_ = std::move(changed);
    std::lock_guard<std::mutex> lock(mutex_); // the step's thread reads it as it ends
    stepEnded_ = std::move(stepEnded);
}

void CheatWindow::Changed() {
    if (changed_) changed_();
}

void CheatWindow::Error(const std::string& text) {
    host_.Message(text, "Cheat Search");
}

void CheatWindow::AddOpenImage() {
    std::string why;
    if (!links_.image || !AddOpenImageSnapshot(state_, *links_.image, why))
        return Error(why.empty() ? "No image is open." : why);
    Changed();
}

void CheatWindow::AddFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    if (!links_.image) return Error("No image is open.");
    const ModeRecord mode = links_.image->mode(); // the window's own, whichever editor acted last
    for (const std::string& p : paths)
        AddFileSnapshot(state_, p, mode); // a failure shows its own message
    Changed();
}

void CheatWindow::PickSnapshot(int index) {
    if (index >= 0 && size_t(index) < state_.snapshots.size()) state_.snapshot = index;
}

bool CheatWindow::RunStep(bool first) {
    if (state_.running) return false;
    std::string why;
    auto request = PrepareCheatScan(state_, first, why);
    if (!request) {
        Error(why);
        return false;
    }
    if (!first && !state_.stepSnapshots.empty() && state_.stepSnapshots.back() == state_.snapshot &&
        !host_.AskYesNo(request->snapshot->name + ": this is the snapshot the last step used. Scan it again?",
                        "Cheat Search"))
        return false;
    note_.clear();
    state_.running = true;
    running_ = state_.snapshot;
    progress_ = std::make_unique<ScanProgress>();
    outcome_ = {};
    done_ = false;
    // The search is not changed while the step runs aside (undo and new search wait for it), so the
    // step reads it without a lock; Finish puts the result in place on the window's thread.
    worker_ = std::thread([this, r = std::move(*request), progress = progress_.get()] {
        CheatScanOutcome o = RunCheatScan(state_.search, r, progress);
        std::function<void()> ended;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            outcome_ = std::move(o);
            done_ = true;
            ended = stepEnded_;
        }
        ended_.notify_all();
        if (ended) ended();
    });
    Changed();
    return true;
}

void CheatWindow::RunDefaultStep() {
    RunStep(!state_.search.started());
}

uint32_t CheatWindow::Progress() const {
    return progress_ ? progress_->permille.load() : 0;
}

void CheatWindow::Cancel() {
    if (progress_) progress_->cancel = true;
}

void CheatWindow::Join() {
    if (worker_.joinable()) worker_.join();
}

bool CheatWindow::Finish() {
    if (!state_.running) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!done_) return false;
    }
    Join();
    state_.running = false;
    progress_.reset();
    const std::string why = outcome_.error;
    const bool ok = ApplyCheatScan(state_, std::move(outcome_), running_);
    Changed();
    if (!ok && !why.empty()) Error(why); // a cancelled step leaves the last one as it was
    return true;
}

void CheatWindow::Wait() {
    if (!state_.running) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ended_.wait(lock, [this] { return done_; });
    }
    Finish();
}

void CheatWindow::UndoStep() {
    if (state_.running || !state_.search.Undo()) return;
    // The step taken back is to be taken again, maybe otherwise: its snapshot is read next.
    if (state_.stepSnapshots.size() > 1) {
        const int undone = state_.stepSnapshots.back();
        state_.stepSnapshots.pop_back();
        if (undone >= 0) state_.snapshot = undone;
    }
    Changed();
}

void CheatWindow::NewSearch() {
    if (state_.running) return;
    state_.search.Clear();
    state_.stepSnapshots.clear();
    Changed();
}

bool CheatWindow::GoTo(uint64_t row) {
    if (!links_.image) return false;
    auto p = CheatResultPosition(state_, *links_.image, row);
    if (!p) {
        Error("The open image does not hold this address in the search's mode.");
        return false;
    }
    if (links_.jumpTo) links_.jumpTo(*p);
    return true;
}

void CheatWindow::FindReferences(uint64_t row) {
    if (row >= state_.search.count() || !links_.references) return;
    links_.references(state_.search.Row(row).address);
}

void CheatWindow::CopyCodes(const std::vector<uint64_t>& rows, uint32_t format, const std::string& valueText) {
    std::string why;
    const std::string name = links_.image ? links_.image->eFileName : std::string();
    auto text = CheatCodes(state_, rows, format, valueText, true, name, why);
    if (!text) return Error(why);
    host_.SetClipboardText(*text);
    note_ = CodesDone(CodeLines(*text), rows.size(), format) + " copied";
    Changed();
}

void CheatWindow::ToCheats(const std::vector<uint64_t>& rows, const std::string& valueText) {
    std::string why;
    if (!links_.toCheats) return;
    if (!links_.toCheats(state_, rows, valueText, why)) return Error(why);
    note_ = "A new cheat in the Cheats window";
    Changed();
}

void CheatWindow::AppendCodes(const std::vector<uint64_t>& rows, uint32_t format, const std::string& valueText,
                              const std::string& path) {
    std::string why;
    auto text = CheatCodes(state_, rows, format, valueText, false, path, why);
    if (!text) return Error(why);
    if (!AppendCheatCodes(state_, rows, format, valueText, path, why)) return Error(why);
    note_ = CodesDone(CodeLines(*text), rows.size(), format) + " appended to " + FileName(path);
    Changed();
}
