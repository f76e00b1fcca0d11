// Reference scan over the listed words, decoding the few instruction fields it needs itself.
#include "core/References.h"

#include "core/Settings.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// What a primary opcode does, as far as following a register goes.
enum : uint8_t {
    WRT = 1,  // writes rt
    WRD = 2,  // writes rd (SPECIAL, MMI)
    MEM = 4,  // load or store, base rs plus a signed offset
    ADD = 8,  // ADDIU
    ORI = 16, // ORI
    COP = 32, // MFCz / CFCz write rt; BCz may branch
    BAD = 64, // nothing of this processor: straight code ends
};

enum Cpu { kR5900, kR4300, kR3000 };

struct CpuInfo {
    uint8_t op[64];
    bool likely;    // branch-likely forms exist
    uint8_t bcMask; // bit z: BCzF/BCzT (and their likely forms) exist
};

constexpr CpuInfo MakeCpu(Cpu c) {
    CpuInfo t{};
    const bool wide = c != kR3000; // MIPS III and the R5900's 64-bit loads and stores
    for (int i = 8; i <= 15; ++i)
        t.op[i] = WRT;
    t.op[9] |= ADD;
    t.op[13] |= ORI;
    t.op[0] = WRD;
    t.op[16] = t.op[17] = t.op[18] = COP;
    t.op[19] = c == kR3000 ? COP : BAD;
    for (int i = 20; i <= 23; ++i)
        t.op[i] = wide ? 0 : BAD;
    t.op[24] = t.op[25] = wide ? WRT : BAD;
    t.op[26] = t.op[27] = wide ? WRT | MEM : BAD;
    t.op[28] = c == kR5900 ? WRD : BAD;
    t.op[29] = BAD;
    t.op[30] = c == kR5900 ? WRT | MEM : BAD; // LQ
    t.op[31] = c == kR5900 ? MEM : BAD;       // SQ
    for (int i = 32; i <= 38; ++i)
        t.op[i] = WRT | MEM;
    t.op[39] = wide ? WRT | MEM : BAD;
    for (int i : {40, 41, 42, 43, 46})
        t.op[i] = MEM;
    t.op[44] = t.op[45] = wide ? MEM : BAD;
    t.op[47] = wide ? 0 : BAD; // CACHE
    for (int i = 48; i <= 63; ++i)
        t.op[i] = BAD;
    t.op[49] = t.op[57] = MEM; // LWC1, SWC1
    if (c == kR3000) {
        for (int i : {48, 50, 51, 56, 58, 59})
            t.op[i] = MEM; // LWCz, SWCz
    } else if (c == kR4300) {
        for (int i : {48, 52, 55, 56, 60})
            t.op[i] = WRT | MEM; // LL, LLD, LD, SC, SCD
        for (int i : {53, 61, 63})
            t.op[i] = MEM; // LDC1, SDC1, SD
    } else {
        t.op[51] = 0;         // PREF
        t.op[55] = WRT | MEM; // LD
        for (int i : {54, 62, 63})
            t.op[i] = MEM; // LQC2, SQC2, SD
    }
    t.likely = wide;
    t.bcMask = c == kR5900 ? 0x7 : c == kR4300 ? 0x2 : 0;
    return t;
}

constexpr CpuInfo kCpus[] = {MakeCpu(kR5900), MakeCpu(kR4300), MakeCpu(kR3000)};

const CpuInfo* CpuOf(uint32_t processor) {
    switch (processor & 0xFF) {
    case CPU_R5900:
        return &kCpus[kR5900];
    case CPU_R4300:
        return &kCpus[kR4300];
    case CPU_R3000:
        return &kCpus[kR3000];
    default:
        return nullptr;
    }
}

inline uint32_t Rs(uint32_t w) {
    return (w >> 21) & 31;
}
inline uint32_t Rt(uint32_t w) {
    return (w >> 16) & 31;
}
inline uint32_t Rd(uint32_t w) {
    return (w >> 11) & 31;
}
inline uint32_t Sext16(uint32_t w) {
    return uint32_t(int32_t(int16_t(w & 0xFFFF)));
}

enum Flow { kStraight, kBranch, kJump, kRegisterJump };

