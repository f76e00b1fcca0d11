// PCSX2's PINE socket: length-prefixed batches of little-endian commands.
#include "core/live/LiveIo.h"
#include "core/live/LiveSource.h"

#include "text/TextKit.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace liveio;

namespace {

enum : uint8_t {
    kRead8 = 0,
    kRead16 = 1,
    kRead32 = 2,
    kRead64 = 3,
    kWrite8 = 4,
    kWrite16 = 5,
    kWrite32 = 6,
    kWrite64 = 7,
    kVersion = 8,
    kTitle = 0x0B,
    kId = 0x0C,
    kUuid = 0x0D,
    kGameVersion = 0x0E,
    kStatus = 0x0F,
};

// The emulator drops a request declared longer than this, and builds no reply of this size or more.
constexpr uint32_t kMaxRequest = 650000;
constexpr uint32_t kMaxReply = 450000;

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The widest access that fits at `addr` with `left` bytes to go.
uint32_t Width(uint32_t addr, uint32_t left) {
    for (uint32_t w : {8u, 4u, 2u})
        if (left >= w && addr % w == 0) return w;
    return 1;
}
uint8_t ReadOp(uint32_t w) {
    return w == 8 ? kRead64 : w == 4 ? kRead32 : w == 2 ? kRead16 : kRead8;
}
uint8_t WriteOp(uint32_t w) {
    return w == 8 ? kWrite64 : w == 4 ? kWrite32 : w == 2 ? kWrite16 : kWrite8;
}

class PineSource final : public LiveSource {
  public:
    PineSource(int fd, std::string path, const LiveOptions& opt)
        : LiveSource(kPs2RamMode, 0, 0x2000000, opt), fd_(fd), path_(std::move(path)), timeoutMs_(opt.timeoutMs) {}
    ~PineSource() override { close(fd_); }

    LiveInfo Info() override {
        LiveInfo i;
        i.kind = "PCSX2";
        i.where = path_;
        std::string v;
        auto text = [&](uint8_t op, const char* name) {
            if (!Strings(op, v)) return std::string();
            i.rows.emplace_back(name, v);
            return v;
        };
        text(kVersion, "Version");
        i.title = text(kTitle, "Title");
        text(kId, "Serial");
        text(kUuid, "CRC");
        text(kGameVersion, "Game version");
        std::vector<uint8_t> req{kStatus}, reply;
        std::string error;
        if (Exchange(req, 4, reply, error)) {
            static const char* names[] = {"running", "paused", "shut down"};
            uint32_t s = Get32(reply.data());
            i.rows.emplace_back("Status", s < 3 ? names[s] : Hex8(s));
        }
        i.rows.emplace_back("RAM", "00000000-01FFFFFF (EE)");
        return i;
    }

  protected:
    uint32_t MaxChunk() const override {
        // Every command may be a Read8 (5 bytes asked, 1 back) at the edges; in between they are
        // Read64s: 5 bytes asked and 8 back. Stay well under both limits.
        return ((kMaxReply - 16) / 8) * 8;
    }

    bool ReadChunk(uint32_t addr, uint8_t* out, uint32_t n, uint32_t& got, std::string& error) override {
        got = n;
        std::vector<uint8_t> req, reply;
        req.reserve(n / 8 * 5 + 32);
        for (uint32_t a = addr, left = n; left > 0;) {
            uint32_t w = Width(a, left);
            req.push_back(ReadOp(w));
            Put32(req, a);
            a += w;
            left -= w;
        }
        if (!Exchange(req, n, reply, error)) {
            error = "reading " + Hex8(addr) + "-" + Hex8(addr + n - 1) + ": " + error;
            return false;
        }
        std::memcpy(out, reply.data(), n); // every value is little-endian, as the RAM's bytes are
        return true;
    }

    bool WriteChunk(uint32_t addr, const uint8_t* data, uint32_t n, std::string& error) override {
        std::vector<uint8_t> req, reply;
        for (uint32_t a = addr, left = n; left > 0;) {
            uint32_t w = Width(a, left);
            req.push_back(WriteOp(w));
            Put32(req, a);
            req.insert(req.end(), data + (a - addr), data + (a - addr) + w);
            a += w;
            left -= w;
        }
        if (!Exchange(req, 0, reply, error)) {
            error = "writing " + Hex8(addr) + "-" + Hex8(addr + n - 1) + ": " + error;
            return false;
        }
        return true;
    }

    // Every span's commands in one request, split only where a request or its reply would pass
    // the emulator's limits.
    bool ReadSpansStep(const std::vector<Span>& spans, std::string& error) override {
        std::vector<uint8_t> req, reply;
        std::vector<std::pair<uint8_t*, uint32_t>> dest; // where each result goes
        size_t expect = 0;
        auto send = [&]() {
            if (req.empty()) return true;
            if (!Exchange(req, expect, reply, error)) return false;
            size_t at = 0;
            for (auto& [p, n] : dest) {
                std::memcpy(p, reply.data() + at, n);
                at += n;
            }
            req.clear(), dest.clear(), expect = 0;
            return true;
        };
        for (const Span& s : spans)
            for (uint32_t a = TargetAddress(s.offset), left = s.size; left > 0;) {
                const uint32_t w = Width(a, left);
                if (req.size() + 5 + 4 > kMaxRequest - 16 || expect + w + 16 >= kMaxReply) {
                    if (!send()) return false;
                }
                req.push_back(ReadOp(w));
                Put32(req, a);
                dest.emplace_back(s.data + (a - TargetAddress(s.offset)), w);
                expect += w;
                a += w;
                left -= w;
            }
        return send();
    }

