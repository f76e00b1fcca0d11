// Symbol table lookups, the ELF .symtab reader, the symbol file reader and address expressions.
#include "core/image/Symbols.h"
#include "core/image/KeySort.h"

#include "core/image/Elf.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

uint32_t Rd32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t Rd16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

} // namespace

namespace {

// Eight bytes a step; only ever compared within one process.
uint32_t HashName(std::string_view s) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t v;
        std::memcpy(&v, s.data() + i, 8);
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    uint64_t v = 0;
    std::memcpy(&v, s.data() + i, s.size() - i);
    h = (h ^ v) * 0xC4CEB9FE1A85EC53ull;
    return uint32_t(h ^ (h >> 29));
}

} // namespace

uint32_t DataTypeWidth(DataType type) {
    switch (type) {
    case DataType::U8:
    case DataType::S8:
        return 1;
    case DataType::U16:
    case DataType::S16:
        return 2;
    case DataType::U32:
    case DataType::S32:
    case DataType::F32:
        return 4;
    case DataType::U64:
    case DataType::S64:
    case DataType::F64:
        return 8;
    default:
        return 0;
    }
}

SymbolTable& SymbolTable::operator=(const SymbolTable& other) {
    if (this == &other) return *this;
    pool_ = other.pool_;
    entries_ = other.entries_;
    syms_ = other.syms_;
    slots_ = other.slots_;
    clashes_ = other.clashes_;
    reported_ = other.reported_;
    live_ = other.live_;
    finished_ = other.finished_;
    sized_ = other.sized_;
    for (Symbol& s : syms_)
        s.name = std::string_view(pool_).substr(size_t(s.name.data() - other.pool_.data()), s.name.size());
    for (SymbolClash& c : clashes_)
        c.name = std::string_view(pool_).substr(size_t(c.name.data() - other.pool_.data()), c.name.size());
    return *this;
}

size_t SymbolTable::Add(uint32_t address, std::string_view name, uint32_t rank) {
    Symbol s;
    s.address = address, s.name = name, s.rank = rank;
    return Add(s);
}

size_t SymbolTable::Add(const Symbol& s) {
    if (finished_) { // the names may move: no lookups until the next Finish()
        syms_.clear();
        slots_.clear();
    }
    const size_t from = pool_.size();
    pool_.append(s.name);
    entries_.push_back({s.address, s.rank, uint32_t(from), uint32_t(s.name.size()), HashName(s.name), s.size,
                        s.kind, s.type, s.origin, false});
    ++live_;
    finished_ = false;
    return entries_.size() - 1;
}

void SymbolTable::Reserve(size_t names, size_t nameBytes) {
    entries_.reserve(entries_.size() + names);
    pool_.reserve(pool_.size() + nameBytes);
}

void SymbolTable::Remove(uint32_t address, SymbolOrigin origin, std::string_view name) {
    for (Entry& e : entries_)
        if (!e.dead && e.address == address && e.origin == origin && (name.empty() || NameOf(e) == name)) {
            e.dead = true;
            --live_;
            finished_ = false;
        }
    if (!finished_) syms_.clear(), slots_.clear();
}

void SymbolTable::RemoveOrigin(SymbolOrigin origin) {
    for (Entry& e : entries_)
        if (!e.dead && e.origin == origin) {
            e.dead = true;
            --live_;
            finished_ = false;
        }
    if (!finished_) syms_.clear(), slots_.clear();
}

void SymbolTable::Clear() {
    pool_.clear();
    entries_.clear();
    syms_.clear();
    slots_.clear();
    clashes_.clear();
    reported_ = 0;
    live_ = 0;
    finished_ = true;
    sized_ = false;
}

