// The memory of a running game, reached through an emulator's interface: PCSX2's PINE socket,
// DuckStation's shared-memory export, or a GDB remote stub. Offsets are image offsets (0 is the
// first byte of the RAM); each source maps them to its own addresses.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/image/Settings.h"

struct LiveOptions {
    int timeoutMs = 1000;               // one request and its reply
    int totalMs = 120000;               // one Read or Write, however many requests it takes
    int probeMs = 300;                  // a running GDB stub's answer, before it is interrupted
    uint32_t duckstationRam = 0x200000; // 0x800000 with the emulator's 8 MiB setting
};

class Prefs;
// LiveTimeout (milliseconds, 50 to 60000) and LiveDuckStationRAM (hex, 200000 or 800000) from
// ELFVorpane.ini; a damaged value keeps the default.
LiveOptions LiveOptionsFrom(const Prefs& prefs);

// The built-in PS2 RAM and PS1 RAM modes, which PCSX2's and DuckStation's memory are shown in.
inline constexpr ModeRecord kPs2RamMode{1, 4, FT_RAW, 1, 0, 0, 0, BO_LE32};
inline constexpr ModeRecord kPs1RamMode{7, 4, FT_RAW, 2, 0, 0, 0x80000000, BO_LE32};

// What a target says about itself, for the caption, the Attach window and `headers`.
struct LiveInfo {
    std::string kind;                                      // "PCSX2", "DuckStation", "GDB"
    std::string where;                                     // the socket, object or HOST:PORT
    std::string title;                                     // the game's name when the target tells it
    std::vector<std::pair<std::string, std::string>> rows; // NAME, VALUE
};

class LiveSource {
  public:
    virtual ~LiveSource() = default;

    // The mode the RAM is shown in, and the RAM's size in bytes.
    const ModeRecord& Mode() const { return mode_; }
    uint32_t RamSize() const { return ramSize_; }
    // Address the target gives the RAM byte at `offset`.
    uint32_t TargetAddress(uint32_t offset) const { return ramBase_ + offset; }

    // Bytes [offset, offset + n) of the RAM, in as few requests as the interface allows. False with
    // the reason (and nothing in `out` to rely on) when the range leaves the RAM or a step failed.
    bool Read(uint32_t offset, uint8_t* out, uint32_t n, std::string& error);
    // Writes, then reads the range back: true only when the game holds exactly these bytes.
    bool Write(uint32_t offset, const uint8_t* data, uint32_t n, std::string& error);

    // Several ranges at once, in as few requests as the interface allows (PINE: one batch while it
    // fits the emulator's limits; GDB: one m or M packet a range, sent back to back; shared memory:
    // one pass). Writes are not read back: a caller that refreshes reads them again anyway.
    struct Span {
        uint32_t offset, size;
        uint8_t* data;
    };
    bool ReadSpans(const std::vector<Span>& spans, std::string& error);
    bool WriteSpans(const std::vector<Span>& spans, std::string& error);

    // Asks the target for its identity (one request per field; fields it refuses are left out).
    virtual LiveInfo Info() = 0;
    // The short name the caption shows: the game's title, or what the target is.
    std::string Caption();

    // False once the connection broke or the game went away; Lost() says why.
    bool Alive();
    const std::string& Lost() const { return lost_; }

    // Whether the last failed Read was the target refusing those addresses (a GDB stub's E reply
    // for unmapped memory) rather than a broken exchange.
    bool LastReadRefused() const { return refused_; }

    // From now on the game runs between reads and writes (a GDB stub is continued, and interrupted
    // only for an access when it cannot answer while running). False, with why, when it cannot be
    // read while it runs; it is left running then. PINE and shared memory never stop the game.
    virtual bool LetRun(std::string&) { return true; }
    // Requests sent so far (packets, batches), for the Attach window and `headers`.
    uint64_t Requests() const { return requests_; }

  protected:
    LiveSource(const ModeRecord& mode, uint32_t ramBase, uint32_t ramSize, const LiveOptions& opt)
        : mode_(mode), ramBase_(ramBase), ramSize_(ramSize), totalMs_(opt.totalMs) {}

