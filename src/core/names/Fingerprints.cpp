// Fingerprints: one pass over a function's words following the registers a LUI fills along the
// paths the code may take, then the words of any jump table it indexes inside itself.
#include "core/names/Fingerprints.h"

#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/names/SymbolFunctions.h"
#include "isa/Processors.h"

#include <algorithm>
#include <optional>

namespace {

enum : uint8_t { kNone, kHi, kStale };

constexpr bool IsMemory(uint32_t op) {
    return op == 0x1A || op == 0x1B || op == 0x1E || op == 0x1F || (op >= 0x20 && op != 0x3B);
}
constexpr bool LoadsGpr(uint32_t op) {
    return op == 0x1A || op == 0x1B || op == 0x1E || (op >= 0x20 && op <= 0x27) || op == 0x30 || op == 0x34 ||
           op == 0x37 || op == 0x38 || op == 0x3C;
}
constexpr bool IsAddImmediate(uint32_t op) {
    return op == 0x09 || op == 0x19 || op == 0x0D; // ADDIU, DADDIU, ORI
}

// A register holds nothing of interest, a LUI's upper half (and which LUI), or an upper half from
// one of two LUIs where paths join: masked like the others but building no known address.
struct RegState {
    uint8_t kind[32] = {};
    uint32_t lui[32] = {};
    void Merge(const RegState& o) {
        for (int r = 1; r < 32; ++r) {
            if (o.kind[r] == kNone || (kind[r] == o.kind[r] && lui[r] == o.lui[r])) continue;
            if (kind[r] == kNone)
                kind[r] = o.kind[r], lui[r] = o.lui[r];
            else
                kind[r] = kStale;
        }
    }
};

constexpr uint32_t kNoTarget = UINT32_MAX;

// The word index a branch or an in-function J at index i goes to, if forward and inside.
uint32_t ForwardTarget(uint32_t x, uint32_t i, uint32_t n, uint32_t address) {
    const uint32_t op = x >> 26, rs = (x >> 21) & 31, rt = (x >> 16) & 31;
    const bool branch = (op >= 0x04 && op <= 0x07) || (op >= 0x14 && op <= 0x17) ||
                        (op == 0x01 && (rt <= 3 || (rt >= 0x10 && rt <= 0x13))) ||
                        (op >= 0x10 && op <= 0x13 && rs == 8);
    int64_t t;
    if (branch)
        t = int64_t(i) + 1 + int16_t(x & 0xFFFF);
    else if (op == 0x02)
        t = (int64_t(JumpTarget(x, address + 4 * i)) - address) / 4;
    else
        return kNoTarget;
    if (t <= int64_t(i) + 1 || t >= int64_t(n)) return kNoTarget;
    return uint32_t(t);
}

// What one word does to the registers and the masks.
void Step(const uint32_t* w, uint32_t i, size_t n, uint32_t address, const std::vector<bool>& opaque,
          RegState& st, FunctionFacts& out, uint32_t& branchTo, uint32_t& endsAt) {
    if (!opaque.empty() && opaque[i]) return;
    auto write = [&](uint32_t r) {
        if (r) st.kind[r] = kNone;
    };
    const uint32_t x = w[i], op = x >> 26, rs = (x >> 21) & 31, rt = (x >> 16) & 31, rd = (x >> 11) & 31;
    if (i + 1 < n) {
        branchTo = ForwardTarget(x, i, uint32_t(n), address);
        if (x == 0x03E00008 || op == 0x02 || (x & 0xFFFF0000) == 0x10000000) endsAt = i + 2; // JR RA, J, B
    }
    if (op == 0x02 || op == 0x03) {
        out.mask[i] = 0x03FFFFFF;
        out.jumps.push_back(i);
        if (op == 0x03) write(31);
    } else if (op == 0x0F) {
        out.mask[i] = 0xFFFF;
        if (rt) st.kind[rt] = kHi, st.lui[rt] = i;
    } else if ((IsAddImmediate(op) || IsMemory(op)) && st.kind[rs] != kNone) {
        out.mask[i] = 0xFFFF;
        if (st.kind[rs] == kHi) out.pairs.push_back({st.lui[rs], i});
        if (IsAddImmediate(op) || LoadsGpr(op)) write(rt);
    } else if ((IsMemory(op) || op == 0x09 || op == 0x19) && rs == 28) {
        out.mask[i] = 0xFFFF;
        out.gpUses.push_back(i);
        if (!IsMemory(op) || LoadsGpr(op)) write(rt);
    } else {
        switch (op) {
        case 0x00: {
            const uint32_t funct = x & 63;
            const bool sum =
                funct == 0x20 || funct == 0x21 || funct == 0x2C || funct == 0x2D || funct == 0x25;
            if (sum && rd && (st.kind[rs] != kNone || st.kind[rt] != kNone)) {
                // An index added before the low half: the sum still wants the partner's half.
                const uint32_t src = st.kind[rs] == kHi ? rs : st.kind[rt] == kHi ? rt : 32;
                if (src < 32)
                    st.kind[rd] = kHi, st.lui[rd] = st.lui[src];
                else
                    st.kind[rd] = kStale;
            } else {
                write(rd);
            }
            break;
        }
        case 0x1C:
            write(rd);
            break;
        case 0x01:
            if (rt >= 0x10 && rt <= 0x13) write(31); // BLTZAL and its kin link
            break;
        case 0x10:
        case 0x11:
        case 0x12:
        case 0x13:
            if (rs <= 2) write(rt); // MFCz, DMFCz, CFCz
            break;
        default:
            if ((op >= 0x08 && op <= 0x0E) || op == 0x18 || op == 0x19 || LoadsGpr(op)) write(rt);
            break;
        }
    }
}

// One pass in address order, the registers' state carried along the way and along each forward
// branch to its target (after the delay slot); words flagged in `opaque` (a jump table's) neither
// count nor change a register.
void ForwardPass(const uint32_t* w, size_t n, uint32_t address, const std::vector<bool>& opaque,
                 FunctionFacts& out) {
    out.mask.assign(n, 0);
    out.jumps.clear();
    out.pairs.clear();
    out.gpUses.clear();
    RegState st;
    std::vector<std::pair<uint32_t, RegState>> waiting; // branch targets ahead, with the state there
    uint32_t branchTo = kNoTarget; // the target of the word before (its delay slot runs first)
    uint32_t endsAt = UINT32_MAX;  // after a return or jump and its delay slot
    for (uint32_t i = 0; i < n; ++i) {
        // Where paths join: after a return or jump nothing falls through, so only the branches count
        // (when none comes, the words are a switch's cases reached with the state as it was).
        bool joined = false;
        for (size_t k = 0; k < waiting.size();) {
            if (waiting[k].first != i) {
                ++k;
                continue;
            }
            if (i == endsAt && !joined)
                st = waiting[k].second;
            else
                st.Merge(waiting[k].second);
            joined = true;
            waiting[k] = std::move(waiting.back());
            waiting.pop_back();
        }
        const uint32_t target = branchTo;
        branchTo = kNoTarget;
        Step(w, i, n, address, opaque, st, out, branchTo, endsAt);
        if (target != kNoTarget) waiting.push_back({target, st});
    }
}

// The words of jump tables inside the function: from an address a pair builds there, each word that
// is itself an address inside the function.
bool MarkTables(const uint32_t* w, size_t n, uint32_t address, const FunctionFacts& f,
                std::vector<bool>& table) {
    bool any = false;
    const uint64_t end = uint64_t(address) + 4 * uint64_t(n);
    auto inside = [&](uint32_t a) { return a % 4 == 0 && a >= address && a < end; };
    for (const FunctionFacts::Pair& p : f.pairs) {
        const uint32_t op = w[p.lo] >> 26;
        if (!IsAddImmediate(op) && op != 0x23) continue; // the table's address, or a word of it loaded
        const uint32_t t = BuiltAddress(w[p.hi], w[p.lo]);
        if (!inside(t)) continue;
        for (size_t k = (t - address) / 4; k < n && inside(w[k]); ++k) {
            if (table.empty()) table.assign(n, false);
            if (table[k]) break; // the rest is marked already
            table[k] = any = true;
        }
    }
    return any;
}

} // namespace