void SymbolTable::Finish() {
    if (finished_) return;
    const uint32_t n = uint32_t(entries_.size());
    clashes_.clear();

    auto better = [&](uint32_t a, uint32_t b) {
        const bool ta = entries_[a].origin == SymbolOrigin::Typed,
                   tb = entries_[b].origin == SymbolOrigin::Typed;
        if (ta != tb) return ta;
        return entries_[a].rank != entries_[b].rank ? entries_[a].rank < entries_[b].rank : a < b;
    };
    // One of two entries of a name at one address: the better ranked, knowing what either knows.
    auto merge = [&](uint32_t a, uint32_t b) {
        const uint32_t win = better(a, b) ? a : b, lose = win == a ? b : a;
        Entry& keep = entries_[win];
        const Entry& rep = entries_[lose];
        if (keep.size == 0) keep.size = rep.size;
        if (keep.kind == SymbolKind::Label) keep.kind = rep.kind;
        if (keep.type == DataType::None) keep.type = rep.type;
        return win;
    };

    // The name index first. A repeat at the same address merges there; a later entry at another
    // address takes the name, and where it moves the name from a file or the user, the earlier
    // address no longer shows it.
    size_t cap = 16;
    while (cap < 2 * size_t(n))
        cap *= 2;
    slots_.assign(cap, Slot{0, 0});
    std::vector<bool> hidden(n, false);
    for (uint32_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.dead) continue;
        const uint32_t h = e.hash;
        for (size_t s = h & (cap - 1);; s = (s + 1) & (cap - 1)) {
            Slot& slot = slots_[s];
            if (slot.entry == 0) {
                slot = {h, i + 1};
                break;
            }
            if (slot.hash != h || NameOf(entries_[slot.entry - 1]) != NameOf(e)) continue;
            const uint32_t j = slot.entry - 1;
            const Entry& was = entries_[j];
            if (was.address == e.address) {
                const uint32_t win = merge(i, j);
                hidden[win == i ? j : i] = true;
                slot.entry = win + 1;
                break;
            }
            if (e.origin != SymbolOrigin::Found && e.origin != SymbolOrigin::Carried &&
                !(was.origin == SymbolOrigin::Image && e.origin == SymbolOrigin::Image)) {
                hidden[j] = true;
                if (i >= reported_) clashes_.push_back({j, i, was.address, e.address, NameOf(e)});
            }
            slot.entry = i + 1;
            break;
        }
    }
    reported_ = n;

    // Sorting plain integers (address, then order added) keeps the big sort cache-friendly.
    std::vector<uint64_t> keys;
    keys.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        if (!entries_[i].dead && !hidden[i]) keys.push_back(uint64_t(entries_[i].address) << 32 | i);
    SortByHigh32(keys); // keys start in the order added, which the sort keeps
    const size_t k = keys.size();
    syms_.clear();
    syms_.reserve(k);
    auto emit = [&](uint32_t i) {
        const Entry& e = entries_[i];
        syms_.push_back({e.address, e.rank, NameOf(e), e.size, e.kind, e.type, e.origin});
    };
    std::vector<uint32_t> group;
    for (size_t g = 0; g < k;) {
        size_t e = g + 1;
        while (e < k && keys[e] >> 32 == keys[g] >> 32)
            ++e;
        if (e - g == 1) {
            emit(uint32_t(keys[g]));
        } else {
            // The names of the address in display order. Repeats left (locals of the image's table met again)
            // merge as above: small groups look each name up among those kept so far, big ones sort by name.
            group.clear();
            if (e - g > 32) {
                for (size_t q = g; q < e; ++q)
                    group.push_back(uint32_t(keys[q]));
                std::stable_sort(group.begin(), group.end(), [&](uint32_t a, uint32_t b) {
                    return NameOf(entries_[a]) < NameOf(entries_[b]);
                });
                size_t out = 0;
                for (size_t q = 0; q < group.size(); ++q) {
                    if (out > 0 && NameOf(entries_[group[out - 1]]) == NameOf(entries_[group[q]]))
                        group[out - 1] = merge(group[out - 1], group[q]);
                    else
                        group[out++] = group[q];
                }
                group.resize(out);
            } else {
                for (size_t q = g; q < e; ++q) {
                    const uint32_t i = uint32_t(keys[q]);
                    const std::string_view n = NameOf(entries_[i]);
                    auto same = std::find_if(group.begin(), group.end(), [&](uint32_t j) {
                        return entries_[j].length == n.size() && NameOf(entries_[j]) == n;
                    });
                    if (same == group.end())
                        group.push_back(i);
                    else
                        *same = merge(*same, i);
                }
            }
            std::sort(group.begin(), group.end(), better);
            for (uint32_t i : group)
                emit(i);
        }
        g = e;
    }
    sized_ = std::any_of(syms_.begin(), syms_.end(), [](const Symbol& s) { return s.size != 0; });
    finished_ = true;
}

