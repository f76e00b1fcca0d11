// The GDB remote serial protocol over TCP: $DATA#CS packets, m and M for memory.
#include "core/live/LiveIo.h"
#include "core/live/LiveSource.h"

#include "text/TextKit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace liveio;

namespace {

// No answer this program asks for comes near this; a peer that sends more is not a GDB stub.
constexpr size_t kMaxPacket = 1u << 20;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Hex(uint32_t v) {
    static const char* d = "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), d[v & 15]);
        v >>= 4;
    } while (v);
    return s;
}

class GdbSource final : public LiveSource {
  public:
    GdbSource(int fd, std::string where, const ModeRecord& mode, const LiveOptions& opt)
        : LiveSource(mode, mode.VirtualOffset | mode.AddressMask, GdbRamSize(mode)), fd_(fd),
          where_(std::move(where)), timeoutMs_(opt.timeoutMs) {}
    ~GdbSource() override {
        // Detaching lets the program run on; a broken link has nothing to tell.
        if (lost_.empty()) {
            std::string reply, error;
            Transact("D", reply, error);
        }
        close(fd_);
    }

    bool Handshake(std::string& error) {
        std::string reply;
        if (!Transact("qSupported:swbreak+;hwbreak+", reply, error)) return false;
        supported_ = reply;
        for (size_t p = 0; p < reply.size();) {
            size_t e = reply.find(';', p);
            std::string f = reply.substr(p, e == std::string::npos ? std::string::npos : e - p);
            if (f.rfind("PacketSize=", 0) == 0) {
                uint32_t v = 0;
                bool ok = f.size() > 11 && f.size() <= 19;
                for (char c : f.substr(11))
                    ok = ok && HexDigit(c) >= 0, v = v * 16 + uint32_t(std::max(HexDigit(c), 0));
                if (ok && v >= 64) packetSize_ = v;
            }
            if (f == "QStartNoAckMode+") noAckOffered_ = true;
            if (e == std::string::npos) break;
            p = e + 1;
        }
        if (noAckOffered_) {
            if (!Transact("QStartNoAckMode", reply, error)) return false;
            if (reply == "OK") ack_ = false;
        }
        if (!Transact("?", reply, error)) return false;
        stop_ = reply;
        return true;
    }

    LiveInfo Info() override {
        LiveInfo i;
        i.kind = "GDB";
        i.where = where_;
        i.rows = {{"Target", where_},
                  {"Stop reply", stop_},
                  {"PacketSize", std::to_string(packetSize_)},
                  {"No-ack mode", ack_ ? "off" : "on"},
                  {"Features", supported_},
                  {"RAM", Hex8(TargetAddress(0)) + "-" + Hex8(TargetAddress(RamSize() - 1))}};
        return i;
    }

  protected:
    // An m reply carries two hex digits a byte; an M request as much after its "M ADDR,LEN:" head.
    uint32_t MaxChunk() const override { return std::min<uint32_t>((packetSize_ - 32) / 2, 0x4000); }

    bool ReadChunk(uint32_t addr, uint8_t* out, uint32_t n, std::string& error) override {
        std::string reply;
        const std::string what = "reading " + Hex8(addr) + "-" + Hex8(addr + n - 1) + ": ";
        if (!Transact("m" + Hex(addr) + "," + Hex(n), reply, error)) {
            error = what + error;
            return false;
        }
        if (IsError(reply)) {
            Refused();
            error = what + "the target refused (" + reply + ")";
            return false;
        }
        if (reply.size() != size_t(n) * 2)
            return Fail(error, what + "reply too " + (reply.size() < size_t(n) * 2 ? "short" : "long") +
                                   ": " + std::to_string(reply.size() / 2) + " bytes for " +
                                   std::to_string(n));
        for (uint32_t i = 0; i < n; ++i) {
            int hi = HexDigit(reply[2 * i]), lo = HexDigit(reply[2 * i + 1]);
            if (hi < 0 || lo < 0) return Fail(error, what + "the reply is not hex digits");
            out[i] = uint8_t(hi * 16 + lo);
        }
        return true;
    }

    bool WriteChunk(uint32_t addr, const uint8_t* data, uint32_t n, std::string& error) override {
        static const char* d = "0123456789abcdef";
        std::string cmd = "M" + Hex(addr) + "," + Hex(n) + ":";
        for (uint32_t i = 0; i < n; ++i) {
            cmd += d[data[i] >> 4];
            cmd += d[data[i] & 15];
        }
        std::string reply;
        const std::string what = "writing " + Hex8(addr) + "-" + Hex8(addr + n - 1) + ": ";
        if (!Transact(cmd, reply, error)) {
            error = what + error;
            return false;
        }
        if (reply != "OK") {
            error = what + "the target refused (" + (reply.empty() ? "no answer" : reply) + ")";
            return false;
        }
        return true;
    }

  private:
    static bool IsError(const std::string& r) {
        return r.size() >= 1 && r[0] == 'E' && (r.size() == 1 || r.size() == 3 || r[1] == '.');
    }

