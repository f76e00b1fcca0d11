#include "core/search/PointerScan.h"

#include "core/codes/Export.h"
#include "core/image/ReadFile.h"
#include "core/image/AtomicWriter.h"
#include "core/image/WordAccess.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <thread>

const char* const kPointerOneSession =
    "one session: every chain that reaches the target is listed; add a second session to keep only those "
    "that survive";

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;

bool IsPs2(const ModeRecord& m) {
    return (m.Language & 0xFF) == CPU_R5900;
}

// The physical address a processor reaches through a pointer, or kNone.
uint32_t Physical(bool ps2, uint32_t v) {
    if (ps2) {
        switch (v >> 28) {
        case 0x0:
            return v;
        case 0x2: // uncached and uncached-accelerated mirrors of the EE RAM
        case 0x3:
            return v & 0x0FFFFFFF;
        case 0x8:
        case 0x9:
        case 0xA:
        case 0xB:
            return v & 0x1FFFFFFF;
        default:
            return kNone;
        }
    }
    // The R3000's and R4300i's own code reaches RAM through KSEG0 and KSEG1; a low number is no pointer.
    const uint32_t seg = v >> 29;
    return seg == 4 || seg == 5 ? v & 0x1FFFFFFF : kNone;
}

// Where offset 0 of the image sits in physical memory.
uint32_t RamStart(const ModeRecord& m) {
    return AddressOfPosition(m, 0) & 0x1FFFFFFF;
}

// A snapshot as the walk reads it.
struct View {
    const ScanSnapshot* snap = nullptr;
    uint32_t target = 0; // image offset
    bool ps2 = false;
    uint32_t start = 0; // RamStart
    uint32_t size = 0;
};

// The PS2 kernel keeps the RAM below 00080000, so a word that small is a number, never a game's
// pointer; elsewhere only the engine's null (below 4) is left out.
constexpr uint32_t kPs2UserRam = 0x80000;

inline uint32_t ToOffset(const View& v, uint32_t pointer) {
    uint32_t p = Physical(v.ps2, pointer);
    if (p == kNone || p < (v.ps2 ? kPs2UserRam : 4) || p < v.start) return kNone;
    p -= v.start;
    return p < v.size ? p : kNone;
}

template <uint32_t Order> inline uint32_t Load(const uint8_t* p) {
    uint32_t x;
    std::memcpy(&x, p, 4);
    if constexpr (Order == BO_BE32) return __builtin_bswap32(x);
    if constexpr (Order == BO_V64) return std::rotl(x, 16);
    return x;
}

inline bool Cancelled(ScanProgress* p, uint32_t permille, bool report = true) {
    if (!p) return false;
    if (report) p->permille.store(std::min<uint32_t>(permille, 1000), std::memory_order_relaxed);
    return p->cancel.load(std::memory_order_relaxed);
}

// Pointer targets to the words holding them: the holders of every target in word bucket b are
// pairs[start[b] .. start[b + 1]), in address order.
struct Index {
    struct Pair {
        uint32_t target, holder;
    };
    std::vector<uint32_t> start;
    std::vector<Pair> pairs;
};

// The first view's build reports the progress; every build stops when asked.
template <uint32_t Order>
bool BuildIndex(const View& v, Index& ix, ScanProgress* progress, bool report, uint32_t span) {
    const uint8_t* mem = v.snap->bytes.data();
    const uint32_t words = v.size / 4;
    ix.start.assign(size_t(v.size / 4) + 2, 0);
    uint32_t* count = ix.start.data() + 1;
    constexpr uint32_t kStep = 1u << 18;
    for (uint32_t w = 0; w < words; ++w) {
        if ((w & (kStep - 1)) == 0 && Cancelled(progress, uint32_t(uint64_t(w) * span / 2 / words), report))
            return false;
        uint32_t t = ToOffset(v, Load<Order>(mem + size_t(w) * 4));
        if (t != kNone) ++count[t >> 2];
    }
    for (size_t b = 1; b < ix.start.size(); ++b)
        ix.start[b] += ix.start[b - 1];
    ix.pairs.resize(ix.start.back());
    std::vector<uint32_t> next(ix.start.begin(), ix.start.end() - 1);
    for (uint32_t w = 0; w < words; ++w) {
        if ((w & (kStep - 1)) == 0 &&
            Cancelled(progress, span / 2 + uint32_t(uint64_t(w) * span / 2 / words), report))
            return false;
        uint32_t t = ToOffset(v, Load<Order>(mem + size_t(w) * 4));
        if (t != kNone) ix.pairs[next[t >> 2]++] = {t, w * 4};
    }
    return true;
}

