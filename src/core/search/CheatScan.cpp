// The cheat search's first scan and steps over snapshots.
#include "core/files/ImageFiles.h"
#include "core/search/CheatScan.h"

#include "core/image/WordAccess.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

constexpr uint32_t kChunkWords = 4096; // bitmap words between progress reports (256 Ki slots)

template <class T>
using Bits =
    std::conditional_t<sizeof(T) == 1, uint8_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;

template <class T, bool Big> inline T Load(const uint8_t* p) {
    Bits<T> v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (Big && sizeof(T) == 2) v = __builtin_bswap16(v);
    if constexpr (Big && sizeof(T) == 4) v = __builtin_bswap32(v);
    return std::bit_cast<T>(v);
}

template <class T> inline T FromBits(uint64_t bits) {
    return std::bit_cast<T>(Bits<T>(bits));
}

// The memory of a snapshot in the processor's byte order; a copy only when the mode keeps its words
// in another order.
const uint8_t* ConsoleBytes(const ScanSnapshot& s, std::vector<uint8_t>& scratch, std::string& error) {
    const uint32_t want = ScanBigEndian(s.mode) ? BO_BE32 : BO_LE32;
    const uint32_t order = s.mode.ByteOrder;
    if (s.bytes.size() < s.size) {
        error = "The snapshot holds fewer bytes than its size.";
        return nullptr;
    }
    if (order == want) return s.bytes.data();
    if (order != BO_LE32 && order != BO_BE32 && order != BO_V64) {
        error = "The image's byte order is not known.";
        return nullptr;
    }
    scratch.assign((size_t(s.size) + 3) & ~size_t(3), 0);
    std::memcpy(scratch.data(), s.bytes.data(), s.size);
    for (size_t o = 0; o < scratch.size(); o += 4)
        StoreWord(scratch.data(), uint32_t(o), LoadWord(scratch.data(), uint32_t(o), order), want);
    return scratch.data();
}

// The comparison of one candidate: its value now, in the previous step and in the first.
template <class T, ScanCmp C> struct Compare {
    T a{}, b{};
    float tol = 0;

    static bool Same(T x, T y, float tol) {
        if constexpr (std::is_floating_point_v<T>)
            return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y) || std::fabs(x - y) <= tol;
        else
            return x == y;
    }
    static T Add(T x, T y) {
        if constexpr (std::is_floating_point_v<T>)
            return x + y;
        else
            return T(std::make_unsigned_t<T>(x) + std::make_unsigned_t<T>(y));
    }
    static T Sub(T x, T y) {
        if constexpr (std::is_floating_point_v<T>)
            return x - y;
        else
            return T(std::make_unsigned_t<T>(x) - std::make_unsigned_t<T>(y));
    }
    bool Moved(T cur, T prev) const {
        if constexpr (std::is_floating_point_v<T>)
            return a == 0 || std::bit_cast<uint32_t>(cur) != std::bit_cast<uint32_t>(prev);
        else return true;
    }
    bool operator()(T cur, T prev, T first) const {
        if constexpr (C == ScanCmp::Eq) return Same(cur, a, tol);
        if constexpr (C == ScanCmp::Ne) return !Same(cur, a, tol);
        if constexpr (C == ScanCmp::Gt) return cur > a;
        if constexpr (C == ScanCmp::Lt) return cur < a;
        if constexpr (C == ScanCmp::Between) return a <= cur && cur <= b;
        if constexpr (C == ScanCmp::Changed) return !Same(cur, prev, tol);
        if constexpr (C == ScanCmp::Unchanged) return Same(cur, prev, tol);
        if constexpr (C == ScanCmp::Increased) return cur > prev;
        if constexpr (C == ScanCmp::Decreased) return cur < prev;
        // A large float plus a small step rounds back to itself: a value that stayed did not move by it.
        if constexpr (C == ScanCmp::IncreasedBy) return Same(cur, Add(prev, a), tol) && Moved(cur, prev);
        if constexpr (C == ScanCmp::DecreasedBy) return Same(cur, Sub(prev, a), tol) && Moved(cur, prev);
        if constexpr (C == ScanCmp::EqFirst) return Same(cur, first, tol);
        (void)first, (void)prev;
        return false;
    }
};

