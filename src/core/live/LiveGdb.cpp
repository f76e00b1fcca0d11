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

// Without a PacketSize the stub is asked for this much at once (DuckStation answers any length
// inside one region); an error halves it, down to a page.
constexpr uint32_t kLargeStep = 0x20000, kSmallestStep = 0x1000;

bool IsStop(const std::string& r) {
    return !r.empty() && (r[0] == 'S' || r[0] == 'T' || r[0] == 'W' || r[0] == 'X');
}

class GdbSource final : public LiveSource {
  public:
    GdbSource(int fd, std::string where, const ModeRecord& mode, const LiveOptions& opt)
        : LiveSource(mode, mode.VirtualOffset | mode.AddressMask, GdbRamSize(mode), opt), fd_(fd),
          where_(std::move(where)), timeoutMs_(opt.timeoutMs), probeMs_(opt.probeMs) {}
    ~GdbSource() override {
        Leave();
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
                  {"PacketSize", packetSize_ ? std::to_string(packetSize_) : "not named"},
                  {"No-ack mode", ack_ ? "off" : "on"},
                  {"Features", supported_},
                  {"RAM", Hex8(TargetAddress(0)) + "-" + Hex8(TargetAddress(RamSize() - 1))}};
        return i;
    }

    // Continued, then asked for a byte: a stub that answers is read while it runs; one that does
    // not is interrupted for each access from then on; one that does neither is left running.
    bool LetRun(std::string& error) override {
        if (!lost_.empty()) {
            error = lost_;
            return false;
        }
        letRun_ = true;
        if (!Resume(error)) return false;
        std::string reply;
        bool silent = false;
        if (!Request("m" + Hex(TargetAddress(0)) + ",1", reply, error, probeMs_, &silent)) {
            if (!silent) return false;
            if (!Interrupt(error, true)) return false;
            style_ = Style::Interrupt;
            return Resume(error);
        }
        style_ = Style::AnswersRunning;
        return true;
    }

  protected:
    uint32_t MaxChunk() const override {
        // An m reply carries two hex digits a byte; an M request as much after its "M ADDR,LEN:" head.
        if (packetSize_) return std::min<uint32_t>((packetSize_ - 32) / 2, 0x4000);
        return step_;
    }

    bool BeginAccess(std::string& error) override {
        if (depth_++ > 0 || !running_ || style_ == Style::AnswersRunning) return true;
        if (Interrupt(error, false)) return true;
        --depth_;
        return false;
    }
    void EndAccess() override {
        if (--depth_ > 0 || running_ || !letRun_ || !lost_.empty()) return;
        std::string error;
        Resume(error);
    }

    bool ReadChunk(uint32_t addr, uint8_t* out, uint32_t n, uint32_t& got, std::string& error) override {
        for (uint32_t ask = packetSize_ ? n : std::min(n, step_);;) {
            std::string reply;
            const std::string what = "reading " + Hex8(addr) + "-" + Hex8(addr + ask - 1) + ": ";
            if (!Request("m" + Hex(addr) + "," + Hex(ask), reply, error, timeoutMs_)) {
                error = what + error;
                return false;
            }
            if (IsError(reply)) {
                // Some stubs refuse a long read they would answer in parts.
                if (!packetSize_ && ask > kSmallestStep) {
                    ask = std::max(ask / 2, kSmallestStep);
                    step_ = ask;
                    continue;
                }
                Refused();
                error = what + "the target refused (" + reply + ")";
                return false;
            }
            if (reply.size() > size_t(ask) * 2)
                return Fail(error, what + "reply too long: " + std::to_string(reply.size() / 2) + " bytes for " +
                                       std::to_string(ask));
            if (reply.empty() || reply.size() % 2) return Fail(error, what + "the reply is not hex digits");
            got = uint32_t(reply.size() / 2); // fewer than asked: the next step goes on from there
            for (uint32_t i = 0; i < got; ++i) {
                int hi = HexDigit(reply[2 * i]), lo = HexDigit(reply[2 * i + 1]);
                if (hi < 0 || lo < 0) return Fail(error, what + "the reply is not hex digits");
                out[i] = uint8_t(hi * 16 + lo);
            }
            return true;
        }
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
        if (!Request(cmd, reply, error, timeoutMs_)) {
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
    enum class Style { Stopped, AnswersRunning, Interrupt };

    static bool IsError(const std::string& r) {
        return r.size() >= 1 && r[0] == 'E' && (r.size() == 1 || r.size() == 3 || r[1] == '.');
    }

    // The game runs on after this program: `D`, and `c` from a stub that answers D with an empty
    // packet (DuckStation's, which would stay paused). A stub that cannot be reached while its
    // program runs is left to run.
    void Leave() {
        if (!lost_.empty()) return;
        std::string reply, error;
        if (running_ && style_ == Style::Interrupt && !Interrupt(error, false)) return;
        if (running_ && style_ != Style::AnswersRunning) return;
        bool silent = false;
        if (!Request("D", reply, error, timeoutMs_, &silent)) return;
        if (reply.empty()) Resume(error);
    }

    // `c` gets no answer until the program stops again.
    bool Resume(std::string& error) {
        if (!Send("c", error)) return false;
        running_ = true;
        return true;
    }

    // 0x03, then the stop reply. `probing`: a reply to the probe's m may come first or after.
    bool Interrupt(std::string& error, bool probing) {
        const char brk = 3;
        ++requests_;
        if (SendAll(fd_, &brk, 1, After(timeoutMs_)) != Io::Ok) return Broken(Io::Closed, error);
        const Clock::time_point deadline = After(timeoutMs_);
        for (;;) {
            std::string reply;
            bool good = false, silent = false;
            if (!ReadPacket(reply, good, deadline, error, &silent)) {
                if (silent) {
                    running_ = true;
                    return Fail(error, "the GDB target at " + where_ +
                                           " neither answers while its program runs nor stops for an "
                                           "interrupt; it was left running");
                }
                return false;
            }
            if (ack_ && SendAll(fd_, good ? "+" : "-", 1, deadline) != Io::Ok) return Broken(Io::Closed, error);
            if (good && IsStop(reply)) {
                running_ = false;
                if (reply[0] == 'W' || reply[0] == 'X') return Fail(error, "the program behind " + where_ + " ended");
                if (probing) DrainLate();
                return true;
            }
        }
    }

    // The probe's m request may be answered once the stub has stopped: take it, waiting briefly.
    void DrainLate() {
        std::string reply, error;
        bool good = false, silent = false;
        if (ReadPacket(reply, good, After(probeMs_), error, &silent) && ack_) SendAll(fd_, "+", 1, After(timeoutMs_));
    }

    bool Send(const std::string& data, std::string& error) {
        if (!lost_.empty()) {
            error = lost_;
            return false;
        }
        uint8_t sum = 0;
        for (char c : data)
            sum = uint8_t(sum + uint8_t(c));
        static const char* d = "0123456789abcdef";
        const std::string packet = "$" + data + "#" + d[sum >> 4] + d[sum & 15];
        ++requests_;
        Io r = SendAll(fd_, packet.data(), packet.size(), After(timeoutMs_));
        if (r != Io::Ok) return Broken(r, error);
        last_ = packet;
        return true;
    }

    bool Transact(const std::string& data, std::string& reply, std::string& error) {
        return Request(data, reply, error, timeoutMs_);
    }

    // One request and its answer within waitMs. In ack mode a corrupted answer is asked again once.
    // Stop replies and empty packets that come while the program runs answer no memory request,
    // and are passed over for one. `silent` (when given): nothing at all came in time, which is
    // not a broken link.
    bool Request(const std::string& data, std::string& reply, std::string& error, int waitMs,
                 bool* silent = nullptr) {
        if (!Send(data, error)) return false;
        const bool memory = data[0] == 'm' || data[0] == 'M';
        const Clock::time_point deadline = After(waitMs);
        for (int attempt = 0;;) {
            bool good = false;
            if (!ReadPacket(reply, good, deadline, error, silent)) return false;
            if (good) {
                if (ack_ && SendAll(fd_, "+", 1, deadline) != Io::Ok) return Broken(Io::Closed, error);
                if (memory && (reply.empty() || IsStop(reply) || (reply[0] == 'O' && reply != "OK"))) {
                    if (IsStop(reply)) running_ = false;
                    if (!reply.empty() && (reply[0] == 'W' || reply[0] == 'X'))
                        return Fail(error, "the program behind " + where_ + " ended");
                    continue;
                }
                return true;
            }
            if (!ack_ || attempt++ > 0) {
                error = "bad checksum in the target's reply";
                return false;
            }
            if (SendAll(fd_, "-", 1, deadline) != Io::Ok) return Broken(Io::Closed, error);
        }
    }

    // The next $...#CS packet, acknowledgements and anything outside a packet skipped. `good` says
    // whether its checksum matched; run-length and escaped bytes are expanded. A peer that keeps
    // sending without ever finishing a packet is stopped by the deadline and by a bound on bytes.
    bool ReadPacket(std::string& out, bool& good, Clock::time_point deadline, std::string& error,
                    bool* silent = nullptr) {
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
                    if (r == Io::Timeout && silent && state == 0) {
                        *silent = true;
                        error = "no answer within the time given";
                        return false;
                    }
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
    int timeoutMs_, probeMs_;
    uint32_t packetSize_ = 0; // 0: the stub named none
    uint32_t step_ = kLargeStep;
    bool ack_ = true, noAckOffered_ = false;
    bool running_ = false, letRun_ = false;
    Style style_ = Style::Stopped;
    int depth_ = 0;
    std::string supported_, stop_, last_;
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