    // One step at target address `addr`, n at most MaxChunk(); `got` how many bytes it read (a GDB
    // stub may answer fewer, and the next step goes on from there). A transport failure calls Fail.
    virtual bool ReadChunk(uint32_t addr, uint8_t* out, uint32_t n, uint32_t& got, std::string& error) = 0;
    virtual bool WriteChunk(uint32_t addr, const uint8_t* data, uint32_t n, std::string& error) = 0;
    virtual uint32_t MaxChunk() const = 0;
    // The spans, checked to lie in the RAM; by default a chunk at a time.
    virtual bool ReadSpansStep(const std::vector<Span>& spans, std::string& error);
    virtual bool WriteSpansStep(const std::vector<Span>& spans, std::string& error);
    bool SpansAccess(const std::vector<Span>& spans, std::string& error,
                     bool (LiveSource::*step)(const std::vector<Span>&, std::string&));
    // Checks the range and the link, then calls step(target address, offset done, count, done now)
    // per chunk, within the options' total time.
    template <typename Step> bool InSteps(uint32_t offset, uint32_t n, std::string& error, Step step);
    // Around each Read and Write (nested for a Write's read-back): a GDB stub that cannot answer
    // while running is stopped for the access and continued after it.
    virtual bool BeginAccess(std::string&) { return true; }
    virtual void EndAccess() {}
    // A last look at whether the game is still there (the connection may look fine).
    virtual bool StillThere() { return true; }

    bool WriteAndCheck(uint32_t offset, const uint8_t* data, uint32_t n, std::string& error);
    // Marks the source lost and returns false, so a step can end with `return Fail(error, why)`.
    bool Fail(std::string& error, const std::string& why);
    void Refused() { refused_ = true; }

    ModeRecord mode_;
    uint32_t ramBase_, ramSize_;
    std::string lost_;
    bool refused_ = false;
    int totalMs_;
    uint64_t requests_ = 0;
};

// What `--live` or the Attach window names: pine[:SLOT], duckstation[:PID], gdb:HOST:PORT.
struct LiveTarget {
    enum Kind { Pine, DuckStation, Gdb } kind = Pine;
    uint32_t slot = 28011; // PINE
    std::string pid;       // DuckStation, empty: the only one there
    std::string host, port;
};
// False with the reason for a target of none of the three forms.
bool ParseLiveTarget(const std::string& text, LiveTarget& target, std::string& error);

// Connects to what `target` names. A GDB target is shown in `gdbMode` (a RAW mode: its VirtualOffset
// and AddressMask place the RAM, its processor gives the size). Null with the reason when nothing
// answers.
std::unique_ptr<LiveSource> OpenLive(const LiveTarget& target, const ModeRecord& gdbMode, const LiveOptions& opt,
                                     std::string& error);

// RAM bytes a GDB target in mode m exposes: 32 MiB (R5900), 2 MiB (R3000), 8 MiB (R4300i).
uint32_t GdbRamSize(const ModeRecord& m);

// The PINE socket of `slot`: $XDG_RUNTIME_DIR/pcsx2.sock (/tmp when unset), ".SLOT" appended for a
// slot other than 28011.
std::string PineSocketPath(uint32_t slot);

// Targets that are there to attach to, for the Attach window: PINE sockets of the default slot and
// of any slot whose socket exists (with the game's title and serial when it answers), and
// DuckStation's shared-memory objects (with their pids).
struct LiveCandidate {
    LiveTarget target;
    std::string label;
};
std::vector<LiveCandidate> FindLiveTargets(const LiveOptions& opt);
// The pids of the duckstation_<pid> objects in /dev/shm, in order.
std::vector<std::string> FindDuckStationPids();

// Each interface on its own, for callers that found the socket, object or address themselves.
std::unique_ptr<LiveSource> OpenPine(const std::string& socketPath, const LiveOptions& opt,
                                     std::string& error);
// The object duckstation_<pid> (pid: decimal digits).
std::unique_ptr<LiveSource> OpenDuckStation(const std::string& pid, const LiveOptions& opt,
                                            std::string& error);
std::unique_ptr<LiveSource> OpenGdb(const std::string& host, const std::string& port, const ModeRecord& mode,
                                    const LiveOptions& opt, std::string& error);
// The same over a stream already connected to the emulator (`where` names it in messages); the
// source owns fd, and a failed greeting closes it.
std::unique_ptr<LiveSource> OpenPineStream(int fd, const std::string& where, const LiveOptions& opt);
std::unique_ptr<LiveSource> OpenGdbStream(int fd, const std::string& where, const ModeRecord& mode,
                                          const LiveOptions& opt, std::string& error);