// Where a step reads: the snapshot from the first slot on, the previous values, the first step.
struct Sources {
    const uint8_t* mem = nullptr; // offset of slot 0
    uint32_t align = 1, width = 1;
    const uint8_t* prev = nullptr;
    const ScanStep* first = nullptr;
};

// One candidate's test for a type: Natural when values sit side by side (align == width), so
// the dense loop reads memory in a straight line and the compiler can widen it.
template <class T, bool Big, bool Natural, ScanCmp C> struct TypedTest {
    Compare<T, C> cmp;
    Sources src;
    bool operator()(uint64_t j, uint32_t slot) const {
        T cur = Load<T, Big>(src.mem + size_t(slot) * (Natural ? sizeof(T) : src.align));
        T prev{}, first{};
        if constexpr (CmpReadsPrevious(C)) prev = Load<T, Big>(src.prev + j * sizeof(T));
        if constexpr (C == ScanCmp::EqFirst)
            first = Load<T, Big>(src.first->values.data + src.first->set.Rank(slot) * sizeof(T));
        return cmp(cur, prev, first);
    }
    // 64 side-by-side candidates from slot s0 (input index j) as 0/1 bytes, in a loop the compiler
    // widens.
    void Block(uint64_t j, uint32_t s0, uint8_t* __restrict keep) const {
        if constexpr (Natural && C != ScanCmp::EqFirst) {
            const uint8_t* __restrict cur = src.mem + size_t(s0) * sizeof(T);
            const uint8_t* __restrict prev = CmpReadsPrevious(C) ? src.prev + j * sizeof(T) : cur;
            const Compare<T, C> c = cmp;
            for (uint32_t i = 0; i < 64; ++i)
                keep[i] = c(Load<T, Big>(cur + i * sizeof(T)), Load<T, Big>(prev + i * sizeof(T)), T{});
        } else {
            for (uint32_t i = 0; i < 64; ++i)
                keep[i] = (*this)(j + i, s0 + i);
        }
    }
};

struct BytesTest {
    ScanCmp cmp;
    const uint8_t* pattern;
    const uint8_t* mask;
    Sources src;
    bool operator()(uint64_t j, uint32_t slot) const {
        const uint8_t* cur = src.mem + size_t(slot) * src.align;
        const size_t w = src.width;
        switch (cmp) {
        case ScanCmp::Eq:
        case ScanCmp::Ne: {
            bool eq = true;
            for (size_t i = 0; i < w && eq; ++i)
                eq = ((cur[i] ^ pattern[i]) & mask[i]) == 0;
            return eq == (cmp == ScanCmp::Eq);
        }
        case ScanCmp::Changed:
            return std::memcmp(cur, src.prev + j * w, w) != 0;
        case ScanCmp::Unchanged:
            return std::memcmp(cur, src.prev + j * w, w) == 0;
        case ScanCmp::EqFirst:
            return std::memcmp(cur, src.first->values.data + src.first->set.Rank(slot) * w, w) == 0;
        default:
            return false;
        }
    }
    void Block(uint64_t j, uint32_t s0, uint8_t* keep) const {
        for (uint32_t i = 0; i < 64; ++i)
            keep[i] = (*this)(j + i, s0 + i);
    }
};

// The result of filtering a set: a bitmap over the slots, or a list when the input was one.
struct Kept {
    std::vector<uint64_t> words;
    std::vector<uint32_t> list;
    uint64_t count = 0;
    bool isList = false;
};

// Without a popcount instruction in the baseline, a call to the library's would cost more than this.
inline unsigned Pop64(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return unsigned((x * 0x0101010101010101ull) >> 56);
}

inline bool Cancelled(ScanProgress* p, uint64_t done, uint64_t total) {
    if (!p) return false;
    p->permille.store(uint32_t(total ? done * 1000 / total : 1000), std::memory_order_relaxed);
    return p->cancel.load(std::memory_order_relaxed);
}

