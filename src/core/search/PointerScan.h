// The pointer scan: chains of pointers from a fixed address to a value that lives on the heap, so a
// code can follow them after the value moved. Each snapshot's pointers are indexed once (pointer
// value to the addresses holding it); the walk goes back from each session's value level by level,
// keeping at each level only the offsets that hold in every snapshot.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/search/CheatScan.h"

class AtomicWriter;

constexpr uint32_t kPointerMaxDepth = 6;

// One run of the game: where the value is, and the snapshots taken while it stayed there.
struct PointerSession {
    std::string name;
    uint32_t target = 0; // as the address cell reads it
    std::vector<std::shared_ptr<const ScanSnapshot>> snapshots;
};

struct PointerRange {
    uint32_t from = 0, to = 0; // addresses, inclusive
};

struct PointerOptions {
    uint32_t depth = 4; // 1 to kPointerMaxDepth
    uint32_t maxOffset = 0x1000;
    bool anyAlign = false;             // offsets any byte count, else multiples of 4
    std::vector<PointerRange> statics; // where a base may be; none: anywhere
    uint64_t limit = 10000;            // chains listed
    uint64_t budget = 12u << 20;       // partial chains one snapshot may hold at a level
};

// [[[base] + o1] + o2] ... + o(depth).
struct PointerChain {
    uint32_t base = 0; // address
    uint32_t depth = 0;
    std::array<uint32_t, kPointerMaxDepth> offsets{};
    bool operator==(const PointerChain&) const = default;
};
// Shortest first, then the smaller offsets (their sum, then from the first), then the lower base.
bool PointerChainBefore(const PointerChain& a, const PointerChain& b);

struct PointerScanResult {
    std::vector<PointerChain> chains; // in order, at most the limit
    uint64_t found = 0;               // chains of the levels walked, listed or not
    uint32_t levels = 0;              // levels walked in full
    uint64_t candidates = 0;          // partial chains kept over the levels, in every snapshot
    enum class Stop : uint8_t { Done, Limit, Budget } stop = Stop::Done;
};

// Whether the sessions and options make a scan: at least one session, each with snapshots of one
// console's RAM of one size (any dump or state mode that reads RAM), each target inside it; the
// reason otherwise, naming the snapshot.
bool CheckPointerScan(const std::vector<PointerSession>& sessions, const PointerOptions& opt,
                      std::string& error);
// The chains that reach every session's target; nothing with `error` set when refused, with it
// empty when cancelled.
std::optional<PointerScanResult> ScanPointers(const std::vector<PointerSession>& sessions,
                                              const PointerOptions& opt, std::string& error,
                                              ScanProgress* progress = nullptr);

// A pointer as the processor follows it: its image offset in `m`, or nothing when it points
// outside a RAM of `size` bytes or is null. PS2 pointers are 00000000-based (with the uncached
// mirrors and KSEG0/KSEG1) and point above the kernel's RAM (00080000 on); PS1 and N64 ones are
// KSEG0 or KSEG1 addresses.
std::optional<uint32_t> PointerOffset(const ModeRecord& m, uint32_t size, uint32_t pointer);
// The processor's word at an image offset (a whole word inside the snapshot).
std::optional<uint32_t> SnapshotWord(const ScanSnapshot& s, uint32_t offset);

// The addresses a chain passes through in a snapshot after its base, the last the value's; fewer
// than its depth when a pointer on the way is null or leaves the RAM.
std::vector<uint32_t> PointerPasses(const ScanSnapshot& s, const PointerChain& c);

// "2 00123450 +10 +8".
std::string PointerChainText(const PointerChain& c);
// "[[00123450]+10]+8".
std::string PointerChainBrackets(const PointerChain& c);
// The chain, then per snapshot " | " and the addresses it passes through.
std::string PointerResultLine(const PointerChain& c, const std::vector<PointerSession>& sessions);
// What the listing's first line says about where bases may be.
std::string PointerStaticText(const PointerOptions& opt, bool fromProgram);
extern const char* const kPointerOneSession;

// The sections a program loads (allocated ones with a size), as base ranges; false with the reason
// when the file is no ELF that can be read.
bool ProgramStaticRanges(const std::string& path, std::vector<PointerRange>& out, std::string& error);

// The write's size in a PCSX2 pointer code: 0 8-bit, 1 16-bit, 2 32-bit.
std::optional<uint32_t> PointerWriteSize(uint32_t width);
// The chain as PCSX2's type-6 code writing `value`: `6aaaaaaa vvvvvvvv`, `000Xnnnn iiiiiiii`, then
// the further offsets two to a line (the last line's second offset 0 when one is left over).
std::vector<std::pair<uint32_t, uint32_t>> PointerCodeWords(const PointerChain& c, uint32_t value,
                                                            uint32_t writeSize);
// The code's lines as raw PS2 codes ("60123450 00000063") or pnach lines
// ("patch=1,EE,60123450,extended,00000063"); CR LF.
void PutPointerCode(AtomicWriter& out, uint32_t CodeFormat,
                    const std::vector<std::pair<uint32_t, uint32_t>>& words);

// One chain as a cheat of its own: in pnach form a "[Pointer BASE +O1 ...]" group and its lines, as
// raw codes a "// DEPTH BASE +O1 ..." comment and the lines.
void PutPointerCheat(AtomicWriter& out, uint32_t CodeFormat, const PointerChain& c, uint32_t value,
                     uint32_t writeSize);
// For a device without pointer codes: "// [[BASE]+O1]+O2: ADDRESS in NAME", then the device's plain
// write of `value` at the address the chain reaches in the snapshot (CODES_PS2, CODES_PS1,
// CODES_N64), or "// ... does not reach the RAM in NAME" alone.
void PutPointerPlainWrite(AtomicWriter& out, uint32_t CodeFormat, const PointerChain& c, const ScanSnapshot& s,
                          const ScanValue& value, ScanType type, uint32_t width);