bool Build(const View& v, Index& ix, ScanProgress* progress, bool report, uint32_t span) {
    switch (v.snap->mode.ByteOrder) {
    case BO_BE32:
        return BuildIndex<BO_BE32>(v, ix, progress, report, span);
    case BO_V64:
        return BuildIndex<BO_V64>(v, ix, progress, report, span);
    default:
        return BuildIndex<BO_LE32>(v, ix, progress, report, span);
    }
}

// The indexes side by side, a few at a time: each is a pass over its own memory.
bool BuildAll(const std::vector<View>& views, std::vector<Index>& index, ScanProgress* progress,
              uint32_t span) {
    index.resize(views.size());
    const size_t width = std::max<size_t>(1, std::min<size_t>(4, std::thread::hardware_concurrency()));
    bool ok = true;
    for (size_t first = 0; first < views.size() && ok; first += width) {
        const size_t end = std::min(views.size(), first + width);
        std::vector<char> done(end - first, 0);
        std::vector<std::thread> others;
        for (size_t i = first + 1; i < end; ++i)
            others.emplace_back(
                [&, i] { done[i - first] = Build(views[i], index[i], progress, false, span); });
        done[0] = Build(views[first], index[first], progress, true, span);
        for (std::thread& t : others)
            t.join();
        for (char d : done)
            ok = ok && d;
    }
    return ok;
}

// A partial chain in one snapshot: the offsets from here to the value (a suffix of the level), the
// address whose word is read, and the entry of the level before it leads to.
struct Entry {
    uint32_t suffix, addr, parent;
};
struct Emit {
    uint64_t key; // suffix of the level before << 32 | offset
    uint32_t addr, parent;
};

struct Walk {
    const PointerOptions& opt;
    std::vector<View> views;
    std::vector<Index> index;
    std::vector<std::vector<std::vector<Entry>>> levels;              // [view][level]
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> suffixes; // [level] parent, offset
    std::vector<std::pair<uint32_t, uint32_t>> statics;               // image offsets, sorted
    ScanProgress* progress = nullptr;

    bool IsStatic(uint32_t a) const {
        if (statics.empty()) return true;
        auto it = std::upper_bound(statics.begin(), statics.end(), std::make_pair(a, kNone));
        return it != statics.begin() && a <= std::prev(it)->second;
    }

    // Whether a chain reads `holder` or reaches `object` twice on its way from `entry` (level
    // `level`) to the value: such a loop adds nothing to the chain without it.
    bool Loops(size_t v, uint32_t level, uint32_t entry, uint32_t holder, uint32_t object) const {
        for (uint32_t l = level; l > 0; --l) {
            const Entry& e = levels[v][l][entry];
            if (e.addr == holder || levels[v][l - 1][e.parent].addr - suffixes[l][e.suffix].second == object)
                return true;
            entry = e.parent;
        }
        return levels[v][0][entry].addr == holder;
    }