// Keeps the candidates of `in` that pass; false when cancelled.
template <class Test> bool Filter(const ScanSet& in, const Test& test, Kept& out, ScanProgress* progress) {
    const uint32_t slots = in.slotCount();
    if (in.kind() == ScanSet::List) {
        out.isList = true;
        const std::vector<uint32_t>& l = in.list();
        for (size_t j = 0; j < l.size(); ++j) {
            if ((j & 0xFFFF) == 0 && Cancelled(progress, j, l.size())) return false;
            if (test(j, l[j])) out.list.push_back(l[j]);
        }
        out.count = out.list.size();
        return true;
    }
    const size_t nw = (size_t(slots) + 63) / 64;
    out.words.assign(nw, 0);
    uint64_t j = 0, count = 0;
    const uint64_t* inWords = in.kind() == ScanSet::Bits ? in.words().data() : nullptr;
    for (size_t w = 0; w < nw; ++w) {
        if ((w % kChunkWords) == 0 && Cancelled(progress, w, nw)) return false;
        const uint32_t s0 = uint32_t(w * 64);
        const uint32_t lim = std::min<uint32_t>(64, slots - s0);
        uint64_t have = inWords ? inWords[w] : (lim == 64 ? ~uint64_t(0) : (uint64_t(1) << lim) - 1);
        uint64_t m = 0;
        if (have == ~uint64_t(0)) {
            // 0/1 bytes first, packed eight at a time: a loop without branches or shifts by i.
            uint8_t keep[64];
            test.Block(j, s0, keep);
            unsigned kept = 0;
            for (uint32_t i = 0; i < 64; ++i)
                kept += keep[i];
            for (uint32_t k = 0; k < 8; ++k) {
                uint64_t x;
                std::memcpy(&x, keep + 8 * k, 8);
                if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
                m |= ((x * 0x0102040810204080ull) >> 56) << (8 * k);
            }
            count += kept;
            j += 64;
        } else {
            for (uint64_t b = have; b; b &= b - 1) {
                unsigned i = unsigned(std::countr_zero(b));
                bool k = test(j++, s0 + i);
                m |= uint64_t(k) << i;
                count += k;
            }
        }
        out.words[w] = m;
    }
    out.count = count;
    return true;
}

// The values of the kept slots, gathered from the snapshot.
ScanBytes Gather(const ScanSet& set, const Sources& src) {
    const size_t w = src.width, n = size_t(set.count()) * w;
    auto buf = std::make_shared_for_overwrite<uint8_t[]>(std::max<size_t>(n, 1));
    uint8_t* out = buf.get();
    if (set.kind() == ScanSet::All && src.align == w) {
        std::memcpy(out, src.mem, n);
    } else if (set.kind() == ScanSet::All) {
        for (uint32_t s = 0; s < set.slotCount(); ++s, out += w)
            std::memcpy(out, src.mem + size_t(s) * src.align, w);
    } else if (set.kind() == ScanSet::List) {
        for (uint32_t s : set.list())
            std::memcpy(out, src.mem + size_t(s) * src.align, w), out += w;
    } else {
        const std::vector<uint64_t>& words = set.words();
        for (size_t i = 0; i < words.size(); ++i)
            for (uint64_t b = words[i]; b; b &= b - 1) {
                uint32_t s = uint32_t(i * 64 + unsigned(std::countr_zero(b)));
                std::memcpy(out, src.mem + size_t(s) * src.align, w);
                out += w;
            }
    }
    ScanBytes r;
    r.data = buf.get();
    r.size = n;
    r.owner = std::move(buf);
    return r;
}

ScanSet MakeSet(Kept&& k, uint32_t slots) {
    if (k.isList) return ScanSet::MakeList(std::move(k.list), slots);
    return ScanSet::Compact(std::move(k.words), slots, k.count);
}

template <class T, bool Big, bool Natural, ScanCmp C>
bool RunTyped(const ScanSet& in, const Sources& src, const ScanQuery& q, Kept& out, ScanProgress* p) {
    Compare<T, C> cmp;
    cmp.a = FromBits<T>(q.a.bits);
    cmp.b = FromBits<T>(q.b.bits);
    cmp.tol = float(q.tolerance);
    TypedTest<T, Big, Natural, C> test{cmp, src};
    return Filter(in, test, out, p);
}

template <class T, bool Big, bool Natural>
bool RunCmp(const ScanSet& in, const Sources& src, const ScanQuery& q, Kept& out, ScanProgress* p) {
    switch (q.cmp) {
#define VORPANE_CMP(name)                                                                                    \
    case ScanCmp::name:                                                                                      \
        return RunTyped<T, Big, Natural, ScanCmp::name>(in, src, q, out, p);
        VORPANE_CMP(Eq)
        VORPANE_CMP(Ne)
        VORPANE_CMP(Gt)
        VORPANE_CMP(Lt)
        VORPANE_CMP(Between)
        VORPANE_CMP(Changed)
        VORPANE_CMP(Unchanged)
        VORPANE_CMP(Increased)
        VORPANE_CMP(Decreased)
        VORPANE_CMP(IncreasedBy)
        VORPANE_CMP(DecreasedBy)
        VORPANE_CMP(EqFirst)
#undef VORPANE_CMP
    case ScanCmp::Unknown:
        break;
    }
    return false;
}

