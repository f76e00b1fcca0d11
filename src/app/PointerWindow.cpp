#include "app/PointerWindow.h"

#include "app/Host.h"
#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/image/AtomicWriter.h"

#include <cctype>

namespace {
constexpr const char* kCaption = "Pointer Scan";

// A reason from core ("b.bin holds ...") as a message box says it.
std::string Sentence(std::string s) {
    if (!s.empty()) s[0] = char(std::toupper(uint8_t(s[0])));
    if (!s.empty() && s.back() != '.') s += '.';
    return s;
}

bool ReadHex(std::string t, uint32_t& v) {
    while (!t.empty() && std::isspace(uint8_t(t.back())))
        t.pop_back();
    size_t at = 0;
    while (at < t.size() && std::isspace(uint8_t(t[at])))
        ++at;
    t = t.substr(at);
    if (t.size() > 2 && t[0] == '0' && (t[1] | 0x20) == 'x') t = t.substr(2);
    return !t.empty() && HexRun(t, v) == t.size() && t.size() <= 8;
}

bool ReadDecimal(const std::string& t, uint64_t& v) {
    if (t.empty() || t.size() > 18) return false;
    v = 0;
    for (char c : t) {
        if (!std::isdigit(uint8_t(c))) return false;
        v = v * 10 + uint64_t(c - '0');
    }
    return true;
}

bool IsPs2(const ModeRecord& m) {
    return (m.Language & 0xFF) == CPU_R5900;
}

const ModeRecord* ModeOf(const PointerWindowState& s) {
    for (const auto* list : {&s.scanned, &s.sessions})
        for (const PointerSession& p : *list)
            if (!p.snapshots.empty()) return &p.snapshots.front()->mode;
    return nullptr;
}

// Adds the session when it makes a scan with the others; the reason shown otherwise.
bool AddChecked(PointerWindowState& s, PointerSession p, Host& host) {
    std::vector<PointerSession> all = s.sessions;
    all.push_back(p);
    std::string error;
    if (!CheckPointerScan(all, PointerOptions{}, error)) {
        host.Message(Sentence(error), kCaption);
        return false;
    }
    s.sessions.push_back(std::move(p));
    s.current = int(s.sessions.size()) - 1;
    return true;
}

bool AskTarget(const std::string& name, Host& host, uint32_t& target) {
    std::string text;
    if (!host.PromptText("Add Session", "&Address of the value in " + name + ":", text)) return false;
    if (ReadHex(text, target)) return true;
    host.Message("The address is no hexadecimal number.", kCaption);
    return false;
}

std::vector<const ScanSnapshot*> Flat(const std::vector<PointerSession>& sessions) {
    std::vector<const ScanSnapshot*> out;
    for (const PointerSession& p : sessions)
        for (const auto& snap : p.snapshots)
            out.push_back(snap.get());
    return out;
}
} // namespace

std::optional<PointerWindowState> PointerWindowFromCheat(const CheatWindowState& cheat, uint64_t row,
                                                         std::string& error) {
    const CheatSearch& cs = cheat.search;
    if (!cs.started() || row >= cs.count()) {
        error = "Select a result first.";
        return std::nullopt;
    }
    PointerWindowState s;
    s.type = cs.type();
    s.width = cs.width();
    PointerSession first;
    first.target = cs.Row(row).address;
    // The snapshots the steps read all hold the value at the result's address.
    for (const auto& snap : cheat.snapshots) {
        if (snap->size != cs.snapshotSize()) continue;
        for (const ScanStep& step : cs.steps())
            if (step.label.rfind(snap->name + ": ", 0) == 0) {
                first.snapshots.push_back(snap);
                break;
            }
    }
    if (first.snapshots.empty() && cheat.snapshot >= 0 && size_t(cheat.snapshot) < cheat.snapshots.size())
        first.snapshots.push_back(cheat.snapshots[size_t(cheat.snapshot)]);
    if (first.snapshots.empty()) {
        error = "The search's snapshots are no longer there.";
        return std::nullopt;
    }
    first.name = first.snapshots.front()->name;
    s.sessions.push_back(std::move(first));
    s.current = 0;
    return s;
}

bool AddPointerFileSession(PointerWindowState& s, Host& host) {
    const ModeRecord* mode = ModeOf(s);
    if (!mode) return false;
    std::string path;
    uint32_t readOnly = 0;
    if (!host.PromptOpen(path, readOnly)) return false;
    auto snap = std::make_shared<ScanSnapshot>();
    if (!LoadScanSnapshot(path, *mode, *snap)) return false; // its message is shown
    uint32_t target;
    if (!AskTarget(snap->name, host, target)) return false;
    return AddChecked(s, PointerSession{snap->name, target, {snap}}, host);
}

bool AddPointerImageSession(PointerWindowState& s, const ImageState& img, Host& host) {
    if (img.ELFSize == 0) {
        host.Message("No image is open.", kCaption);
        return false;
    }
    auto snap = std::make_shared<ScanSnapshot>();
    snap->bytes.assign(img.ELFData.begin(), img.ELFData.begin() + img.ByteEnd());
    snap->size = img.ByteEnd();
    snap->mode = img.mode();
    snap->name = "(open image)";
    uint32_t target;
    if (!AskTarget(snap->name, host, target)) return false;
    return AddChecked(s, PointerSession{snap->name, target, {snap}}, host);
}