    // The chains one level longer in view v, only those whose key is in `keep` when it is given.
    // False when cancelled or over the budget (`over`).
    bool Expand(size_t v, uint32_t level, const std::vector<uint64_t>* keep, std::vector<Emit>& out,
                bool& over, uint32_t from, uint32_t span) const {
        const std::vector<Entry>& in = levels[v][level];
        const Index& ix = index[v];
        const uint32_t align = opt.anyAlign ? 1 : 4;
        for (size_t i = 0; i < in.size(); ++i) {
            if ((i & 1023) == 0 && Cancelled(progress, from + uint32_t(uint64_t(i) * span / in.size())))
                return false;
            const uint32_t x = in[i].addr;
            const uint32_t lo = x > opt.maxOffset ? x - opt.maxOffset : 0;
            const uint32_t hiBucket = x >> 2;
            const uint64_t suffix = uint64_t(in[i].suffix) << 32;
            for (uint32_t p = ix.start[lo >> 2], end = ix.start[hiBucket + 1]; p < end; ++p) {
                const Index::Pair pr = ix.pairs[p];
                if (pr.target < lo || pr.target > x) continue; // the two edge buckets
                const uint32_t o = x - pr.target;
                if (o % align) continue;
                const uint64_t key = suffix | o;
                if (keep && !std::binary_search(keep->begin(), keep->end(), key)) continue;
                if (Loops(v, level, uint32_t(i), pr.holder, pr.target)) continue;
                out.push_back({key, pr.holder, uint32_t(i)});
                if (out.size() > opt.budget) {
                    over = true;
                    return false;
                }
            }
        }
        return true;
    }

    PointerChain ChainOf(uint32_t level, uint32_t suffix, uint32_t base) const {
        PointerChain c;
        c.base = AddressOfPosition(views[0].snap->mode, base);
        c.depth = level;
        for (uint32_t l = level, k = 0; l > 0; --l, ++k) {
            c.offsets[k] = suffixes[l][suffix].second;
            suffix = suffixes[l][suffix].first;
        }
        return c;
    }
};

std::vector<uint64_t> Keys(const std::vector<Emit>& e) {
    std::vector<uint64_t> k;
    for (const Emit& x : e)
        if (k.empty() || k.back() != x.key) k.push_back(x.key);
    return k;
}

std::string Describe(const ScanSnapshot& s) {
    return s.name.empty() ? std::string("a snapshot") : s.name;
}

const char* ConsoleName(const ModeRecord& m) {
    switch (m.Language & 0xFF) {
    case CPU_R5900:
        return "PS2";
    case CPU_R3000:
        return "PS1";
    case CPU_R4300:
        return "N64";
    default:
        return "unknown";
    }
}

} // namespace

bool PointerChainBefore(const PointerChain& a, const PointerChain& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    uint64_t sa = 0, sb = 0;
    for (uint32_t k = 0; k < a.depth; ++k)
        sa += a.offsets[k], sb += b.offsets[k];
    if (sa != sb) return sa < sb;
    for (uint32_t k = 0; k < a.depth; ++k)
        if (a.offsets[k] != b.offsets[k]) return a.offsets[k] < b.offsets[k];
    return a.base < b.base;
}