const Symbol* SymbolTable::At(uint32_t address) const {
    auto it = std::lower_bound(syms_.begin(), syms_.end(), address,
                               [](const Symbol& s, uint32_t a) { return s.address < a; });
    return (it != syms_.end() && it->address == address) ? &*it : nullptr;
}

const Symbol* SymbolTable::Nearest(uint32_t address) const {
    auto it = std::upper_bound(syms_.begin(), syms_.end(), address,
                               [](uint32_t a, const Symbol& s) { return a < s.address; });
    if (it == syms_.begin()) return nullptr;
    // Step back to the first (best ranked) name of that address.
    return At(std::prev(it)->address);
}

const Symbol* SymbolTable::Containing(uint32_t address) const {
    if (!sized_) return nullptr;
    auto it = std::upper_bound(syms_.begin(), syms_.end(), address,
                               [](uint32_t a, const Symbol& s) { return a < s.address; });
    // A few names back at most: labels inside a sized range stand between it and the address.
    const Symbol* function = nullptr;
    for (int steps = 0; it != syms_.begin() && steps < 16; ++steps) {
        const Symbol& s = *--it;
        if (s.size == 0 || !s.Covers(address)) continue;
        if (s.kind != SymbolKind::Function) return &s;
        if (!function) function = &s;
    }
    return function;
}

const Symbol* SymbolTable::FindSymbol(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    const uint32_t h = HashName(name);
    for (size_t s = h & mask; slots_[s].entry != 0; s = (s + 1) & mask) {
        const uint32_t i = slots_[s].entry - 1;
        if (slots_[s].hash != h || NameOf(entries_[i]) != name) continue;
        const Entry& e = entries_[i];
        // The shown record of that entry, or of the repeat it merged into.
        for (const Symbol* p = At(e.address); p && p < syms_.data() + syms_.size() && p->address == e.address;
             ++p)
            if (p->name == name) return p;
        return nullptr;
    }
    return nullptr;
}

std::optional<uint32_t> SymbolTable::Find(std::string_view name) const {
    if (slots_.empty()) return std::nullopt;
    const size_t mask = slots_.size() - 1;
    const uint32_t h = HashName(name);
    for (size_t s = h & mask; slots_[s].entry != 0; s = (s + 1) & mask) {
        const Entry& e = entries_[slots_[s].entry - 1];
        if (slots_[s].hash == h && NameOf(e) == name) return e.address;
    }
    return std::nullopt;
}

size_t ReadELFSymbols(const uint8_t* f, size_t size, SymbolTable& table) {
    if (!f || size < 52 || f[1] != 'E' || f[2] != 'L' || f[3] != 'F') return 0;
    const uint64_t shoff = Rd32(f + 32), shentsize = Rd16(f + 46), shnum = Rd16(f + 48);
    if (shentsize < 40) return 0;
    auto header = [&](uint64_t i, Elf32_Shdr& s) {
        uint64_t o = shoff + i * shentsize;
        if (i >= shnum || o + 40 > size) return false;
        s = DecodeShdr(f + o);
        return true;
    };
    // Clips a section's bytes to the file.
    auto range = [&](const Elf32_Shdr& s, uint64_t& begin, uint64_t& end) {
        begin = std::min<uint64_t>(s.sh_offset, size);
        end = std::min<uint64_t>(uint64_t(s.sh_offset) + s.sh_size, size);
    };
    size_t added = 0;
    // Worse ranks first: a name that is both local and global is found as the global one.
    for (uint32_t pass = 3; pass-- > 0;)
        for (uint64_t i = 0; i < shnum; ++i) {
            Elf32_Shdr symtab, strtab;
            if (!header(i, symtab) || symtab.sh_type != 2 || !header(symtab.sh_link, strtab)) continue;
            uint64_t sb, se, tb, te;
            range(symtab, sb, se);
            range(strtab, tb, te);
            const uint64_t entsize = symtab.sh_entsize ? symtab.sh_entsize : 16;
            if (entsize < 16) continue;
            if (pass == 2) table.Reserve(size_t((se - sb) / entsize), size_t(te - tb));
            for (uint64_t e = sb; e + 16 <= se; e += entsize) {
                const uint8_t* p = f + e;
                uint32_t name = Rd32(p), value = Rd32(p + 4), bytes = Rd32(p + 8), shndx = Rd16(p + 14);
                uint32_t type = p[12] & 0xF, bind = p[12] >> 4;
                if (value == 0 || shndx == 0 || type > 2 || bind > 2) continue;
                const uint32_t rank = type == 0 ? 2 : (bind == 0 ? 1 : 0);
                if (rank != pass) continue;
                if (uint64_t(name) >= te - tb) continue;
                const char* s = reinterpret_cast<const char*>(f + tb + name);
                const void* nul = std::memchr(s, 0, size_t(te - tb - name));
                if (!nul || nul == s) continue; // unterminated or empty
                const std::string_view text(s, size_t(static_cast<const char*>(nul) - s));
                // A damaged string table must not put line breaks or other controls into listings.
                if (std::any_of(text.begin(), text.end(),
                                [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; }))
                    continue;
                Symbol sym;
                sym.address = value, sym.rank = rank, sym.name = text, sym.origin = SymbolOrigin::Image;
                sym.kind = type == 2   ? SymbolKind::Function
                           : type == 1 ? SymbolKind::Data
                                       : SymbolKind::Label;
                sym.size = type == 0 ? 0 : bytes;
                table.Add(sym);
                ++added;
            }
        }
    return added;
}