void RemovePointerSession(PointerWindowState& s, int index) {
    if (index < 0 || size_t(index) >= s.sessions.size()) return;
    s.sessions.erase(s.sessions.begin() + index);
    if (s.current >= int(s.sessions.size()) || s.current == index) s.current = int(s.sessions.size()) - 1;
}

std::vector<std::string> PointerSessionTexts(const PointerWindowState& s) {
    std::vector<std::string> t;
    for (const PointerSession& p : s.sessions) {
        const size_t more = p.snapshots.size() - 1;
        t.push_back(p.name +
                    (more
                         ? " and " + std::to_string(more) + (more == 1 ? " more snapshot" : " more snapshots")
                         : "") +
                    ": " + Hex8(p.target));
    }
    return t;
}

std::optional<PointerScanRequest> PreparePointerScan(const PointerWindowState& s, std::string& error) {
    PointerScanRequest r;
    r.sessions = s.sessions;
    PointerOptions& o = r.options;
    uint64_t n;
    if (!ReadDecimal(s.depth, n) || n < 1 || n > kPointerMaxDepth) {
        error = "The depth is 1 to 6.";
        return std::nullopt;
    }
    o.depth = uint32_t(n);
    if (!ReadHex(s.maxOffset, o.maxOffset)) {
        error = "The largest offset is no hexadecimal number.";
        return std::nullopt;
    }
    if (!ReadDecimal(s.limit, o.limit) || o.limit == 0) {
        error = "The limit is a count of 1 or more.";
        return std::nullopt;
    }
    o.anyAlign = s.anyAlign;
    std::string part;
    for (size_t i = 0; i <= s.statics.size(); ++i) {
        const char c = i < s.statics.size() ? s.statics[i] : ',';
        if (c != ',' && c != ';' && !std::isspace(uint8_t(c))) {
            part += c;
            continue;
        }
        if (part.empty()) continue;
        const size_t dash = part.find('-');
        PointerRange range;
        if (dash == std::string::npos || !ReadHex(part.substr(0, dash), range.from) ||
            !ReadHex(part.substr(dash + 1), range.to) || range.from > range.to) {
            error = "A base range is FROM-TO in hexadecimal, FROM not above TO: '" + part + "'.";
            return std::nullopt;
        }
        o.statics.push_back(range);
        part.clear();
    }
    if (!CheckPointerScan(r.sessions, o, error)) {
        error = Sentence(error);
        return std::nullopt;
    }
    return r;
}

PointerScanOutcome RunPointerScan(const PointerScanRequest& r, ScanProgress* progress) {
    PointerScanOutcome o;
    o.result = ScanPointers(r.sessions, r.options, o.error, progress);
    if (!o.result && !o.error.empty()) o.error = Sentence(o.error);
    return o;
}

bool ApplyPointerScan(PointerWindowState& s, PointerScanRequest&& r, PointerScanOutcome&& o) {
    if (!o.result) return false;
    s.result = std::move(o.result);
    s.scanned = std::move(r.sessions);
    s.options = std::move(r.options);
    return true;
}

std::string PointerStatusText(const PointerWindowState& s) {
    if (!s.result) return s.sessions.size() == 1 ? Sentence(kPointerOneSession) : std::string();
    const PointerScanResult& r = *s.result;
    std::string t = std::to_string(r.found) + (r.found == 1 ? " chain" : " chains");
    if (r.chains.size() < r.found) t += ", the first " + std::to_string(r.chains.size()) + " listed";
    const std::string levels = std::to_string(r.levels) + (r.levels == 1 ? " level" : " levels");
    if (r.stop == PointerScanResult::Stop::Limit)
        t += "; the walk stopped after " + levels + ": longer chains rank after these";
    else if (r.stop == PointerScanResult::Stop::Budget)
        t += "; the walk stopped after " + levels +
             ": too many partial chains hold in every session (add a session, or lower the depth or the "
             "largest offset)";
    t += "; " + PointerStaticText(s.options, false) + ".";
    if (s.scanned.size() == 1) t += " " + Sentence(kPointerOneSession);
    if (const ModeRecord* m = ModeOf(s); m && !IsPs2(*m))
        t += std::string(" ") + ((m->Language & 0xFF) == CPU_R3000 ? "PS1" : "N64") +
             " cheat devices have no pointer codes: Copy Codes writes a plain write for the current session.";
    return t;
}

std::vector<std::string> PointerColumns(const PointerWindowState& s) {
    std::vector<std::string> c = {"Chain"};
    for (const ScanSnapshot* snap : Flat(s.scanned))
        c.push_back(snap->name);
    return c;
}

uint64_t PointerRowCount(const PointerWindowState& s) {
    return s.result ? s.result->chains.size() : 0;
}