// Jumps and branches by their fields; `target` set for the first two kinds.
Flow Control(const CpuInfo& c, uint32_t w, uint32_t pc, uint32_t& target) {
    const uint32_t op = w >> 26, rt = Rt(w);
    bool branch = false;
    switch (op) {
    case 0: {
        uint32_t funct = w & 63;
        return (funct == 8 || funct == 9) ? kRegisterJump : kStraight; // JR, JALR
    }
    case 1: // REGIMM: BLTZ, BGEZ, BLTZAL, BGEZAL and their likely forms
        branch = rt == 0 || rt == 1 || rt == 16 || rt == 17 ||
                 (c.likely && (rt == 2 || rt == 3 || rt == 18 || rt == 19));
        break;
    case 2:
    case 3:
        target = ((pc + 4) & 0xF0000000) | (w & 0x03FFFFFF) << 2;
        return kJump;
    case 4:
    case 5:
        branch = true;
        break;
    case 6:
    case 7:
        branch = rt == 0;
        break;
    case 20:
    case 21:
        branch = c.likely;
        break;
    case 22:
    case 23:
        branch = c.likely && rt == 0;
        break;
    case 16:
    case 17:
    case 18:
        branch = Rs(w) == 8 && rt <= 3 && (c.bcMask >> (op - 16) & 1);
        break;
    default:
        break;
    }
    if (!branch) return kStraight;
    target = pc + 4 + (Sext16(w) << 2);
    return kBranch;
}

// The general register a word writes; 0 when none (r0 is never followed).
uint32_t Dest(const CpuInfo& c, uint32_t w) {
    const uint32_t op = w >> 26, f = c.op[op];
    if (f & WRT) return Rt(w);
    if (f & WRD) {
        if (op == 0) {
            uint32_t funct = w & 63;
            // JR, SYSCALL, BREAK, SYNC and the traps keep codes, not registers, in rd's bits.
            if (funct == 8 || funct == 12 || funct == 13 || funct == 15 || (funct >= 48 && funct <= 55))
                return 0;
        }
        return Rd(w);
    }
    if (op == 1) return (Rt(w) >= 16 && Rt(w) <= 19) ? 31 : 0; // and-link branches
    if (op == 3) return 31;
    if ((f & COP) && Rs(w) <= 2) return Rt(w); // MFCz, DMFCz / QMFC2, CFCz
    return 0;
}

inline bool IsLui(uint32_t w) {
    return (w >> 26) == 15 && Rs(w) == 0 && Rt(w) != 0;
}

// The address a partner word builds with the upper half `hi` in its base or source register `r`.
inline bool Partner(const CpuInfo& c, uint32_t w, uint32_t r, uint32_t hi, uint32_t& built) {
    const uint32_t f = c.op[w >> 26];
    if (Rs(w) != r || !(f & (ADD | ORI | MEM))) return false;
    built = (f & ORI) ? (hi << 16 | (w & 0xFFFF)) : (hi << 16) + Sext16(w);
    return true;
}

