// Reference scan over the listed words, decoding the few instruction fields it needs itself.
#include "core/search/References.h"

#include "core/image/Settings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {

// What a primary opcode does, as far as following a register goes.
enum : uint8_t {
    WRT = 1,   // writes rt
    WRD = 2,   // writes rd (SPECIAL, MMI)
    MEM = 4,   // load or store, base rs plus a signed offset
    ADD = 8,   // ADDIU
    ORI = 16,  // ORI
    COP = 32,  // MFCz / CFCz write rt; BCz may branch
    BAD = 64,  // nothing of this processor: the path ends
    STO = 128, // with MEM: a store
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
    t.op[31] = c == kR5900 ? MEM | STO : BAD; // SQ
    for (int i = 32; i <= 38; ++i)
        t.op[i] = WRT | MEM;
    t.op[39] = wide ? WRT | MEM : BAD;
    for (int i : {40, 41, 42, 43, 46})
        t.op[i] = MEM | STO;
    t.op[44] = t.op[45] = wide ? MEM | STO : BAD;
    t.op[47] = wide ? 0 : BAD; // CACHE
    for (int i = 48; i <= 63; ++i)
        t.op[i] = BAD;
    t.op[49] = MEM;       // LWC1
    t.op[57] = MEM | STO; // SWC1
    if (c == kR3000) {
        for (int i : {48, 50, 51})
            t.op[i] = MEM; // LWCz
        for (int i : {56, 58, 59})
            t.op[i] = MEM | STO; // SWCz
    } else if (c == kR4300) {
        for (int i : {48, 52, 55})
            t.op[i] = WRT | MEM; // LL, LLD, LD
        for (int i : {56, 60})
            t.op[i] = WRT | MEM | STO; // SC, SCD
        t.op[53] = MEM;                // LDC1
        for (int i : {61, 63})
            t.op[i] = MEM | STO; // SDC1, SD
    } else {
        t.op[51] = 0;         // PREF
        t.op[55] = WRT | MEM; // LD
        t.op[54] = MEM;       // LQC2
        for (int i : {62, 63})
            t.op[i] = MEM | STO; // SQC2, SD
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

// Where control goes after a word (and its delay slot).
enum class Flow : uint8_t {
    Straight,
    Cond,       // a branch that may fall through
    CondLikely, // the delay slot runs only when taken
    Always,     // a branch or J that is always taken
    Call,       // JAL, and-link branches: the callee may rewrite any register
    Register,   // JR, JALR: nowhere known
};

struct Control {
    Flow flow = Flow::Straight;
    bool jump = false; // J or JAL (a `jump` reference), otherwise a branch
    uint32_t target = 0;
};

Control Decode(const CpuInfo& c, uint32_t w, uint32_t pc) {
    const uint32_t op = w >> 26, rs = Rs(w), rt = Rt(w);
    Control k;
    auto branch = [&](Flow f) {
        k.flow = f;
        k.target = pc + 4 + (Sext16(w) << 2);
        return k;
    };
    switch (op) {
    case 0: {
        const uint32_t funct = w & 63;
        if (funct == 8 || funct == 9) k.flow = Flow::Register; // JR, JALR
        return k;
    }
    case 1: // REGIMM: BLTZ, BGEZ, BLTZAL, BGEZAL and their likely forms
        if (rt == 0 || rt == 1) return branch(rt == 1 && rs == 0 ? Flow::Always : Flow::Cond);
        if (rt == 16 || rt == 17) return branch(Flow::Call);
        if (c.likely && (rt == 2 || rt == 3)) return branch(Flow::CondLikely);
        if (c.likely && (rt == 18 || rt == 19)) return branch(Flow::Call);
        return k;
    case 2:
    case 3:
        k.flow = op == 2 ? Flow::Always : Flow::Call;
        k.jump = true;
        k.target = ((pc + 4) & 0xF0000000) | (w & 0x03FFFFFF) << 2;
        return k;
    case 4:
        return branch(rs == rt ? Flow::Always : Flow::Cond);
    case 5:
        return branch(Flow::Cond);
    case 6:
    case 7:
        return rt == 0 ? branch(Flow::Cond) : k;
    case 20:
    case 21:
        return c.likely ? branch(Flow::CondLikely) : k;
    case 22:
    case 23:
        return c.likely && rt == 0 ? branch(Flow::CondLikely) : k;
    case 16:
    case 17:
    case 18:
        if (rs == 8 && rt <= 3 && (c.bcMask >> (op - 16) & 1))
            return branch(rt >= 2 ? Flow::CondLikely : Flow::Cond);
        return k;
    default:
        return k;
    }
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

// Whether `w` can complete a pair through its source or base register (not r0).
inline bool PartnerShaped(const CpuInfo& c, uint32_t w) {
    return Rs(w) != 0 && (c.op[w >> 26] & (ADD | ORI | MEM));
}

RefKind PartnerKind(const CpuInfo& c, uint32_t w) {
    const uint32_t f = c.op[w >> 26];
    if (!(f & MEM)) return RefKind::Addr;
    return (f & STO) ? RefKind::Store : RefKind::Load;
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

// A LUI's register is followed along every path the CPU may take from it, for at most kPath words,
// and into branch targets no further than kReach words from the LUI.
constexpr uint32_t kPath = 64;
constexpr uint32_t kReach = 256;

struct Found {
    uint32_t partner, lui;
    RefKind kind;
};

template <uint32_t Order> struct Scanner {
    const uint8_t* d;
    const CpuInfo& c;
    const Span& s;

    uint32_t Pc(uint32_t o) const { return (o + s.delta) | s.orMask; }
    uint32_t Word(uint32_t o) const { return Load<Order>(d + o); }

    // The window of offsets a follow from the LUI at `q` may visit: [lo, hi).
    uint32_t WindowLo(uint32_t q) const { return q - s.begin > 4 * kReach ? q - 4 * kReach : s.begin; }
    uint32_t WindowHi(uint32_t q) const {
        return uint32_t(std::min<uint64_t>(s.end, uint64_t(q) + 4 * (kReach + 1)));
    }

    // Calls got(offset, built, kind) for each partner reached from the LUI at `q`, nearest first;
    // got returning false ends the follow.
    template <class Got> void Follow(uint32_t q, Got&& got) const {
        const uint32_t lui = Word(q), r = Rt(lui), hi = lui & 0xFFFF;
        const uint32_t lo = WindowLo(q), end = WindowHi(q);
        constexpr uint32_t kNodes = 2 * kReach + 1;
        // A position is reached either as an instruction of its own or as the delay slot of the
        // branch before it; the two go on differently.
        uint64_t seen[2][(kNodes + 63) / 64] = {};
        struct Node {
            uint32_t at, dist;
            bool slot;
        };
        Node queue[2 * kNodes + 2];
        uint32_t head = 0, tail = 0;
        auto push = [&](int64_t at, uint32_t dist, bool slot) {
            if (dist > kPath || at < int64_t(lo) || at >= int64_t(end)) return;
            const uint32_t i = uint32_t(at - lo) / 4;
            uint64_t& bits = seen[slot][i / 64];
            if (bits >> (i % 64) & 1) return;
            bits |= uint64_t(1) << (i % 64);
            queue[tail++] = {uint32_t(at), dist, slot};
        };
        // Where control goes once the delay slot of the branch at `b` has run.
        auto afterSlot = [&](uint32_t b, uint32_t dist) {
            const Control k = Decode(c, Word(b), Pc(b));
            if (k.flow == Flow::Cond) push(int64_t(b) + 8, dist, false);
            if (k.flow == Flow::Cond || k.flow == Flow::CondLikely || k.flow == Flow::Always)
                push(int64_t(b) + int32_t(k.target - Pc(b)), dist, false);
        };
        // A LUI in a delay slot runs before its branch goes on.
        if (q >= s.begin + 4 && Decode(c, Word(q - 4), Pc(q - 4)).flow != Flow::Straight)
            afterSlot(q - 4, 1);
        else
            push(int64_t(q) + 4, 1, false);
        while (head < tail) {
            const Node n = queue[head++];
            const uint32_t w = Word(n.at);
            if (c.op[w >> 26] & BAD) continue;
            uint32_t built;
            if (Partner(c, w, r, hi, built) && !got(n.at, built, PartnerKind(c, w))) return;
            if (Dest(c, w) == r) continue;
            const Control k = Decode(c, w, Pc(n.at));
            if (n.slot) {
                if (k.flow == Flow::Straight) afterSlot(n.at - 4, n.dist + 1);
                continue;
            }
            if (k.flow == Flow::Straight) {
                push(int64_t(n.at) + 4, n.dist + 1, false);
                continue;
            }
            push(int64_t(n.at) + 4, n.dist + 1, true);
            if (k.flow == Flow::CondLikely) push(int64_t(n.at) + 8, n.dist + 2, false);
        }
    }

    void FollowFor(uint32_t q, uint32_t target, std::vector<Found>& out) const {
        Follow(q, [&](uint32_t p, uint32_t built, RefKind kind) {
            if (built == target) out.push_back({p, q, kind});
            return true;
        });
    }

    // Jumps, branches and pointers of the word at `o`.
    void Direct(uint32_t o, uint32_t w, uint32_t target, std::vector<Reference>& out) const {
        const Control k = Decode(c, w, Pc(o));
        if (k.flow != Flow::Straight && k.flow != Flow::Register && k.target == target && (target & 3) == 0)
            out.push_back({o, Pc(o), k.jump ? RefKind::Jump : RefKind::Branch, o});
        if (w == target) out.push_back({o, Pc(o), RefKind::Pointer, o});
    }

    // A branch-free filter over a block of words (so the compiler can vectorise it) picks the
    // few that may refer to the target: words carrying its low half, jumps, branches and pointers
    // to it. Only around the words carrying the low half are LUIs of its upper half looked for.
    void Scan(uint32_t target, std::vector<Reference>& out, std::vector<Found>& pairs) const {
        const uint32_t jalWord = 0x0C000000 | ((target >> 2) & 0x03FFFFFF), lo = target & 0xFFFF;
        constexpr uint32_t kBlock = 256;
        // The filter reads each word as the host loads it. Big-endian images compare swapped
        // fields with swapped constants, so no per-word byte swap is needed.
        constexpr bool kSwapped = Order == BO_BE32 && std::endian::native == std::endian::little;
        auto swap16 = [](uint32_t v) { return ((v & 0xFF) << 8) | (v >> 8 & 0xFF); };
        auto raw = [&](uint32_t v) { return kSwapped ? __builtin_bswap32(v) : v; };
        const uint32_t tgtRaw = raw(target), jalRaw = raw(jalWord), bit26 = raw(0x04000000);
        const uint32_t opMask = raw(0xA0000000), loRaw = kSwapped ? swap16(lo) : lo;
        auto want = [&](uint32_t o, const uint8_t* p) {
            uint32_t x;
            if constexpr (kSwapped)
                std::memcpy(&x, p, 4);
            else
                x = Load<Order>(p);
            const uint32_t imm = kSwapped ? x >> 16 : x & 0xFFFF;
            uint32_t disp = ((target - Pc(o) - 4) >> 2) & 0xFFFF;
            if constexpr (kSwapped) disp = swap16(disp);
            // Ops 0-7 and 16-23 hold every branch (and J, JAL, which differ in bit 26 only).
            return uint32_t((x == tgtRaw) | ((x | bit26) == jalRaw) | (imm == loRaw) |
                            (((x & opMask) == 0) & (imm == disp)));
        };
        std::vector<uint32_t> lows;
        auto check = [&](uint32_t o, uint32_t w) {
            Direct(o, w, target, out);
            if ((w & 0xFFFF) == lo && PartnerShaped(c, w)) lows.push_back(o);
        };
        uint32_t first = s.begin;
        // Whole blocks: a fixed trip count and a plain reduction let the compiler vectorise the
        // filter; in a block with any candidate, the words it kept are decoded.
        for (; s.end - first >= 4 * kBlock; first += 4 * kBlock) {
            const uint8_t* p = d + first;
            uint32_t any = 0, hit[kBlock];
            for (uint32_t i = 0; i < kBlock; ++i)
                any |= hit[i] = want(first + 4 * i, p + 4 * i);
            if (!any) continue;
            for (uint32_t i = 0; i < kBlock; ++i)
                if (hit[i]) check(first + 4 * i, Load<Order>(p + 4 * i));
        }
        for (uint32_t o = first; o < s.end; o += 4)
            if (want(o, d + o)) check(o, Load<Order>(d + o));

        // A LUI at q reaches [WindowLo(q), WindowHi(q)), so the LUIs that may reach p lie in the
        // same window around p. Overlapping windows are looked through once.
        const uint32_t hiOri = target >> 16, hiAdd = (target - Sext16(target)) >> 16;
        const uint32_t luiOri = 0x3C000000 | hiOri, luiAdd = 0x3C000000 | hiAdd;
        uint32_t looked = s.begin;
        for (uint32_t p : lows) {
            for (uint32_t q = std::max(looked, WindowLo(p)), end = WindowHi(p); q < end; q += 4) {
                const uint32_t w = Word(q), key = w & 0xFFE0FFFF; // rt aside
                if ((key == luiOri || key == luiAdd) && IsLui(w)) FollowFor(q, target, pairs);
            }
            looked = std::max(looked, WindowHi(p));
        }
    }

    // The same answer without the filter: every word decoded, every LUI followed.
    void ScanPlainly(uint32_t target, std::vector<Reference>& out, std::vector<Found>& pairs) const {
        for (uint32_t o = s.begin; o < s.end; o += 4) {
            const uint32_t w = Word(o);
            Direct(o, w, target, out);
            if (IsLui(w)) FollowFor(o, target, pairs);
        }
    }

    std::optional<uint32_t> PairAt(uint32_t o) const {
        const uint32_t w = Word(o);
        std::optional<uint32_t> result;
        if (IsLui(w)) {
            Follow(o, [&](uint32_t, uint32_t built, RefKind) {
                result = built;
                return false;
            });
            return result;
        }
        if (!PartnerShaped(c, w)) return result;
        // The LUIs of its register that reach it: the nearest before it, else the nearest after.
        auto reaches = [&](uint32_t q) {
            const uint32_t v = Word(q);
            if (!IsLui(v) || Rt(v) != Rs(w)) return false;
            Follow(q, [&](uint32_t p, uint32_t built, RefKind) {
                if (p == o) result = built;
                return p != o;
            });
            return result.has_value();
        };
        const uint32_t lo = o - s.begin > 4 * kReach ? o - 4 * kReach : s.begin;
        for (uint32_t q = o; q > lo;)
            if (reaches(q -= 4)) return result;
        const uint32_t hi = uint32_t(std::min<uint64_t>(s.end, uint64_t(o) + 4 * (kReach + 1)));
        for (uint32_t q = o + 4; q < hi; q += 4)
            if (reaches(q)) return result;
        return result;
    }
};

// The pairs' rows: each partner once per kind (with the first LUI reaching it), each LUI once.
void AddPairs(std::vector<Found>& pairs, const Span& s, std::vector<Reference>& out) {
    auto pc = [&](uint32_t o) { return (o + s.delta) | s.orMask; };
    std::sort(pairs.begin(), pairs.end(), [](const Found& a, const Found& b) {
        return a.partner != b.partner ? a.partner < b.partner
               : a.kind != b.kind     ? a.kind < b.kind
                                      : a.lui < b.lui;
    });
    std::vector<uint32_t> luis;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Found& f = pairs[i];
        if (i > 0 && pairs[i - 1].partner == f.partner && pairs[i - 1].kind == f.kind) continue;
        out.push_back({f.partner, pc(f.partner), f.kind, f.lui});
        luis.push_back(f.lui);
    }
    std::sort(luis.begin(), luis.end());
    luis.erase(std::unique(luis.begin(), luis.end()), luis.end());
    for (uint32_t q : luis)
        out.push_back({q, pc(q), RefKind::Hi, q});
    std::stable_sort(out.begin(), out.end(), [](const Reference& a, const Reference& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.kind < b.kind;
    });
    pairs.clear();
}

bool before(const Reference& a, const Reference& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.kind < b.kind;
}

template <uint32_t Order, bool Plain>
std::vector<Reference> ScanAll(const RefImage& img, const CpuInfo* c, uint32_t target) {
    std::vector<Reference> out;
    std::vector<Found> pairs;
    auto pointers = [&](const Span& s) {
        for (uint32_t o = s.begin; o < s.end; o += 4)
            if (Load<Order>(img.data + o) == target)
                out.push_back({o, (o + s.delta) | s.orMask, RefKind::Pointer, o});
    };
    for (const WordRun& r : img.runs) {
        Span s;
        if (!Clip(r, img.size, s)) continue;
        if (!c) {
            pointers(s);
            continue;
        }
        Scanner<Order> scan{img.data, *c, s};
        const size_t from = out.size();
        if constexpr (Plain)
            scan.ScanPlainly(target, out, pairs);
        else
            scan.Scan(target, out, pairs);
        if (pairs.empty()) continue;
        std::vector<Reference> paired;
        AddPairs(pairs, s, paired);
        std::vector<Reference> direct(out.begin() + ptrdiff_t(from), out.end());
        out.resize(from);
        std::merge(direct.begin(), direct.end(), paired.begin(), paired.end(), std::back_inserter(out),
                   before);
    }
    for (const WordRun& r : img.dataRuns) {
        Span s;
        if (Clip(r, img.size, s)) pointers(s);
    }
    // Runs in rising order leave nothing to sort.
    if (!std::is_sorted(out.begin(), out.end(), before)) std::stable_sort(out.begin(), out.end(), before);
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
    if (!c) return std::nullopt;
    const Control k = Decode(*c, word, pc);
    if (k.flow == Flow::Straight || k.flow == Flow::Register) return std::nullopt;
    return k.target;
}

const char* RefKindName(RefKind kind) {
    switch (kind) {
    case RefKind::Jump:
        return "jump";
    case RefKind::Branch:
        return "branch";
    case RefKind::Hi:
        return "hi";
    case RefKind::Load:
        return "load";
    case RefKind::Store:
        return "store";
    case RefKind::Addr:
        return "addr";
    case RefKind::Pointer:
        return "pointer";
    }
    return "";
}

namespace {
template <bool Plain> std::vector<Reference> FindIn(const RefImage& img, uint32_t target) {
    if (!img.data) return {};
    const CpuInfo* c = CpuOf(img.processor);
    switch (img.byteOrder) {
    case BO_LE32:
        return ScanAll<BO_LE32, Plain>(img, c, target);
    case BO_V64:
        return ScanAll<BO_V64, Plain>(img, c, target);
    case BO_BE32:
        return ScanAll<BO_BE32, Plain>(img, c, target);
    default:
        return {};
    }
}
} // namespace

std::vector<Reference> FindReferences(const RefImage& img, uint32_t target) {
    return FindIn<false>(img, target);
}

std::vector<Reference> FindReferencesPlainly(const RefImage& img, uint32_t target) {
    return FindIn<true>(img, target);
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