    // One request and its answer. In ack mode a corrupted answer is asked again once.
    bool Transact(const std::string& data, std::string& reply, std::string& error) {
        if (!lost_.empty()) {
            error = lost_;
            return false;
        }
        uint8_t sum = 0;
        for (char c : data)
            sum = uint8_t(sum + uint8_t(c));
        static const char* d = "0123456789abcdef";
        std::string packet = "$" + data + "#" + d[sum >> 4] + d[sum & 15];
        const Clock::time_point deadline = After(timeoutMs_);
        Io r = SendAll(fd_, packet.data(), packet.size(), deadline);
        if (r != Io::Ok) return Broken(r, error);
        for (int attempt = 0;; ++attempt) {
            bool good = false;
            if (!ReadPacket(reply, good, deadline, error)) return false;
            if (good) {
                if (ack_ && SendAll(fd_, "+", 1, deadline) != Io::Ok) return Broken(Io::Closed, error);
                return true;
            }
            if (!ack_ || attempt > 0) {
                error = "bad checksum in the target's reply";
                return false;
            }
            if (SendAll(fd_, "-", 1, deadline) != Io::Ok) return Broken(Io::Closed, error);
        }
    }

    // The next $...#CS packet, acknowledgements and anything outside a packet skipped. `good` says
    // whether its checksum matched; run-length and escaped bytes are expanded. A peer that keeps
    // sending without ever finishing a packet is stopped by the deadline and by a bound on bytes.
    bool ReadPacket(std::string& out, bool& good, Clock::time_point deadline, std::string& error) {
        std::string raw;
        int state = 0; // 0 before '$', 1 data, 2 and 3 the checksum digits
        uint8_t sum = 0;
        int cs = 0;
        for (size_t seen = 0;; ++seen) {
            if (seen > 2 * kMaxPacket) return Fail(error, "the target's reply has no end");
            if (pos_ == buf_.size()) {
                if (seen > 0 && Clock::now() >= deadline) return Broken(Io::Timeout, error);
                buf_.resize(16384);
                size_t got = 0;
                Io r = RecvSome(fd_, buf_.data(), buf_.size(), deadline, got);
                if (r != Io::Ok) {
                    buf_.clear();
                    pos_ = 0;
                    return Broken(r, error);
                }
                buf_.resize(got);
                pos_ = 0;
            }
            char c = buf_[pos_++];
            if (state == 0) {
                if (c == '$') state = 1, raw.clear(), sum = 0;
            } else if (state == 1) {
                if (c == '#')
                    state = 2;
                else {
                    raw += c;
                    sum = uint8_t(sum + uint8_t(c));
                    if (raw.size() > kMaxPacket) return Fail(error, "the target's reply has no end");
                }
            } else {
                int h = HexDigit(c);
                cs = cs * 16 + (h < 0 ? 0x100 : h);
                if (h < 0) cs = 0x10000;
                if (state++ == 3) break;
            }
        }
        good = cs == sum;
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (c == '}' && i + 1 < raw.size()) {
                out += char(raw[++i] ^ 0x20);
            } else if (c == '*' && !out.empty() && i + 1 < raw.size()) {
                int n = uint8_t(raw[++i]) - 29;
                if (n > 0) out.append(size_t(n), out.back());
            } else {
                out += c;
            }
            if (out.size() > kMaxPacket) return Fail(error, "the target's reply has no end");
        }
        return true;
    }

    bool Broken(Io r, std::string& error) {
        std::string why;
        if (r == Io::Timeout)
            why = "the GDB target at " + where_ + " did not answer within " + std::to_string(timeoutMs_) +
                  " ms";
        else if (r == Io::Closed)
            why = "the GDB target at " + where_ + " closed the connection";
        else
            why = "GDB connection error: " + std::string(std::strerror(errno));
        return Fail(error, why);
    }

    int fd_;
    std::string where_;
    int timeoutMs_;
    uint32_t packetSize_ = 400;
    bool ack_ = true, noAckOffered_ = false;
    std::string supported_, stop_;
    std::string buf_;
    size_t pos_ = 0;
};

bool RamMode(const ModeRecord& mode, std::string& error) {
    if (mode.FileType == FT_RAW) return true;
    error = "a GDB target is shown in a RAM mode (ps2-ram, ps1-ram, n64-ram-le, n64-ram-be)";
    return false;
}

} // namespace

std::unique_ptr<LiveSource> OpenGdb(const std::string& host, const std::string& port, const ModeRecord& mode,
                                    const LiveOptions& opt, std::string& error) {
    if (!RamMode(mode, error)) return nullptr;
    int fd = ConnectTcp(host, port, opt.timeoutMs, error);
    if (fd < 0) return nullptr;
    return OpenGdbStream(fd, host + ":" + port, mode, opt, error);
}

std::unique_ptr<LiveSource> OpenGdbStream(int fd, const std::string& where, const ModeRecord& mode,
                                          const LiveOptions& opt, std::string& error) {
    if (!RamMode(mode, error)) {
        close(fd);
        return nullptr;
    }
    auto src = std::make_unique<GdbSource>(fd, where, mode, opt);
    if (!src->Handshake(error)) {
        error = "the GDB target at " + where + " did not complete its greeting: " + error;
        return nullptr;
    }
    return src;
}