// Spelled as byte arithmetic, which the compiler vectorises in the scan's filter loop.
template <uint32_t Order> inline uint32_t Load(const uint8_t* p) {
    if constexpr (Order == BO_BE32)
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    if constexpr (Order == BO_V64)
        return uint32_t(p[1]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[3]) << 8 | p[2];
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// One run clipped to whole words of the image.
struct Span {
    uint32_t begin, end, delta, orMask;
};

bool Clip(const WordRun& r, size_t size, Span& s) {
    uint64_t b = (uint64_t(r.begin) + 3) & ~uint64_t(3);
    uint64_t e = std::min<uint64_t>(r.end, size >= 3 ? size - 3 : 0);
    if (b >= e) return false;
    s = {uint32_t(b), uint32_t(e), r.delta, r.orMask};
    return true;
}

template <uint32_t Order> struct Scanner {
    const uint8_t* d;
    const CpuInfo& c;
    const Span& s;

    uint32_t Pc(uint32_t o) const { return (o + s.delta) | s.orMask; }

    bool InDelaySlot(uint32_t o) const {
        if (o < s.begin + 4) return false;
        uint32_t t;
        return Control(c, Load<Order>(d + o - 4), Pc(o - 4), t) != kStraight;
    }

    // Calls got(offset, address) for each partner of the LUI at `o`, in order.
    template <class Got> void Follow(uint32_t o, Got&& got) const {
        const uint32_t lui = Load<Order>(d + o), r = Rt(lui), hi = lui & 0xFFFF;
        if (InDelaySlot(o)) return;
        uint64_t stop = uint64_t(o) + 4 + 64 * 4; // one past the last word followed
        for (uint64_t p = uint64_t(o) + 4; p < stop && p < s.end; p += 4) {
            const uint32_t w = Load<Order>(d + p);
            if (c.op[w >> 26] & BAD) return;
            uint32_t built;
            if (Partner(c, w, r, hi, built) && !got(uint32_t(p), built)) return;
            if (Dest(c, w) == r) return;
            uint32_t t;
            if (Control(c, w, Pc(uint32_t(p)), t) != kStraight)
                stop = std::min(stop, p + 8); // its delay slot, then stop
        }
    }

    // The full decode of a word the filter let through.
    void Check(uint32_t o, uint32_t w, uint32_t target, std::vector<Reference>& out) const {
        if (w == target) out.push_back({o, Pc(o), RefKind::Pointer, o});
        // Every partner of a pair building the target carries its low half.
        uint32_t lui, built;
        if ((w & 0xFFFF) == (target & 0xFFFF) && PairOfPartner(o, w, lui, built) && built == target)
            out.push_back({o, Pc(o), RefKind::HiLo, lui});
        uint32_t t;
        Flow f = Control(c, w, Pc(o), t);
        if ((f == kJump || f == kBranch) && t == target && (target & 3) == 0)
            out.push_back({o, Pc(o), f == kJump ? RefKind::Jump : RefKind::Branch, o});
    }

    // A branch-free filter over a block of words (so the compiler can vectorise it) picks the
    // few that may refer to the target; only those are decoded.
    void Scan(uint32_t target, std::vector<Reference>& out) const {
        const uint32_t jalWord = 0x0C000000 | ((target >> 2) & 0x03FFFFFF), lo = target & 0xFFFF;
        constexpr uint32_t kBlock = 256;
        // The filter reads each word as the host loads it. Big-endian images compare swapped
        // fields with swapped constants, so no per-word byte swap is needed.
        constexpr bool kSwapped = Order == BO_BE32 && std::endian::native == std::endian::little;
        auto swap16 = [](uint32_t v) { return ((v & 0xFF) << 8) | (v >> 8 & 0xFF); };
        const uint32_t tgtRaw = kSwapped ? __builtin_bswap32(target) : target;
        const uint32_t jalRaw = kSwapped ? __builtin_bswap32(jalWord) : jalWord;
        const uint32_t bit26 = kSwapped ? 0x00000004 : 0x04000000, opMask = kSwapped ? 0xA0 : 0xA0000000;
        const uint32_t loRaw = kSwapped ? swap16(lo) : lo;
        auto want = [&](uint32_t o, const uint8_t* p) {
            uint32_t x;
            if constexpr (kSwapped)
                std::memcpy(&x, p, 4);
            else
                x = Load<Order>(p);
            const uint32_t imm = kSwapped ? x >> 16 : x & 0xFFFF;
            uint32_t disp = ((target - Pc(o) - 4) >> 2) & 0xFFFF;
            if constexpr (kSwapped) disp = swap16(disp);
            // Ops 0-7 and 16-23 hold every branch (and J, JAL, which differ in bit 26 only); hi/lo
            // partners carry the target's low half.
            return uint32_t((x == tgtRaw) | ((x | bit26) == jalRaw) | (imm == loRaw) |
                            (((x & opMask) == 0) & (imm == disp)));
        };
        uint32_t first = s.begin;
        // Whole blocks: a fixed trip count and a plain reduction let the compiler vectorise the
        // filter; a block with any candidate is looked at word by word.
        for (; s.end - first >= 4 * kBlock; first += 4 * kBlock) {
            const uint8_t* p = d + first;
            uint32_t any = 0;
            for (uint32_t i = 0; i < kBlock; ++i)
                any |= want(first + 4 * i, p + 4 * i);
            if (!any) continue;
            for (uint32_t i = 0; i < kBlock; ++i)
                if (want(first + 4 * i, p + 4 * i)) Check(first + 4 * i, Load<Order>(p + 4 * i), target, out);
        }
        for (uint32_t o = first; o < s.end; o += 4)
            if (want(o, d + o)) Check(o, Load<Order>(d + o), target, out);
    }

    // For a partner word at `o`: the LUI it pairs with and the address they build.
    bool PairOfPartner(uint32_t o, uint32_t w, uint32_t& lui, uint32_t& built) const {
        uint32_t unused;
        const uint32_t r = Rs(w);
        if (r == 0 || !Partner(c, w, r, 0, unused)) return false;
        // The nearest earlier word writing r must be a LUI whose straight run reaches this word.
        for (uint32_t k = 1; k <= 64 && o >= s.begin + 4 * k; ++k) {
            const uint32_t q = o - 4 * k, v = Load<Order>(d + q);
            if (IsLui(v) && Rt(v) == r) {
                bool reached = false;
                Follow(q, [&](uint32_t p, uint32_t b) {
                    if (p == o) reached = true, built = b;
                    return p < o;
                });
                lui = q;
                return reached;
            }
            uint32_t t;
            if ((c.op[v >> 26] & BAD) || Dest(c, v) == r) return false;
            if (k > 1 && Control(c, v, Pc(q), t) != kStraight) return false;
        }
        return false;
    }

    std::optional<uint32_t> PairAt(uint32_t o) const {
        const uint32_t w = Load<Order>(d + o);
        std::optional<uint32_t> result;
        if (IsLui(w)) {
            Follow(o, [&](uint32_t, uint32_t built) {
                result = built;
                return false;
            });
            return result;
        }
        uint32_t lui, built;
        if (PairOfPartner(o, w, lui, built)) result = built;
        return result;
    }
};

template <uint32_t Order>
std::vector<Reference> ScanAll(const RefImage& img, const CpuInfo* c, uint32_t target) {
    std::vector<Reference> out;
    for (const WordRun& r : img.runs) {
        Span s;
        if (!Clip(r, img.size, s)) continue;
        if (c) {
            Scanner<Order>{img.data, *c, s}.Scan(target, out);
        } else {
            for (uint32_t o = s.begin; o < s.end; o += 4)
                if (Load<Order>(img.data + o) == target)
                    out.push_back({o, (o + s.delta) | s.orMask, RefKind::Pointer, o});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Reference& a, const Reference& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.kind < b.kind;
    });
    return out;
}

template <uint32_t Order>
std::optional<uint32_t> PairIn(const RefImage& img, const CpuInfo& c, uint32_t offset) {
    for (const WordRun& r : img.runs) {
        Span s;
        if (Clip(r, img.size, s) && offset >= s.begin && offset < s.end && (offset & 3) == 0)
            return Scanner<Order>{img.data, c, s}.PairAt(offset);
    }
    return std::nullopt;
}

} // namespace