template <class T, bool Big>
bool RunAligned(const ScanSet& in, const Sources& src, const ScanQuery& q, Kept& out, ScanProgress* p) {
    if (src.align == sizeof(T)) return RunCmp<T, Big, true>(in, src, q, out, p);
    return RunCmp<T, Big, false>(in, src, q, out, p);
}

template <class T>
bool RunType(const ScanSet& in, const Sources& src, bool big, const ScanQuery& q, Kept& out,
             ScanProgress* p) {
    if constexpr (sizeof(T) == 1)
        return RunAligned<T, false>(in, src, q, out, p);
    else
        return big ? RunAligned<T, true>(in, src, q, out, p) : RunAligned<T, false>(in, src, q, out, p);
}

// The comparison loop for the type, picked once for the whole step.
bool RunStep(ScanType t, const ScanSet& in, const Sources& src, bool big, const ScanQuery& q, Kept& out,
             ScanProgress* p) {
    switch (t) {
    case ScanType::U8:
        return RunType<uint8_t>(in, src, big, q, out, p);
    case ScanType::S8:
        return RunType<int8_t>(in, src, big, q, out, p);
    case ScanType::U16:
        return RunType<uint16_t>(in, src, big, q, out, p);
    case ScanType::S16:
        return RunType<int16_t>(in, src, big, q, out, p);
    case ScanType::U32:
        return RunType<uint32_t>(in, src, big, q, out, p);
    case ScanType::S32:
        return RunType<int32_t>(in, src, big, q, out, p);
    case ScanType::F32:
        return RunType<float>(in, src, big, q, out, p);
    case ScanType::Bytes: {
        BytesTest test{q.cmp, q.a.bytes.data(), q.a.mask.data(), src};
        return Filter(in, test, out, p);
    }
    }
    return false;
}

std::string SizeText(uint32_t n) {
    char b[48];
    std::snprintf(b, sizeof b, "%u bytes (0x%X)", n, n);
    return b;
}

std::string StepLabel(const ScanSnapshot& snap, const ScanQuery& q) {
    std::string s = snap.name + ": " + ScanCmpName(q.cmp);
    if (!q.text.empty()) s += " " + q.text;
    return s;
}

// Checks that the query's values are there for its comparison and the type.
bool QueryFits(ScanType t, uint32_t width, const ScanQuery& q, bool first, std::string& error) {
    if (!CmpFits(t, q.cmp, first)) {
        error = std::string("The comparison ") + ScanCmpName(q.cmp) + " does not apply to " +
                ScanTypeName(t) + (first ? " in a first scan." : " in a next scan.");
        return false;
    }
    if (t == ScanType::Bytes && CmpNeedsValue(q.cmp) && q.a.bytes.size() != width) {
        error = "The pattern is " + std::to_string(q.a.bytes.size()) + " bytes; this search's is " +
                std::to_string(width) + ".";
        return false;
    }
    return true;
}

} // namespace

// ---- sets ------------------------------------------------------------------------------------

ScanSet ScanSet::MakeAll(uint32_t slots) {
    ScanSet s;
    s.kind_ = All;
    s.slots_ = slots;
    s.count_ = slots;
    return s;
}

ScanSet ScanSet::MakeBits(std::vector<uint64_t> words, uint32_t slots) {
    ScanSet s;
    s.kind_ = Bits;
    s.slots_ = slots;
    s.words_ = std::move(words);
    s.BuildIndex();
    return s;
}

ScanSet ScanSet::MakeList(std::vector<uint32_t> list, uint32_t slots) {
    ScanSet s;
    s.kind_ = List;
    s.slots_ = slots;
    s.count_ = list.size();
    s.list_ = std::move(list);
    s.list_.shrink_to_fit();
    return s;
}