bool CheckPointerScan(const std::vector<PointerSession>& sessions, const PointerOptions& opt,
                      std::string& error) {
    if (opt.depth < 1 || opt.depth > kPointerMaxDepth) {
        error =
            "the depth is 1 to " + std::to_string(kPointerMaxDepth) + ", not " + std::to_string(opt.depth);
        return false;
    }
    if (sessions.empty()) {
        error = "no session given";
        return false;
    }
    const ScanSnapshot* first = nullptr;
    for (const PointerSession& s : sessions) {
        if (s.snapshots.empty()) {
            error = (s.name.empty() ? std::string("a session") : s.name) + " has no snapshot";
            return false;
        }
        for (const auto& sp : s.snapshots) {
            const ScanSnapshot& snap = *sp;
            const ModeRecord& m = snap.mode;
            const std::string name = Describe(snap);
            if (m.FileType == FT_ELF || m.FileType == FT_N64ROM) {
                error = name + ": a program file is no RAM; give a RAM dump or a save state";
                return false;
            }
            if (!ProcessorOf(m.Language)) {
                error = name + ": the mode's processor is none of the R5900, R3000 and R4300i";
                return false;
            }
            if (snap.size < 4 || snap.bytes.size() < snap.size) {
                error = name + ": the snapshot holds no RAM";
                return false;
            }
            if (!first) {
                first = &snap;
            } else {
                const ModeRecord& f = first->mode;
                if ((f.Language & 0xFF) != (m.Language & 0xFF) || f.VirtualOffset != m.VirtualOffset ||
                    f.AddressMask != m.AddressMask) {
                    error = name + " is " + ConsoleName(m) + " RAM at " + Hex8(AddressOfPosition(m, 0)) +
                            ", " + Describe(*first) + " " + ConsoleName(f) + " RAM at " +
                            Hex8(AddressOfPosition(f, 0)) + ": every session is the same console's RAM";
                    return false;
                }
                if (snap.size != first->size) {
                    error = name + " holds " + std::to_string(snap.size) + " bytes, " + Describe(*first) +
                            " " + std::to_string(first->size) +
                            ": every session is a snapshot of the same RAM";
                    return false;
                }
            }
            const uint32_t t = PositionOfAddress(m, s.target);
            if (t >= snap.size) {
                error = "the target " + Hex8(s.target) + " is outside the RAM of " + name + " (" +
                        Hex8(AddressOfPosition(m, 0)) + "-" + Hex8(AddressOfPosition(m, snap.size - 1)) + ")";
                return false;
            }
        }
    }
    return true;
}