void StudyFunction(const uint32_t* words, size_t n, uint32_t address, FunctionFacts& out, bool tables) {
    std::vector<bool> table;
    ForwardPass(words, n, address, table, out);
    if (!tables) return;
    // A table's words read as instructions would differ from build to build: pass again without
    // them, until no new table shows.
    for (int pass = 0; pass < 4 && MarkTables(words, n, address, out, table); ++pass)
        ForwardPass(words, n, address, table, out);
    if (!table.empty())
        for (size_t k = 0; k < n; ++k)
            if (table[k]) out.mask[k] = 0xFFFFFFFF;
}

MaskedWord MaskWord(uint32_t word, uint32_t mask) {
    uint64_t whole = 0;
    for (int b = 0; b < 4; ++b)
        if (((mask >> (24 - 8 * b)) & 0xFF) == 0xFF) whole |= 1u << b;
    return whole << 32 | (word & ~mask);
}

uint64_t HashMaskedWord(uint64_t h, MaskedWord word) {
    for (int b = 0; b < 5; ++b) {
        h ^= (word >> (8 * b)) & 0xFF;
        h *= 0x100000001B3ull;
    }
    return h;
}

uint64_t FingerprintHash(const MaskedWord* words, size_t n) {
    uint64_t h = kFingerprintSeed;
    for (size_t i = 0; i < n; ++i)
        h = HashMaskedWord(h, words[i]);
    return h;
}