std::string PointerCell(const PointerWindowState& s, uint64_t row, int column) {
    if (row >= PointerRowCount(s) || column < 0) return {};
    const PointerChain& c = s.result->chains[size_t(row)];
    if (column == 0) return PointerChainText(c);
    const std::vector<const ScanSnapshot*> snaps = Flat(s.scanned);
    if (size_t(column) > snaps.size()) return {};
    std::string t;
    for (uint32_t a : PointerPasses(*snaps[size_t(column) - 1], c))
        t += (t.empty() ? "" : " ") + Hex8(a);
    return t;
}

bool PointerHasCodes(const PointerWindowState& s) {
    const ModeRecord* m = ModeOf(s);
    return m && IsPs2(*m);
}

std::optional<std::string> PointerCodes(const PointerWindowState& s, const std::vector<uint64_t>& rows,
                                        uint32_t CodeFormat, const std::string& valueText,
                                        std::string& error) {
    std::vector<uint64_t> listed;
    for (uint64_t r : rows)
        if (r < PointerRowCount(s)) listed.push_back(r);
    if (listed.empty()) {
        error = "Select a chain first.";
        return std::nullopt;
    }
    auto v = ParseScanValue(s.type, valueText, error);
    if (!v) return std::nullopt;
    if (s.type == ScanType::Bytes) {
        bool wild = false;
        for (uint8_t m : v->mask)
            wild |= m != 0xFF;
        if (wild || v->bytes.size() != s.width) {
            error = "The value to write is " + std::to_string(s.width) + " bytes without ??.";
            return std::nullopt;
        }
    }
    std::vector<char> text;
    AtomicWriter w;
    w.AttachMemory(&text);
    if (PointerHasCodes(s)) {
        const auto size = PointerWriteSize(s.width);
        if (!size) {
            error = "A pointer code writes 8, 16 or 32 bits; this value is " + std::to_string(s.width) +
                    " bytes.";
            return std::nullopt;
        }
        uint32_t bits = uint32_t(v->bits);
        if (s.type == ScanType::Bytes) { // in memory order: the EE is little-endian
            bits = 0;
            for (size_t i = 0; i < v->bytes.size(); ++i)
                bits |= uint32_t(v->bytes[i]) << (8 * i);
        }
        for (uint64_t r : listed)
            PutPointerCheat(w, CodeFormat == CODES_PS2 ? CODES_PS2 : CODES_PNACH, s.result->chains[size_t(r)],
                            bits, *size);
    } else {
        if (s.current < 0 || size_t(s.current) >= s.sessions.size() ||
            s.sessions[size_t(s.current)].snapshots.empty()) {
            error = "Pick the session to write for.";
            return std::nullopt;
        }
        const ScanSnapshot& now = *s.sessions[size_t(s.current)].snapshots.back();
        const uint32_t device = (now.mode.Language & 0xFF) == CPU_R3000 ? CODES_PS1 : CODES_N64;
        for (uint64_t r : listed)
            PutPointerPlainWrite(w, device, s.result->chains[size_t(r)], now, *v, s.type, s.width);
    }
    w.Flush();
    return std::string(text.begin(), text.end());
}

std::optional<uint32_t> PointerBasePosition(const PointerWindowState& s, const ImageState& img,
                                            uint64_t row) {
    const ModeRecord* m = ModeOf(s);
    if (row >= PointerRowCount(s) || !m || img.ELFSize == 0) return std::nullopt;
    const ModeRecord& i = img.mode();
    if ((i.Language & 0xFF) != (m->Language & 0xFF) || i.VirtualOffset != m->VirtualOffset ||
        i.AddressMask != m->AddressMask || i.FileType == FT_ELF || i.FileType == FT_N64ROM)
        return std::nullopt;
    const uint32_t p = PositionOfAddress(i, s.result->chains[size_t(row)].base);
    if (p >= img.ELFSize) return std::nullopt;
    return p & ~3u;
}

bool PointerScanJob::Start(PointerWindowState& s, std::string& error) {
    if (Running()) return false;
    auto request = PreparePointerScan(s, error);
    if (!request) return false;
    s.running = true;
    progress_ = std::make_unique<ScanProgress>();
    request_ = std::make_unique<PointerScanRequest>(std::move(*request));
    outcome_ = std::make_unique<PointerScanOutcome>();
    done_ = false;
    worker_ = std::thread([this] {
        *outcome_ = RunPointerScan(*request_, progress_.get());
        done_ = true;
    });
    return true;
}

bool PointerScanJob::Finish(PointerWindowState& s, std::string& error) {
    if (!Running() || !Done()) return false;
    Wait();
    s.running = false;
    error = outcome_->error;
    const bool ok = ApplyPointerScan(s, std::move(*request_), std::move(*outcome_));
    progress_.reset();
    request_.reset();
    outcome_.reset();
    return ok;
}

void PointerScanJob::Wait() {
    if (worker_.joinable()) worker_.join();
}

void PointerScanJob::Stop() {
    Cancel();
    Wait();
    progress_.reset();
    request_.reset();
    outcome_.reset();
}