std::optional<PointerScanResult> ScanPointers(const std::vector<PointerSession>& sessions,
                                              const PointerOptions& opt, std::string& error,
                                              ScanProgress* progress) {
    error.clear();
    if (!CheckPointerScan(sessions, opt, error)) return std::nullopt;
    Walk w{opt, {}, {}, {}, {}, {}, progress};
    for (const PointerSession& s : sessions)
        for (const auto& snap : s.snapshots) {
            View v;
            v.snap = snap.get();
            v.ps2 = IsPs2(snap->mode);
            v.start = RamStart(snap->mode);
            v.size = snap->size & ~3u;
            v.target = PositionOfAddress(snap->mode, s.target);
            w.views.push_back(v);
        }
    const ModeRecord& m = w.views[0].snap->mode;
    for (const PointerRange& r : opt.statics) {
        const uint32_t lo = (r.from & ~m.AddressMask) < m.VirtualOffset ? 0 : PositionOfAddress(m, r.from);
        if ((r.to & ~m.AddressMask) < m.VirtualOffset || r.to < r.from) continue;
        w.statics.push_back({lo, PositionOfAddress(m, r.to)});
    }
    std::sort(w.statics.begin(), w.statics.end());
    if (!opt.statics.empty() && w.statics.empty()) w.statics.push_back({kNone, kNone}); // none in RAM

    // A quarter of the progress for the indexes, the rest shared by the levels.
    const uint32_t nv = uint32_t(w.views.size());
    if (!BuildAll(w.views, w.index, progress, 250)) return std::nullopt;

    PointerScanResult result;
    w.levels.assign(nv, {});
    for (uint32_t i = 0; i < nv; ++i)
        w.levels[i].push_back({{0, w.views[i].target, kNone}});
    w.suffixes.push_back({{kNone, 0}});
    const uint32_t perLevel = 750 / opt.depth;
    for (uint32_t level = 1; level <= opt.depth; ++level) {
        const uint32_t from = 250 + perLevel * (level - 1);
        std::vector<uint32_t> order(nv);
        for (uint32_t i = 0; i < nv; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return w.levels[a].back().size() < w.levels[b].back().size();
        });
        std::vector<std::vector<Emit>> emits(nv);
        std::vector<uint64_t> keys;
        for (uint32_t k = 0; k < nv && (k == 0 || !keys.empty()); ++k) {
            const uint32_t v = order[k];
            bool over = false;
            if (!w.Expand(v, level - 1, k ? &keys : nullptr, emits[v], over, from + perLevel * k / nv,
                          perLevel / nv)) {
                if (!over) return std::nullopt;
                result.stop = PointerScanResult::Stop::Budget;
                return result;
            }
            std::sort(emits[v].begin(), emits[v].end(), [](const Emit& a, const Emit& b) {
                return a.key != b.key ? a.key < b.key : a.addr < b.addr;
            });
            std::vector<uint64_t> mine = Keys(emits[v]);
            if (k == 0) {
                keys = std::move(mine);
            } else {
                std::vector<uint64_t> both;
                std::set_intersection(keys.begin(), keys.end(), mine.begin(), mine.end(),
                                      std::back_inserter(both));
                keys = std::move(both);
            }
        }
        result.levels = level;
        if (keys.empty()) break; // nothing holds in every snapshot: no longer chain can

        std::vector<std::pair<uint32_t, uint32_t>> sfx(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            sfx[i] = {uint32_t(keys[i] >> 32), uint32_t(keys[i])};
        w.suffixes.push_back(std::move(sfx));
        for (uint32_t v = 0; v < nv; ++v) {
            std::vector<Entry> next;
            size_t k = 0;
            for (const Emit& e : emits[v]) {
                while (k < keys.size() && keys[k] < e.key)
                    ++k;
                if (k < keys.size() && keys[k] == e.key) next.push_back({uint32_t(k), e.addr, e.parent});
            }
            result.candidates += next.size();
            w.levels[v].push_back(std::move(next));
            std::vector<Emit>().swap(emits[v]);
        }

        // Complete chains: a base every snapshot shares for the same offsets.
        std::vector<PointerChain> found;
        std::vector<size_t> at(nv, 0);
        for (uint32_t s = 0; s < keys.size(); ++s) {
            std::vector<std::pair<size_t, size_t>> span(nv);
            for (uint32_t v = 0; v < nv; ++v) {
                const std::vector<Entry>& l = w.levels[v].back();
                size_t b = at[v], e = b;
                while (e < l.size() && l[e].suffix == s)
                    ++e;
                span[v] = {b, e};
                at[v] = e;
            }
            const std::vector<Entry>& l0 = w.levels[0].back();
            for (size_t i = span[0].first; i < span[0].second; ++i) {
                const uint32_t a = l0[i].addr;
                if (!w.IsStatic(a)) continue;
                bool all = true;
                for (uint32_t v = 1; v < nv && all; ++v) {
                    const std::vector<Entry>& l = w.levels[v].back();
                    all = std::binary_search(l.begin() + long(span[v].first),
                                             l.begin() + long(span[v].second), Entry{s, a, 0},
                                             [](const Entry& x, const Entry& y) { return x.addr < y.addr; });
                }
                if (all) found.push_back(w.ChainOf(level, s, a));
            }
        }
        result.found += found.size();
        const size_t room = opt.limit > result.chains.size() ? size_t(opt.limit - result.chains.size()) : 0;
        if (found.size() > room)
            std::partial_sort(found.begin(), found.begin() + long(room), found.end(), PointerChainBefore);
        else
            std::sort(found.begin(), found.end(), PointerChainBefore);
        found.resize(std::min(found.size(), room));
        result.chains.insert(result.chains.end(), found.begin(), found.end());
        if (result.chains.size() >= opt.limit && level < opt.depth) {
            result.stop = PointerScanResult::Stop::Limit; // longer chains would rank after these
            break;
        }
    }
    if (progress) progress->permille = 1000;
    return result;
}

std::optional<uint32_t> PointerOffset(const ModeRecord& m, uint32_t size, uint32_t pointer) {
    View v;
    v.ps2 = IsPs2(m);
    v.start = RamStart(m);
    v.size = size;
    uint32_t o = ToOffset(v, pointer);
    if (o == kNone) return std::nullopt;
    return o;
}

std::optional<uint32_t> SnapshotWord(const ScanSnapshot& s, uint32_t offset) {
    const uint64_t end = std::min<uint64_t>(s.size, s.bytes.size());
    if (offset % 4 || uint64_t(offset) + 4 > end) return std::nullopt;
    return LoadWord(s.bytes.data(), offset, s.mode.ByteOrder);
}

