// The instruction search: one tight loop per kind over the image.
#include "core/search/AsmSearch.h"
#include "core/image/ImageState.h"

#include "core/codes/Export.h"
#include "core/image/Messages.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "isa/Rows.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {
// The primary opcode (bits 26-31) of a mnemonic, as the rows have it.
uint32_t OpcodeOf(const char* mnemonic) {
    const InsnRow* r = AsmRowOf(CPU_R4300, mnemonic);
    if (!r) r = AsmRowOf(CPU_R5900, mnemonic);
    return r ? r->match >> 26 : 0x3F;
}

uint64_t Ops(std::initializer_list<const char*> mnemonics) {
    uint64_t bits = 0;
    for (const char* m : mnemonics)
        bits |= uint64_t(1) << OpcodeOf(m);
    return bits;
}

struct Classes {
    uint32_t lui = OpcodeOf("LUI"), slti = OpcodeOf("SLTI"), andi = OpcodeOf("ANDI"), j = OpcodeOf("J");
    // Opcodes that can take the low half of a constant whose high half a LUI loaded.
    uint64_t luiPartners = Ops({"ADDI", "ADDIU", "ORI", "LD", "LWC1", "LWU", "LWR", "LHU", "LBU", "LW", "LWL",
                                "LH", "LB", "LDL", "LDR"});
    uint64_t addOr = Ops({"ADDI", "ADDIU", "ORI"});
    uint64_t doubleAdd = Ops({"DADDI", "DADDIU"});
};

const Classes& Opcodes() {
    static const Classes c;
    return c;
}

constexpr uint32_t kLookAhead = 11; // words after a LUI that may hold its partner

// What a scan does once the cheap compare (w AND mask) = value has matched.
enum class Then { Hit, OpcodeIn, LuiPartner };

struct Scan {
    uint32_t mask = 0, value = 1; // the default matches nothing
    Then then = Then::Hit;
    uint64_t opcodes = 0; // Then::OpcodeIn
    uint32_t low = 0;     // Then::LuiPartner: the partner's immediate
};

// The whole test of each kind as one masked compare where the encoding allows it.
Scan PlanScan(uint32_t type, uint32_t v, uint32_t mask, uint32_t language) {
    const Classes& c = Opcodes();
    const bool doubles = (language & 0xFF) != CPU_R3000;
    const uint64_t addOr = c.addOr | (doubles ? c.doubleAdd : 0);
    Scan s;
    const bool imm16 = v <= 0xFFFF;
    switch (type) {
    case SEARCH_REF32:
        s = {0xFFE0FFFF, c.lui << 26 | v >> 16, Then::LuiPartner, c.luiPartners, v & 0xFFFF};
        break;
    case SEARCH_LI16:
        if (imm16) s = {0x03E0FFFF, v, Then::OpcodeIn, addOr, 0}; // rs 0
        break;
    case SEARCH_SLTI16: // SLTI 0x0A and SLTIU 0x0B differ only in the low opcode bit
        if (imm16) s = {0xF800FFFF, c.slti << 26 | v, Then::Hit, 0, 0};
        break;
    case SEARCH_ADDOR16:
        if (imm16) s = {0x0000FFFF, v, Then::OpcodeIn, addOr, 0};
        break;
    case SEARCH_AND16:
        if (imm16) s = {0xFC00FFFF, c.andi << 26 | v, Then::Hit, 0, 0};
        break;
    case SEARCH_JUMP: // J 0x02 and JAL 0x03 differ only in the low opcode bit
        if (v <= 0x03FFFFFF) s = {0xFBFFFFFF, c.j << 26 | v, Then::Hit, 0, 0};
        break;
    case SEARCH_VALUE:
        s = {0xFFFFFFFF, v, Then::Hit, 0, 0};
        break;
    case SEARCH_MASKED:
        if ((v & ~mask) == 0) s = {mask, v, Then::Hit, 0, 0};
        break;
    default:
        break;
    }
    return s;
}

template <uint32_t Order> inline uint32_t Load(const uint8_t* p) {
    if constexpr (Order != BO_LE32 && Order != BO_V64 && Order != BO_BE32) {
        return 0xFFFFFFFF;
    } else {
        uint32_t x;
        std::memcpy(&x, p, 4);
        if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap32(x);
        if constexpr (Order == BO_BE32) return __builtin_bswap32(x);
        if constexpr (Order == BO_V64) return std::rotl(x, 16); // halves swapped, each little-endian
        return x;
    }
}

struct Hits {
    uint8_t* bits;
    size_t bytes;
    uint32_t ws;
    int shift;                        // log2 of ws when it is a power of two (the built-in modes), else -1
    uint32_t count = 0;
    void Count(uint32_t) { ++count; }
    void Set(uint32_t offset) {
        uint32_t i = shift >= 0 ? offset >> shift : offset / ws;
        if ((i >> 3) < bytes) bits[i >> 3] |= uint8_t(1u << (i & 7));
    }
};

template <uint32_t Order, Then T>
void Confirm(const Scan& s, const uint8_t* d, uint32_t limit, uint32_t o, uint32_t w, Hits& hits) {
    if constexpr (T == Then::Hit) {
        hits.Set(o);
        hits.Count(o);
    } else if constexpr (T == Then::OpcodeIn) {
        if ((s.opcodes >> (w >> 26)) & 1) {
            hits.Set(o);
            hits.Count(o);
        }
    } else {
        for (uint32_t k = 1; k <= kLookAhead; ++k) {
            uint64_t o2 = uint64_t(o) + 4 * k;
            if (o2 >= limit) break;
            uint32_t w2 = Load<Order>(d + o2);
            if ((w2 & 0xFFFF) == s.low && ((s.opcodes >> (w2 >> 26)) & 1)) {
                hits.Set(o);
                hits.Set(uint32_t(o2));
                hits.Count(o);
            }
        }
    }
}