std::optional<uint32_t> ControlTarget(uint32_t processor, uint32_t word, uint32_t pc) {
    const CpuInfo* c = CpuOf(processor);
    uint32_t target = 0;
    if (!c) return std::nullopt;
    Flow f = Control(*c, word, pc, target);
    if (f != kJump && f != kBranch) return std::nullopt;
    return target;
}

const char* RefKindName(RefKind kind) {
    switch (kind) {
    case RefKind::Jump:
        return "jump";
    case RefKind::Branch:
        return "branch";
    case RefKind::HiLo:
        return "hi/lo";
    case RefKind::Pointer:
        return "pointer";
    }
    return "";
}

std::vector<Reference> FindReferences(const RefImage& img, uint32_t target) {
    if (!img.data) return {};
    const CpuInfo* c = CpuOf(img.processor);
    switch (img.byteOrder) {
    case BO_LE32:
        return ScanAll<BO_LE32>(img, c, target);
    case BO_V64:
        return ScanAll<BO_V64>(img, c, target);
    case BO_BE32:
        return ScanAll<BO_BE32>(img, c, target);
    default:
        return {};
    }
}

std::optional<uint32_t> PairAddress(const RefImage& img, uint32_t offset) {
    const CpuInfo* c = CpuOf(img.processor);
    if (!img.data || !c) return std::nullopt;
    switch (img.byteOrder) {
    case BO_LE32:
        return PairIn<BO_LE32>(img, *c, offset);
    case BO_V64:
        return PairIn<BO_V64>(img, *c, offset);
    case BO_BE32:
        return PairIn<BO_BE32>(img, *c, offset);
    default:
        return std::nullopt;
    }
}