std::vector<uint32_t> PointerPasses(const ScanSnapshot& s, const PointerChain& c) {
    std::vector<uint32_t> out;
    uint32_t at = PositionOfAddress(s.mode, c.base);
    for (uint32_t k = 0; k < c.depth; ++k) {
        auto w = SnapshotWord(s, at);
        if (!w) break;
        auto p = PointerOffset(s.mode, s.size, *w);
        if (!p || uint64_t(*p) + c.offsets[k] >= s.size) break;
        at = *p + c.offsets[k];
        out.push_back(AddressOfPosition(s.mode, at));
    }
    return out;
}

namespace {
std::string Plus(uint32_t o) {
    char b[12];
    std::snprintf(b, sizeof b, "+%X", o);
    return b;
}
} // namespace

std::string PointerChainText(const PointerChain& c) {
    std::string s = std::to_string(c.depth) + " " + Hex8(c.base);
    for (uint32_t k = 0; k < c.depth; ++k)
        s += " " + Plus(c.offsets[k]);
    return s;
}

std::string PointerChainBrackets(const PointerChain& c) {
    std::string s = std::string(c.depth, '[') + Hex8(c.base) + "]";
    for (uint32_t k = 0; k < c.depth; ++k)
        s += Plus(c.offsets[k]) + (k + 1 < c.depth ? "]" : "");
    return s;
}

std::string PointerResultLine(const PointerChain& c, const std::vector<PointerSession>& sessions) {
    std::string s = PointerChainText(c);
    for (const PointerSession& session : sessions)
        for (const auto& snap : session.snapshots) {
            s += " |";
            for (uint32_t a : PointerPasses(*snap, c))
                s += " " + Hex8(a);
        }
    return s;
}

std::string PointerStaticText(const PointerOptions& opt, bool fromProgram) {
    if (opt.statics.empty()) return "bases anywhere in RAM";
    std::string s = fromProgram ? "bases in the program's sections " : "bases in ";
    for (size_t i = 0; i < opt.statics.size(); ++i)
        s += (i ? ", " : "") + Hex8(opt.statics[i].from) + "-" + Hex8(opt.statics[i].to);
    return s;
}

bool ProgramStaticRanges(const std::string& path, std::vector<PointerRange>& out, std::string& error) {
    out.clear();
    std::FILE* f = OpenForReading(path.c_str());
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<uint8_t> b;
    uint8_t buf[1 << 16];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0 && b.size() < (256u << 20))
        b.insert(b.end(), buf, buf + got);
    const bool readFailed = std::ferror(f);
    std::fclose(f);
    if (readFailed) {
        error = path + ": cannot be read";
        return false;
    }
    if (b.size() < 52 || b[0] != 0x7F || b[1] != 'E' || b[2] != 'L' || b[3] != 'F' || b[4] != 1 ||
        (b[5] != 1 && b[5] != 2)) {
        error = path + ": no 32-bit ELF file";
        return false;
    }
    const bool big = b[5] == 2;
    auto rd = [&](uint64_t at, int n) -> std::optional<uint32_t> {
        if (at + uint64_t(n) > b.size()) return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(b[at + uint64_t(big ? n - 1 - i : i)]) << (8 * i);
        return v;
    };
    const uint32_t shoff = *rd(32, 4), phoff = *rd(28, 4);
    const uint32_t shentsize = *rd(46, 2), shnum = *rd(48, 2), phentsize = *rd(42, 2), phnum = *rd(44, 2);
    auto add = [&](uint32_t addr, uint32_t size) {
        if (size == 0 || addr == 0) return;
        uint64_t end = uint64_t(addr) + size - 1;
        out.push_back({addr, uint32_t(std::min<uint64_t>(end, 0xFFFFFFFF))});
    };
    if (shnum && shentsize >= 40)
        for (uint32_t i = 0; i < shnum; ++i) {
            const uint64_t at = shoff + uint64_t(i) * shentsize;
            auto flags = rd(at + 8, 4), addr = rd(at + 12, 4), size = rd(at + 20, 4);
            if (!flags || !addr || !size) {
                error = path + ": its section headers run past its end";
                return false;
            }
            if (*flags & 2) add(*addr, *size); // SHF_ALLOC
        }
    if (out.empty() && phnum && phentsize >= 32)
        for (uint32_t i = 0; i < phnum; ++i) {
            const uint64_t at = phoff + uint64_t(i) * phentsize;
            auto type = rd(at, 4), vaddr = rd(at + 8, 4), memsz = rd(at + 20, 4);
            if (!type || !vaddr || !memsz) break;
            if (*type == 1) add(*vaddr, *memsz); // PT_LOAD
        }
    if (out.empty()) {
        error = path + ": the program loads no section";
        return false;
    }
    std::sort(out.begin(), out.end(),
              [](const PointerRange& a, const PointerRange& b) { return a.from < b.from; });
    std::vector<PointerRange> merged;
    for (const PointerRange& r : out)
        if (!merged.empty() && uint64_t(r.from) <= uint64_t(merged.back().to) + 1)
            merged.back().to = std::max(merged.back().to, r.to);
        else
            merged.push_back(r);
    out = std::move(merged);
    return true;
}