ScanSet ScanSet::Compact(std::vector<uint64_t> words, uint32_t slots, uint64_t count) {
    if (count == slots) return MakeAll(slots);
    if (count * 4 >= words.size() * 8) return MakeBits(std::move(words), slots);
    std::vector<uint32_t> list;
    list.reserve(size_t(count));
    for (size_t i = 0; i < words.size(); ++i)
        for (uint64_t b = words[i]; b; b &= b - 1)
            list.push_back(uint32_t(i * 64 + unsigned(std::countr_zero(b))));
    return MakeList(std::move(list), slots);
}

void ScanSet::BuildIndex() {
    blockRank_.assign((words_.size() + 7) / 8, 0);
    uint64_t n = 0;
    for (size_t i = 0; i < words_.size(); ++i) {
        if ((i & 7) == 0) blockRank_[i / 8] = uint32_t(n);
        n += uint64_t(Pop64(words_[i]));
    }
    count_ = n;
}

uint64_t ScanSet::Rank(uint32_t slot) const {
    switch (kind_) {
    case All:
        return std::min<uint64_t>(slot, slots_);
    case List:
        return uint64_t(std::lower_bound(list_.begin(), list_.end(), slot) - list_.begin());
    case Bits:
        break;
    }
    if (slot >= slots_) return count_;
    size_t w = slot / 64;
    uint64_t n = blockRank_[w / 8];
    for (size_t i = w & ~size_t(7); i < w; ++i)
        n += uint64_t(Pop64(words_[i]));
    return n + uint64_t(Pop64(words_[w] & ((uint64_t(1) << (slot % 64)) - 1)));
}

uint32_t ScanSet::Select(uint64_t index) const {
    switch (kind_) {
    case All:
        return uint32_t(index);
    case List:
        return list_[size_t(index)];
    case Bits:
        break;
    }
    // The last block starting at or before the index-th bit, then word by word.
    size_t blk =
        size_t(std::upper_bound(blockRank_.begin(), blockRank_.end(), uint32_t(index)) - blockRank_.begin()) -
        1;
    uint64_t n = blockRank_[blk];
    for (size_t w = blk * 8; w < words_.size(); ++w) {
        uint64_t c = uint64_t(Pop64(words_[w]));
        if (n + c > index) {
            uint64_t b = words_[w];
            for (uint64_t k = index - n; k; --k)
                b &= b - 1;
            return uint32_t(w * 64 + unsigned(std::countr_zero(b)));
        }
        n += c;
    }
    return slots_;
}

bool ScanSet::Contains(uint32_t slot) const {
    if (slot >= slots_) return false;
    switch (kind_) {
    case All:
        return true;
    case List:
        return std::binary_search(list_.begin(), list_.end(), slot);
    case Bits:
        return (words_[slot / 64] >> (slot % 64)) & 1;
    }
    return false;
}

size_t ScanSet::Bytes() const {
    return words_.size() * 8 + blockRank_.size() * 4 + list_.size() * 4;
}

// ---- the search ------------------------------------------------------------------------------

bool ScanBigEndian(const ModeRecord& m) {
    return (m.Language & 0xFF) == CPU_R4300;
}

uint32_t ScanAddressOf(const ModeRecord& m, uint32_t offset) {
    if (m.FileType == FT_ELF) return offset;
    return AddressOfPosition(m, offset);
}

uint32_t ScanOffsetOf(const ModeRecord& m, uint32_t address) {
    if (m.FileType == FT_ELF) return address;
    return PositionOfAddress(m, address);
}

bool LoadScanSnapshot(const std::string& path, const ModeRecord& mode, ScanSnapshot& out) {
    ModeRecord m = mode; // the ROM loader sets the byte order it found
    if (!ReadImage(path, m, out.bytes, out.size)) return false;
    out.mode = m;
    size_t cut = path.find_last_of('/');
    out.name = cut == std::string::npos ? path : path.substr(cut + 1);
    return true;
}