    bool WriteSpansStep(const std::vector<Span>& spans, std::string& error) override {
        std::vector<uint8_t> req, reply;
        for (const Span& s : spans)
            for (uint32_t a = TargetAddress(s.offset), left = s.size; left > 0;) {
                const uint32_t w = Width(a, left);
                if (req.size() + 5 + w + 4 > kMaxRequest - 16) {
                    if (!Exchange(req, 0, reply, error)) return false;
                    req.clear();
                }
                req.push_back(WriteOp(w));
                Put32(req, a);
                const uint8_t* p = s.data + (a - TargetAddress(s.offset));
                req.insert(req.end(), p, p + w);
                a += w;
                left -= w;
            }
        return req.empty() || Exchange(req, 0, reply, error);
    }

  private:
    // A Title-like command: its u32 length (the NUL counted) and the characters.
    bool Strings(uint8_t op, std::string& out) {
        std::vector<uint8_t> req{op}, reply;
        std::string error;
        // The length of the string is not known before the reply says it: take whatever the
        // header announces, then check that it is one well-formed string.
        if (!Exchange(req, SIZE_MAX, reply, error) || reply.size() < 4) return false;
        uint32_t len = Get32(reply.data());
        if (len != reply.size() - 4 || len == 0) return false;
        out.assign(reinterpret_cast<const char*>(reply.data()) + 4, len);
        while (!out.empty() && out.back() == '\0')
            out.pop_back();
        return true;
    }

    // Sends one request of `commands` and takes its reply's results: exactly `expect` bytes of them
    // (SIZE_MAX: whatever the reply holds). A broken exchange loses the source; a failure reply is
    // an error for this step only.
    bool Exchange(const std::vector<uint8_t>& commands, size_t expect, std::vector<uint8_t>& results,
                  std::string& error) {
        if (!lost_.empty()) {
            error = lost_;
            return false;
        }
        if (commands.size() + 4 > kMaxRequest) {
            error = "request too long";
            return false;
        }
        std::vector<uint8_t> req;
        req.reserve(commands.size() + 4);
        Put32(req, uint32_t(commands.size() + 4));
        req.insert(req.end(), commands.begin(), commands.end());
        const Clock::time_point deadline = After(timeoutMs_);
        ++requests_;
        Io r = SendAll(fd_, req.data(), req.size(), deadline);
        if (r != Io::Ok) return Broken(r, 0, 0, error);
        uint8_t head[5];
        size_t got = 0;
        r = RecvAll(fd_, head, 5, deadline, got);
        if (r != Io::Ok) return Broken(r, got, 5, error);
        // The header alone tells a reply that cannot be right: judge it before waiting for its body.
        const uint32_t total = Get32(head);
        if (total < 5 || total >= kMaxReply)
            return Fail(error, "PCSX2 sent a reply of impossible length " + std::to_string(total));
        const size_t body = total - 5;
        // The failure reply carries nothing else; writes done before the failing command stay done.
        if (head[4] == 0xFF && body != 0) return Fail(error, "PCSX2 sent a failure reply with a body");
        if (head[4] != 0 && head[4] != 0xFF)
            return Fail(error, "PCSX2 sent an unknown result byte " + Hex8(head[4]).substr(6));
        if (head[4] == 0 && expect != SIZE_MAX && body != expect)
            return Fail(error, std::string("PCSX2's reply is too ") + (body < expect ? "short" : "long") +
                                   ": " + std::to_string(body) + " bytes of results, " +
                                   std::to_string(expect) + " asked for");
        results.resize(body);
        r = RecvAll(fd_, results.data(), results.size(), deadline, got);
        if (r != Io::Ok) return Broken(r, 5 + got, total, error);
        if (head[4] == 0xFF) {
            error = "PCSX2 refused the request (failure reply)";
            return false;
        }
        return true;
    }

    bool Broken(Io r, size_t got, size_t want, std::string& error) {
        std::string why;
        if (r == Io::Timeout)
            why = "PCSX2 did not answer within " + std::to_string(timeoutMs_) + " ms";
        else if (r == Io::Closed)
            why = want ? "PCSX2 closed the connection mid-reply (" + std::to_string(got) + " of " +
                             std::to_string(want) + " bytes)"
                       : "PCSX2 closed the connection";
        else
            why = std::string("PINE socket error: ") + std::strerror(errno);
        return Fail(error, why);
    }

    int fd_;
    std::string path_;
    int timeoutMs_;
};

} // namespace

std::unique_ptr<LiveSource> OpenPine(const std::string& socketPath, const LiveOptions& opt,
                                     std::string& error) {
    int fd = ConnectUnix(socketPath);
    if (fd < 0) {
        if (errno == ENOENT)
            error = "no PCSX2 PINE socket at " + socketPath + ": is PINE enabled?";
        else if (errno == ECONNREFUSED)
            error = "the PCSX2 PINE socket at " + socketPath + " refuses connections: is PCSX2 running?";
        else
            error = "cannot connect to the PCSX2 PINE socket at " + socketPath + ": " + std::strerror(errno);
        return nullptr;
    }
    return OpenPineStream(fd, socketPath, opt);
}

std::unique_ptr<LiveSource> OpenPineStream(int fd, const std::string& where, const LiveOptions& opt) {
    return std::make_unique<PineSource>(fd, where, opt);
}