std::string SymbolLineError::Describe() const {
    return "line " + std::to_string(line) + ": " + reason;
}

bool ParseAddressExpr(std::string_view text, const SymbolTable* table, uint32_t& address, std::string& error,
                      std::string* clash) {
    std::string_view s = TrimBlanks(text);
    if (s.empty()) {
        error = "No address given.";
        return false;
    }
    auto isOp = [](char c) { return c == '+' || c == '-'; };
    auto token = [&]() {
        size_t n = 0;
        while (n < s.size() && !isOp(s[n]) && !IsSpaceOrTab(s[n]))
            ++n;
        std::string_view t = s.substr(0, n);
        s = TrimBlanks(s.substr(n));
        return t;
    };
    auto number = [&](std::string_view t, uint32_t& v) {
        HexResult r = ParseHexToken(t, v);
        if (r == HexResult::TooLong) error = Quoted(t) + " has more than 8 hex digits.";
        return r;
    };

    std::string_view first = token();
    if (first.empty()) {
        error = "Missing name or number before " + Quoted(s.substr(0, 1)) + ".";
        return false;
    }
    uint32_t v = 0;
    const bool forced = first[0] == '$' || (first.size() >= 2 && first[0] == '0' && (first[1] | 0x20) == 'x');
    HexResult r = number(first[0] == '$' ? first.substr(1) : first, v);
    if (r == HexResult::TooLong) return false;
    int64_t total = v;
    if (r == HexResult::Ok && !forced && table) {
        // A name that reads as a number too ("add", "face"): where a name is taken, the name wins.
        if (std::optional<uint32_t> a = table->Find(first)) {
            total = *a;
            if (clash) *clash = std::string(first);
        }
    } else if (r == HexResult::NotHex) {
        std::optional<uint32_t> a = table ? table->Find(first) : std::nullopt;
        if (!a) {
            error = "Unknown name " + Quoted(first) + ".";
            return false;
        }
        total = *a;
    }
    while (!s.empty()) {
        if (!isOp(s[0])) {
            error = "Expected \"+\" or \"-\" before " + Quoted(s) + ".";
            return false;
        }
        char op = s[0];
        s = TrimBlanks(s.substr(1));
        std::string_view t = token();
        if (t.empty()) {
            error = std::string("Missing number after \"") + op + "\".";
            return false;
        }
        r = number(t, v);
        if (r == HexResult::TooLong) return false;
        if (r == HexResult::NotHex) {
            error = Quoted(t) + " is not a hex number.";
            return false;
        }
        total += op == '+' ? int64_t(v) : -int64_t(v);
        if (total < 0 || total > 0xFFFFFFFFll) {
            error = "Address out of range.";
            return false;
        }
    }
    address = uint32_t(total);
    return true;
}