std::optional<CheatSearch> CheatSearch::Start(const ScanSnapshot& snap, ScanType type, bool anyAlign,
                                              uint32_t from, uint32_t to, const ScanQuery& q,
                                              std::string& error, ScanProgress* progress) {
    error.clear();
    CheatSearch s;
    s.mode_ = snap.mode;
    s.type_ = type;
    s.width_ = type == ScanType::Bytes ? uint32_t(q.a.bytes.size()) : ScanTypeWidth(type);
    if (s.width_ == 0 || s.width_ > 256) {
        error = "A byte pattern of 1 to 256 bytes is needed.";
        return std::nullopt;
    }
    s.align_ = anyAlign || type == ScanType::Bytes ? 1 : s.width_;
    s.size_ = snap.size;
    if (!QueryFits(type, s.width_, q, true, error)) return std::nullopt;
    // Values start at aligned offsets inside from..to and end inside the snapshot.
    uint64_t first = (uint64_t(from) + s.align_ - 1) / s.align_ * s.align_;
    uint64_t last = std::min<uint64_t>(to, snap.size >= s.width_ ? snap.size - s.width_ : 0);
    if (snap.size < s.width_ || from > to || first > last) {
        error = "No value fits between the start and the end of the range.";
        return std::nullopt;
    }
    s.base_ = uint32_t(first);
    s.slots_ = uint32_t((last - first) / s.align_ + 1);

    std::vector<uint8_t> scratch;
    const uint8_t* mem = ConsoleBytes(snap, scratch, error);
    if (!mem) return std::nullopt;
    Sources src{mem + s.base_, s.align_, s.width_, nullptr, nullptr};
    ScanStep step;
    step.cmp = q.cmp;
    step.label = StepLabel(snap, q);
    if (q.cmp == ScanCmp::Unknown) {
        step.set = ScanSet::MakeAll(s.slots_);
    } else {
        Kept kept;
        if (!RunStep(type, ScanSet::MakeAll(s.slots_), src, s.bigEndian(), q, kept, progress))
            return std::nullopt;
        step.set = MakeSet(std::move(kept), s.slots_);
    }
    step.values = Gather(step.set, src);
    s.steps_.push_back(std::move(step));
    return s;
}

std::optional<ScanStep> CheatSearch::ComputeNext(const ScanSnapshot& snap, const ScanQuery& q,
                                                 std::string& error, ScanProgress* progress) const {
    error.clear();
    if (steps_.empty()) {
        error = "No search is started.";
        return std::nullopt;
    }
    // The byte order may differ (ROM layouts): every snapshot is read in the processor's.
    ModeRecord m = snap.mode;
    m.ByteOrder = mode_.ByteOrder;
    if (!(m == mode_)) {
        char b[96];
        std::snprintf(b, sizeof b, "The snapshot was read in mode %02X; this search's mode is %02X.",
                      snap.mode.ModeId, mode_.ModeId);
        error = b;
        if (snap.mode.ModeId == mode_.ModeId)
            error = "The snapshot was read in other mode settings than this search's.";
        return std::nullopt;
    }
    if (snap.size != size_) {
        error = "The snapshot is " + SizeText(snap.size) + "; this search's snapshots are " +
                SizeText(size_) + ".";
        return std::nullopt;
    }
    if (!QueryFits(type_, width_, q, false, error)) return std::nullopt;
    std::vector<uint8_t> scratch;
    const uint8_t* mem = ConsoleBytes(snap, scratch, error);
    if (!mem) return std::nullopt;
    const ScanStep& top = steps_.back();
    Sources src{mem + base_, align_, width_, top.values.data, &steps_.front()};
    Kept kept;
    if (!RunStep(type_, top.set, src, bigEndian(), q, kept, progress)) return std::nullopt;
    ScanStep step;
    step.cmp = q.cmp;
    step.label = StepLabel(snap, q);
    step.set = MakeSet(std::move(kept), slots_);
    step.values = Gather(step.set, src);
    return step;
}

bool CheatSearch::Undo() {
    if (steps_.size() < 2) return false;
    steps_.pop_back();
    return true;
}

ScanRow CheatSearch::Row(uint64_t index) const {
    ScanRow r;
    if (steps_.empty() || index >= count()) return r;
    const ScanStep& top = steps_.back();
    uint32_t slot = top.set.Select(index);
    r.offset = base_ + slot * align_;
    r.address = ScanAddressOf(mode_, r.offset);
    r.current = top.values.data + index * width_;
    r.first = steps_.front().values.data + steps_.front().set.Rank(slot) * width_;
    if (steps_.size() > 1) {
        const ScanStep& prev = steps_[steps_.size() - 2];
        r.previous = prev.values.data + prev.set.Rank(slot) * width_;
    }
    return r;
}