uint32_t BuiltAddress(uint32_t lui, uint32_t partner) {
    const uint32_t hi = (lui & 0xFFFF) << 16, lo = partner & 0xFFFF;
    return (partner >> 26) == 0x0D ? hi | lo : hi + uint32_t(int32_t(int16_t(lo)));
}

bool HasDelaySlot(uint32_t x) {
    const uint32_t op = x >> 26, rs = (x >> 21) & 31, rt = (x >> 16) & 31;
    switch (op) {
    case 0x00:
        return (x & 63) == 8 || (x & 63) == 9;
    case 0x01:
        return rt <= 3 || (rt >= 0x10 && rt <= 0x13);
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
        return true;
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
        return rs == 8;
    default:
        return false;
    }
}

CodeSpans::CodeSpans(const RefImage& image) {
    const uint32_t cpu = image.processor & 0xFF;
    if (!image.data || (cpu != CPU_R5900 && cpu != CPU_R3000 && cpu != CPU_R4300)) return;
    if (image.byteOrder != 1 && image.byteOrder != 2 && image.byteOrder != 4) return;
    data_ = image.data;
    byteOrder_ = image.byteOrder;
    processor_ = cpu;
    for (const WordRun& r : image.runs) {
        // The words that start before the run's end and lie whole in the image.
        const uint64_t b = (uint64_t(r.begin) + 3) & ~uint64_t(3);
        const uint64_t limit = std::min<uint64_t>(r.end, image.size < 3 ? 0 : image.size - 3);
        if (b >= limit) continue;
        const uint64_t e = b + ((limit - b + 3) & ~uint64_t(3));
        const uint32_t first = (uint32_t(b) + r.delta) | r.orMask;
        if (uint64_t(first) + (e - b) > 0x100000000ull) continue; // would wrap: no address holds it
        spans_.push_back({uint32_t(b), uint32_t(e), first, uint32_t(first + (e - b))});
    }
}

int CodeSpans::SpanOf(uint32_t address) const {
    for (size_t i = 0; i < spans_.size(); ++i)
        if (address >= spans_[i].first && address < spans_[i].last) return int(i);
    return -1;
}

uint32_t CodeSpans::Word(const Span& s, uint32_t address) const {
    return LoadWord(data_, s.begin + (address - s.first), byteOrder_);
}