std::optional<uint32_t> PointerWriteSize(uint32_t width) {
    switch (width) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    default:
        return std::nullopt;
    }
}

std::vector<std::pair<uint32_t, uint32_t>> PointerCodeWords(const PointerChain& c, uint32_t value,
                                                            uint32_t writeSize) {
    const uint32_t mask = writeSize == 0 ? 0xFF : writeSize == 1 ? 0xFFFF : 0xFFFFFFFF;
    std::vector<std::pair<uint32_t, uint32_t>> w;
    w.push_back({0x60000000 | (c.base & 0x0FFFFFFF), value & mask});
    w.push_back({(writeSize & 0xF) << 16 | c.depth, c.offsets[0]});
    for (uint32_t k = 1; k < c.depth; k += 2)
        w.push_back({c.offsets[k], k + 1 < c.depth ? c.offsets[k + 1] : 0});
    return w;
}

void PutPointerCode(AtomicWriter& out, uint32_t CodeFormat,
                    const std::vector<std::pair<uint32_t, uint32_t>>& words) {
    for (const auto& [a, v] : words) {
        std::string line = CodeFormat == CODES_PNACH
                               ? "patch=1,EE," + Hex8(a) + ",extended," + Hex8(v) + "\r\n"
                               : Hex8(a) + " " + Hex8(v) + "\r\n";
        out.Put(line.data(), line.size());
    }
}

void PutPointerCheat(AtomicWriter& out, uint32_t CodeFormat, const PointerChain& c, uint32_t value,
                     uint32_t writeSize) {
    const std::string title = CodeFormat == CODES_PNACH
                                  ? "[Pointer " + PointerChainText(c).substr(2) + "]\r\n"
                                  : "// " + PointerChainText(c) + "\r\n";
    out.Put(title.data(), title.size());
    PutPointerCode(out, CodeFormat, PointerCodeWords(c, value, writeSize));
}

void PutPointerPlainWrite(AtomicWriter& out, uint32_t CodeFormat, const PointerChain& c, const ScanSnapshot& s,
                          const ScanValue& value, ScanType type, uint32_t width) {
    const std::vector<uint32_t> passes = PointerPasses(s, c);
    const bool reaches = passes.size() == c.depth;
    const std::string line = "// " + PointerChainBrackets(c) +
                             (reaches ? ": " + Hex8(passes.back()) + " in " : " does not reach the RAM in ") +
                             s.name + "\r\n";
    out.Put(line.data(), line.size());
    if (reaches) PutScanCodeLines(out, CodeFormat, passes.back(), value, type, width, ScanBigEndian(s.mode));
}
