// Live targets: parsing them, the options, and opening a source.
#include "core/live/LiveSource.h"

#include "core/image/Prefs.h"
#include "text/TextKit.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

bool LiveSource::Fail(std::string& error, const std::string& why) {
    error = why;
    if (lost_.empty()) lost_ = why;
    return false;
}

bool LiveSource::Alive() {
    if (!lost_.empty()) return false;
    if (!StillThere()) return false;
    return lost_.empty();
}

static std::string Hex2(uint8_t v) {
    static const char* d = "0123456789ABCDEF";
    return {d[v >> 4], d[v & 15]};
}

static bool InRam(uint32_t offset, uint32_t n, uint32_t size, std::string& error) {
    if (uint64_t(offset) + n <= size) return true;
    error =
        "address range " + Hex8(offset) + "+" + Hex8(n) + " leaves the game's RAM (" + Hex8(size) + " bytes)";
    return false;
}

template <typename Step>
bool LiveSource::InSteps(uint32_t offset, uint32_t n, std::string& error, Step step) {
    if (!InRam(offset, n, ramSize_, error)) return false;
    if (!lost_.empty()) {
        error = lost_;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(totalMs_);
    for (uint32_t done = 0; done < n;) {
        if (done > 0 && std::chrono::steady_clock::now() >= deadline) {
            error = "reading or writing " + Hex8(n) + " bytes took longer than " + std::to_string(totalMs_) +
                    " ms (" + Hex8(done) + " done)";
            return false;
        }
        // The step may shrink as the target answers (a GDB stub that refuses long reads).
        uint32_t k = std::min(std::max<uint32_t>(MaxChunk(), 1), n - done), got = k;
        if (!step(TargetAddress(offset + done), done, k, got)) return false;
        done += std::max<uint32_t>(std::min(got, k), 1);
    }
    return true;
}

bool LiveSource::Read(uint32_t offset, uint8_t* out, uint32_t n, std::string& error) {
    refused_ = false;
    if (!BeginAccess(error)) return false;
    const bool ok = InSteps(offset, n, error, [&](uint32_t addr, uint32_t done, uint32_t k, uint32_t& got) {
        return ReadChunk(addr, out + done, k, got, error);
    });
    EndAccess();
    return ok;
}

bool LiveSource::Write(uint32_t offset, const uint8_t* data, uint32_t n, std::string& error) {
    if (!BeginAccess(error)) return false;
    const bool ok = WriteAndCheck(offset, data, n, error);
    EndAccess();
    return ok;
}

bool LiveSource::WriteAndCheck(uint32_t offset, const uint8_t* data, uint32_t n, std::string& error) {
    if (!InSteps(offset, n, error, [&](uint32_t addr, uint32_t done, uint32_t k, uint32_t&) {
            return WriteChunk(addr, data + done, k, error);
        }))
        return false;
    std::vector<uint8_t> back(n);
    if (!Read(offset, back.data(), n, error)) {
        error = "written, but reading it back failed: " + error;
        return false;
    }
    auto diff = std::mismatch(back.begin(), back.end(), data);
    if (diff.first != back.end()) {
        uint32_t at = offset + uint32_t(diff.first - back.begin());
        error = "the game did not keep the write: byte " + Hex8(TargetAddress(at)) + " reads back " +
                Hex2(*diff.first) + ", not " + Hex2(*diff.second);
        return false;
    }
    return true;
}

static bool SpansInRam(const std::vector<LiveSource::Span>& spans, uint32_t size, std::string& error) {
    for (const LiveSource::Span& s : spans)
        if (!InRam(s.offset, s.size, size, error)) return false;
    return true;
}

// Spans inside the RAM of a source still there, as one access.
bool LiveSource::SpansAccess(const std::vector<Span>& spans, std::string& error,
                             bool (LiveSource::*step)(const std::vector<Span>&, std::string&)) {
    if (!SpansInRam(spans, ramSize_, error)) return false;
    if (!lost_.empty()) {
        error = lost_;
        return false;
    }
    if (spans.empty()) return true;
    if (!BeginAccess(error)) return false;
    const bool ok = (this->*step)(spans, error);
    EndAccess();
    return ok;
}

bool LiveSource::ReadSpans(const std::vector<Span>& spans, std::string& error) {
    refused_ = false;
    return SpansAccess(spans, error, &LiveSource::ReadSpansStep);
}

bool LiveSource::WriteSpans(const std::vector<Span>& spans, std::string& error) {
    return SpansAccess(spans, error, &LiveSource::WriteSpansStep);
}

bool LiveSource::ReadSpansStep(const std::vector<Span>& spans, std::string& error) {
    for (const Span& s : spans)
        if (!InSteps(s.offset, s.size, error, [&](uint32_t addr, uint32_t done, uint32_t k, uint32_t& got) {
                return ReadChunk(addr, s.data + done, k, got, error);
            }))
            return false;
    return true;
}

bool LiveSource::WriteSpansStep(const std::vector<Span>& spans, std::string& error) {
    for (const Span& s : spans)
        if (!InSteps(s.offset, s.size, error, [&](uint32_t addr, uint32_t done, uint32_t k, uint32_t&) {
                return WriteChunk(addr, s.data + done, k, error);
            }))
            return false;
    return true;
}

std::string LiveSource::Caption() {
    LiveInfo i = Info();
    return i.title.empty() ? i.kind + " " + i.where : i.title;
}

uint32_t GdbRamSize(const ModeRecord& m) {
    switch (m.Language & 0xFF) {
    case 1:
        return 0x2000000;
    case 2:
        return 0x200000;
    default:
        return 0x800000;
    }
}

static bool AllDigits(const std::string& s, size_t maxLen) {
    return !s.empty() && s.size() <= maxLen &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseLiveTarget(const std::string& text, LiveTarget& target, std::string& error) {
    target = LiveTarget{};
    const size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : text.substr(colon + 1);
    const bool hasRest = colon != std::string::npos;
    if (kind == "pine") {
        target.kind = LiveTarget::Pine;
        if (!hasRest) return true;
        if (AllDigits(rest, 5) && std::stoul(rest) >= 1 && std::stoul(rest) <= 65535) {
            target.slot = uint32_t(std::stoul(rest));
            return true;
        }
        error = "a PINE slot is a number from 1 to 65535: '" + rest + "'";
        return false;
    }
    if (kind == "duckstation") {
        target.kind = LiveTarget::DuckStation;
        if (!hasRest) return true;
        if (AllDigits(rest, 10)) {
            target.pid = rest;
            return true;
        }
        error = "a DuckStation pid is a decimal number: '" + rest + "'";
        return false;
    }
    if (kind == "gdb") {
        target.kind = LiveTarget::Gdb;
        // The port follows the last colon, so an IPv6 host may be given in brackets.
        const size_t p = rest.rfind(':');
        if (p != std::string::npos && p > 0 && AllDigits(rest.substr(p + 1), 5) &&
            std::stoul(rest.substr(p + 1)) >= 1 && std::stoul(rest.substr(p + 1)) <= 65535) {
            target.host = rest.substr(0, p);
            if (target.host.size() > 2 && target.host.front() == '[' && target.host.back() == ']')
                target.host = target.host.substr(1, target.host.size() - 2);
            target.port = rest.substr(p + 1);
            return true;
        }
        error = "a GDB target is gdb:HOST:PORT: '" + text + "'";
        return false;
    }
    error = "unknown live target '" + text + "' (pine[:SLOT], duckstation[:PID] or gdb:HOST:PORT)";
    return false;
}

std::string PineSocketPath(uint32_t slot) {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    std::string path = std::string(run && *run ? run : "/tmp") + "/pcsx2.sock";
    if (slot != 28011) path += "." + std::to_string(slot);
    return path;
}

std::vector<std::string> FindDuckStationPids() {
    std::vector<std::string> pids;
    DIR* d = opendir("/dev/shm");
    if (!d) return pids;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        const std::string prefix = "duckstation_";
        if (name.rfind(prefix, 0) == 0 && AllDigits(name.substr(prefix.size()), 10))
            pids.push_back(name.substr(prefix.size()));
    }
    closedir(d);
    std::sort(pids.begin(), pids.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return pids;
}

std::unique_ptr<LiveSource> OpenLive(const LiveTarget& target, const ModeRecord& gdbMode, const LiveOptions& opt,
                                     std::string& error) {
    switch (target.kind) {
    case LiveTarget::Pine:
        return OpenPine(PineSocketPath(target.slot), opt, error);
    case LiveTarget::DuckStation: {
        if (!target.pid.empty()) return OpenDuckStation(target.pid, opt, error);
        std::vector<std::string> pids = FindDuckStationPids();
        if (pids.size() == 1) return OpenDuckStation(pids[0], opt, error);
        if (pids.empty()) {
            error = "no DuckStation shared memory in /dev/shm (duckstation_PID): is [Hacks] "
                    "ExportSharedMemory on?";
        } else {
            error = "several DuckStation games run; name one with duckstation:PID:";
            for (const std::string& p : pids)
                error += " " + p;
        }
        return nullptr;
    }
    case LiveTarget::Gdb:
        return OpenGdb(target.host, target.port, gdbMode, opt, error);
    }
    return nullptr;
}

LiveOptions LiveOptionsFrom(const Prefs& prefs) {
    LiveOptions o;
    if (auto t = prefs.Get("LiveTimeout"); t && AllDigits(*t, 5)) {
        int ms = std::stoi(*t);
        if (ms >= 50 && ms <= 60000) o.timeoutMs = ms;
    }
    if (auto r = prefs.Get("LiveDuckStationRAM")) {
        if (*r == "200000" || *r == "0x200000") o.duckstationRam = 0x200000;
        if (*r == "800000" || *r == "0x800000") o.duckstationRam = 0x800000;
    }
    return o;
}

std::vector<LiveCandidate> FindLiveTargets(const LiveOptions& opt) {
    std::vector<LiveCandidate> found;
    // PINE sockets: the default slot's, and any pcsx2.sock.SLOT beside it.
    std::vector<uint32_t> slots{28011};
    const std::string def = PineSocketPath(28011);
    const std::string dir = def.substr(0, def.rfind('/'));
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.rfind("pcsx2.sock.", 0) == 0 && AllDigits(name.substr(11), 5)) {
                unsigned long s = std::stoul(name.substr(11));
                if (s >= 1 && s <= 65535 && s != 28011) slots.push_back(uint32_t(s));
            }
        }
        closedir(d);
    }
    std::sort(slots.begin() + 1, slots.end());
    LiveOptions quick = opt;
    quick.timeoutMs = std::min(opt.timeoutMs, 300);
    for (uint32_t slot : slots) {
        const std::string path = PineSocketPath(slot);
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        LiveCandidate c;
        c.target.kind = LiveTarget::Pine;
        c.target.slot = slot;
        std::string error;
        std::string label = "PCSX2 slot " + std::to_string(slot);
        if (auto src = OpenPine(path, quick, error)) {
            LiveInfo info = src->Info();
            std::string serial;
            for (const auto& r : info.rows)
                if (r.first == "Serial") serial = r.second;
            if (!info.title.empty()) label += ": " + info.title;
            if (!serial.empty()) label += " [" + serial + "]";
        } else {
            label += " (" + error + ")";
        }
        c.label = label;
        found.push_back(c);
    }
    for (const std::string& pid : FindDuckStationPids()) {
        LiveCandidate c;
        c.target.kind = LiveTarget::DuckStation;
        c.target.pid = pid;
        c.label = "DuckStation pid " + pid;
        found.push_back(c);
    }
    return found;
}