size_t CodeSpans::Read(uint32_t address, size_t n, std::vector<uint32_t>& out) const {
    out.clear();
    const int si = SpanOf(address);
    if (si < 0 || address % 4) return 0;
    const Span& s = spans_[size_t(si)];
    n = std::min<size_t>(n, (s.last - address) / 4);
    out.resize(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = LoadWord(data_, s.begin + (address - s.first) + 4 * uint32_t(i), byteOrder_);
    return n;
}

std::optional<uint32_t> GpOfBuild(const Build& build, const CodeSpans& spans) {
    if (build.gp) return build.gp;
    if (build.names)
        if (std::optional<uint32_t> a = build.names->Find("_gp")) return a;
    // LUI $gp, then ADDIU or ORI $gp,$gp within a few words.
    std::optional<uint32_t> found;
    for (const CodeSpans::Span& s : spans.spans())
        for (uint32_t a = s.first; a < s.last; a += 4) {
            const uint32_t x = spans.Word(s, a);
            if ((x >> 16) != 0x3C1C) continue;
            for (uint32_t b = a + 4; b < s.last && b <= a + 32; b += 4) {
                const uint32_t y = spans.Word(s, b), top = y >> 16;
                if (top != 0x279C && top != 0x379C && top != 0x679C) continue;
                const uint32_t v = BuiltAddress(x, y);
                if (found && *found != v) return std::nullopt; // two values: none is the one
                found = v;
                break;
            }
        }
    return found;
}

std::vector<BuildFunction> NamedFunctions(const Build& build, const CodeSpans& spans) {
    std::vector<BuildFunction> out;
    if (!build.names || spans.spans().empty()) return out;
    const std::vector<Symbol>& names = build.names->symbols();
    // Every start ends the function before it: names of code, and the functions found in it.
    std::vector<uint32_t> starts;
    for (const Symbol& s : names)
        if (s.kind != SymbolKind::Data && spans.SpanOf(s.address) >= 0) starts.push_back(s.address);
    for (const FoundFunction& f : FindFunctions(build.code, nullptr))
        starts.push_back(f.address);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    for (size_t i = 0; i < names.size();) {
        const uint32_t address = names[i].address;
        const size_t group = i;
        size_t e = i;
        const Symbol* pick = nullptr;
        for (; e < names.size() && names[e].address == address; ++e) {
            const Symbol& s = names[e];
            if (s.kind == SymbolKind::Data || s.origin == SymbolOrigin::Found) continue;
            if (!pick || (s.kind == SymbolKind::Function && pick->kind != SymbolKind::Function)) pick = &s;
        }
        i = e;
        const int si = spans.SpanOf(address);
        if (!pick || si < 0 || address % 4) continue;
        const CodeSpans::Span& span = spans.spans()[size_t(si)];
        uint32_t size = pick->size;
        for (size_t k = group; !size && k < i; ++k)
            if (names[k].kind == SymbolKind::Function) size = names[k].size;
        uint64_t end;
        bool trim = false;
        if (size) {
            end = std::min<uint64_t>(uint64_t(address) + size, span.last);
        } else {
            auto next = std::upper_bound(starts.begin(), starts.end(), address);
            end = next == starts.end() ? span.last : std::min<uint64_t>(*next, span.last);
            trim = true;
        }
        BuildFunction f;
        f.address = address;
        f.name = std::string(pick->name);
        spans.Read(address, size_t((end - address) / 4), f.words);
        if (trim) {
            // Padding after the function is no part of it; a delay slot is.
            size_t n = f.words.size();
            while (n > 0 && f.words[n - 1] == 0)
                --n;
            if (n > 0 && n < f.words.size() && HasDelaySlot(f.words[n - 1])) ++n;
            f.words.resize(n);
        }
        if (f.words.empty()) continue;
        StudyFunction(f.words.data(), f.words.size(), address, f.facts);
        f.masked.resize(f.words.size());
        for (size_t k = 0; k < f.words.size(); ++k)
            f.masked[k] = MaskWord(f.words[k], f.facts.mask[k]);
        f.hash = FingerprintHash(f.masked.data(), f.masked.size());
        out.push_back(std::move(f));
    }
    return out;
}

ImageBuild::ImageBuild(const ImageState& img) : runs(ListedRuns(img)) {
    const ModeRecord& m = img.mode();
    build.code = RefImage{img.ELFData.data(), std::min<size_t>(img.ELFSize, img.ELFData.size()), runs,
                          m.ByteOrder, m.Language};
    build.names = &img.Symbols;
}
