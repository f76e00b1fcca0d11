// The cheat search: snapshots of a game's memory narrowed step by step to the addresses whose value
// changed as the game's number did. Candidates are a set of slots (all, a bitmap, or a sorted list
// when few remain) plus their values packed in slot order; never an object per address.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/image/Settings.h"

enum class ScanType : uint8_t { U8, U16, U32, S8, S16, S32, F32, Bytes };
enum class ScanCmp : uint8_t {
    Eq,
    Ne,
    Gt,
    Lt,
    Between,
    Unknown, // first scan only: every slot a candidate
    Changed,
    Unchanged,
    Increased,
    Decreased,
    IncreasedBy,
    DecreasedBy,
    EqFirst,
};
constexpr int kScanTypes = 8;
constexpr int kScanCmps = 13;

const char* ScanTypeName(ScanType t); // "u8" ... "bytes"
const char* ScanCmpName(ScanCmp c);   // "eq" ... "eq-first"
std::optional<ScanType> ParseScanType(const std::string& s);
std::optional<ScanCmp> ParseScanCmp(const std::string& s);
uint32_t ScanTypeWidth(ScanType t); // 0 for bytes (the pattern decides)
bool CmpNeedsValue(ScanCmp c);      // eq ne gt lt between increased-by decreased-by
constexpr bool CmpReadsPrevious(ScanCmp c) { // changed unchanged increased decreased -by
    return c == ScanCmp::Changed || c == ScanCmp::Unchanged || c == ScanCmp::Increased || c == ScanCmp::Decreased ||
           c == ScanCmp::IncreasedBy || c == ScanCmp::DecreasedBy;
}
// Whether the comparison is offered for the type at a first or a later step; for bytes only
// eq, ne, and (later) changed, unchanged and eq-first.
bool CmpFits(ScanType t, ScanCmp c, bool first);

// A typed value: the bits of an integer or float (in the low `width` bytes), or a byte pattern with
// its mask (0 bytes are `??`).
struct ScanValue {
    uint64_t bits = 0;
    double number = 0; // float types: the value as typed
    std::vector<uint8_t> bytes, mask;
};
// Decimal for the integer and float types (0x for hexadecimal: a float's bit pattern), hex bytes
// with ?? wildcards for bytes. An empty optional with `error` set when the text does not read.
std::optional<ScanValue> ParseScanValue(ScanType t, const std::string& text, std::string& error);
// A value of width bytes read in the processor's byte order, as the type prints it ("-1", "100.5",
// "27BDFF10").
std::string FormatScanValue(ScanType t, const uint8_t* p, uint32_t width, bool bigEndian);

// One moment of the game's memory: the bytes of an image read in a mode. Where it came from (a
// dump, a save state, the open image, the running game) does not matter here.
struct ScanSnapshot {
    std::vector<uint8_t> bytes; // at least `size` bytes
    uint32_t size = 0;
    ModeRecord mode;
    std::string name; // shown in the step list; the file name or "(open image)"
};
// Reads the image of `path` in `mode` as Open would, and nothing of the editor around it (failures
// reported through ShowMessage).
bool LoadScanSnapshot(const std::string& path, const ModeRecord& mode, ScanSnapshot& out);

// Values in memory follow the processor: big-endian for the R4300i, little-endian otherwise.
bool ScanBigEndian(const ModeRecord& m);
// The console address of an image offset, and back (RAW and ROM modes as the address cell reads
// them; in an ELF mode addresses are file offsets).
uint32_t ScanAddressOf(const ModeRecord& m, uint32_t offset);
uint32_t ScanOffsetOf(const ModeRecord& m, uint32_t address);

// Shared, immutable bytes (a step's values, or a part of a loaded search file).
struct ScanBytes {
    std::shared_ptr<const uint8_t[]> owner;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Candidate slots of a step, in increasing order.
class ScanSet {
  public:
    enum Kind : uint8_t { All = 0, Bits = 1, List = 2 };
    static ScanSet MakeAll(uint32_t slots);
    static ScanSet MakeBits(std::vector<uint64_t> words, uint32_t slots); // counts the bits
    static ScanSet MakeList(std::vector<uint32_t> list, uint32_t slots);
    // A bitmap, or the sorted list when that is smaller.
    static ScanSet Compact(std::vector<uint64_t> words, uint32_t slots, uint64_t count);

    Kind kind() const { return kind_; }
    uint64_t count() const { return count_; }
    uint32_t slotCount() const { return slots_; }
    const std::vector<uint64_t>& words() const { return words_; }
    const std::vector<uint32_t>& list() const { return list_; }