// The word of the mode's byte order is a byte permutation of the bytes as the host loads them, and
// each of these permutations is its own inverse: the cheap compare can run on the raw loads against
// a permuted mask and value, which keeps the common path the same for every byte order.
template <uint32_t Order> uint32_t Permuted(uint32_t x) {
    uint8_t b[4];
    std::memcpy(b, &x, 4);
    return Load<Order>(b);
}

inline uint32_t RawLoad(const uint8_t* p) {
    uint32_t x;
    std::memcpy(&x, p, 4);
    return x;
}

// One pass over every word; blocks of 16 are first tested together so the common case (no word
// in the block matches) is a straight run of loads and compares.
template <uint32_t Order, Then T> void Run(const Scan& s, const uint8_t* d, uint32_t limit, Hits& hits) {
    constexpr bool known = Order == BO_LE32 || Order == BO_V64 || Order == BO_BE32;
    const uint32_t m = s.mask, v = s.value;
    const uint32_t rm = known ? Permuted<Order>(m) : 0, rv = known ? Permuted<Order>(v) : 0;
    const uint32_t words = (limit + 3) / 4;
    constexpr uint32_t kBlock = 16;
    uint32_t i = 0;
    if constexpr (known) {
        for (; i + kBlock <= words; i += kBlock) {
            const uint8_t* p = d + 4 * size_t(i);
            unsigned any = 0;
            for (uint32_t k = 0; k < kBlock; ++k)
                any |= (RawLoad(p + 4 * k) & rm) == rv;
            if (!any) [[likely]]
                continue;
            for (uint32_t k = 0; k < kBlock; ++k) {
                uint32_t w = Load<Order>(p + 4 * k);
                if ((w & m) == v) Confirm<Order, T>(s, d, limit, 4 * (i + k), w, hits);
            }
        }
    }
    for (; i < words; ++i) {
        uint32_t w = Load<Order>(d + 4 * size_t(i));
        if ((w & m) == v) Confirm<Order, T>(s, d, limit, 4 * i, w, hits);
    }
}

template <uint32_t Order> void RunFor(const Scan& s, const uint8_t* d, uint32_t limit, Hits& hits) {
    switch (s.then) {
    case Then::Hit:
        Run<Order, Then::Hit>(s, d, limit, hits);
        break;
    case Then::OpcodeIn:
        Run<Order, Then::OpcodeIn>(s, d, limit, hits);
        break;
    case Then::LuiPartner:
        Run<Order, Then::LuiPartner>(s, d, limit, hits);
        break;
    }
}
} // namespace

int SearchMIPS(ImageState& img, uint32_t SearchType, uint32_t value, uint32_t mask) {
    img.rescount = 0;
    img.reslisted = 0;
    const size_t resultBytes = MarkArrayBytes(img.ELFSize, img.mode());
    // The same image searched again keeps its array: a fresh megabyte each time costs page faults.
    if (img.Results.capacity() != resultBytes) {
        img.Results.clear();
        img.Results.shrink_to_fit();
    }
    try {
        img.Results.assign(resultBytes, 0);
    } catch (const std::bad_alloc&) {
        img.Results.clear();
        ShowMessage("Unable to allocate memory for Results info (SearchMIPS,1).");
        return 0;
    }
    const ModeRecord& mode = img.mode();
    const uint32_t limit = img.WordEnd();
    const uint32_t ws = EffectiveWordSize(img.mode());
    const std::vector<WordRun> runs = ListedRuns(img);
    Hits hits{img.Results.data(), img.Results.size(), ws, std::has_single_bit(ws) ? std::countr_zero(ws) : -1};
    const Scan s = PlanScan(SearchType, value, mask, mode.Language);
    const uint8_t* d = img.ELFData.data();
    switch (mode.ByteOrder) {
    case BO_LE32:
        RunFor<BO_LE32>(s, d, limit, hits);
        break;
    case BO_V64:
        RunFor<BO_V64>(s, d, limit, hits);
        break;
    case BO_BE32:
        RunFor<BO_BE32>(s, d, limit, hits);
        break;
    default:
        RunFor<0>(s, d, limit, hits);
        break; // every word reads as all ones
    }
    img.rescount = hits.count;
    // The lines a listing writes: a pair's words are two lines, and a LUI with two partners one.
    uint32_t listed = 0;
    for (const WordRun& r : runs)
        listed += CountResults(img, (r.begin + 3) & ~3u, r.end);
    img.reslisted = listed;
    return 0;
}

uint32_t ListedResultCount(const ImageState& img) {
    return img.reslisted;
}


void WriteResults(const ImageState& img, AtomicWriter& out) {
    WriteListing(img, out, ListedWords::Results, CODES_LISTING);
}

int PrintResults(const ImageState& img, const char* path) {
    AtomicWriter out;
    if (!path || !out.Create(path)) return ExportFailed("PrintResults", 1);
    WriteResults(img, out);
    if (!out.Commit()) return ExportFailed("PrintResults", 2);
    return 1;
}