    uint32_t Select(uint64_t index) const; // the index-th candidate's slot (index < count)
    uint64_t Rank(uint32_t slot) const;    // candidates before slot
    bool Contains(uint32_t slot) const;
    size_t Bytes() const; // memory held

  private:
    void BuildIndex();
    Kind kind_ = All;
    uint32_t slots_ = 0;
    uint64_t count_ = 0;
    std::vector<uint64_t> words_;
    std::vector<uint32_t> blockRank_; // candidates before each block of 8 words
    std::vector<uint32_t> list_;
};

struct ScanStep {
    ScanCmp cmp = ScanCmp::Eq;
    std::string label; // the snapshot's name and the comparison as typed
    ScanSet set;
    ScanBytes values; // width bytes per candidate, in the snapshot's memory order
};

// What a step compares with: a comparison and its values.
struct ScanQuery {
    ScanCmp cmp = ScanCmp::Eq;
    ScanValue a, b;
    double tolerance = 0; // float types
    std::string text;     // how the user gave it, for the step list
};

// A long step reports its progress (0..1000) and stops early when asked.
struct ScanProgress {
    std::atomic<uint32_t> permille{0};
    std::atomic<bool> cancel{false};
};

struct ScanRow {
    uint32_t address = 0, offset = 0;
    const uint8_t* first = nullptr;
    const uint8_t* previous = nullptr; // null at the first step
    const uint8_t* current = nullptr;
};

class CheatSearch {
  public:
    bool started() const { return !steps_.empty(); }
    ScanType type() const { return type_; }
    uint32_t width() const { return width_; }
    uint32_t align() const { return align_; }
    const ModeRecord& mode() const { return mode_; }
    uint32_t snapshotSize() const { return size_; }
    uint32_t base() const { return base_; }
    bool bigEndian() const { return ScanBigEndian(mode_); }
    const std::vector<ScanStep>& steps() const { return steps_; }
    uint64_t count() const { return steps_.empty() ? 0 : steps_.back().set.count(); }

    // Steps are computed aside and pushed only when they finished, so a refused or cancelled step
    // leaves the search as it was: nothing, with `error` set ("" when cancelled). A new search in
    // the snapshot's mode, values starting at image offsets `from`..`to` (inclusive):
    static std::optional<CheatSearch> Start(const ScanSnapshot& snap, ScanType type, bool anyAlign,
                                            uint32_t from, uint32_t to, const ScanQuery& q,
                                            std::string& error, ScanProgress* progress = nullptr);
    std::optional<ScanStep> ComputeNext(const ScanSnapshot& snap, const ScanQuery& q, std::string& error,
                                        ScanProgress* progress = nullptr) const;
    void Push(ScanStep step) { steps_.push_back(std::move(step)); }
    bool Undo(); // false at the first step (which New Search drops)
    void Clear() { *this = CheatSearch(); }

    // Results of the last step, formatted on demand.
    ScanRow Row(uint64_t index) const;
    std::string Value(const uint8_t* p) const { return FormatScanValue(type_, p, width_, bigEndian()); }

    // The versioned search file; written through a temporary and a rename. Append adds the last
    // step to the file that holds the ones before it (another file is written whole); a step that
    // cannot be written leaves the file as it was. Load refuses a damaged or foreign file with a
    // message naming it and leaves the search as it was.
    bool Save(const std::string& path, std::string& error) const;
    bool Append(const std::string& path, std::string& error) const;
    bool Load(const std::string& path, std::string& error);

  private:
    friend struct ScanFileCodec;
    ModeRecord mode_;
    ScanType type_ = ScanType::U32;
    uint32_t width_ = 4, align_ = 4, size_ = 0, base_ = 0, slots_ = 0;
    std::vector<ScanStep> steps_;
};

// Code lines that write `value` (width bytes, the type's value) at the result's address, for a code
// format of Export.h (CODES_PS2, CODES_PS1, CODES_N64, CODES_PNACH): by the width, the device's 8,
// 16 or 32-bit write; a value the address does not align for is written byte by byte.
class AtomicWriter;
void PutScanCodeLines(AtomicWriter& out, uint32_t CodeFormat, uint32_t address, const ScanValue& value,
                      ScanType type, uint32_t width, bool bigEndian);
// The number of code-device writes PutScanCodeLines makes (for the pnach header's count).
uint32_t ScanCodeWrites(uint32_t address, ScanType type, uint32_t width);
// Why a search in mode `m` gives no codes ("" when it does): codes write RAM, and a search of ELF
// files or N64 ROMs holds file offsets, which no code can address.
std::string ScanCodesProblem(const ModeRecord& m);
