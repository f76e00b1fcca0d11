// Symbol table lookups, the ELF .symtab reader, the symbol file reader and address expressions.
#include "core/Symbols.h"

#include "core/Elf.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    return TrimChars(s, " \t");
}

std::string Quoted(std::string_view s) {
    // Keep messages about binary junk readable and short.
    std::string q = "\"";
    for (char c : s.substr(0, 40))
        q += (uint8_t(c) < 0x20 || c == 0x7F) ? '?' : c;
    if (s.size() > 40) q += "...";
    return q + "\"";
}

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

// Stable by the upper 32 bits, a byte a pass; passes where every key has the same byte are skipped.
void SortByAddress(std::vector<uint64_t>& keys) {
    std::vector<uint64_t> tmp(keys.size());
    for (int shift = 32; shift < 64; shift += 8) {
        size_t count[257] = {};
        for (uint64_t k : keys)
            ++count[((k >> shift) & 0xFF) + 1];
        if (std::find(count + 1, count + 257, keys.size()) != count + 257) continue;
        for (int b = 0; b < 256; ++b)
            count[b + 1] += count[b];
        for (uint64_t k : keys)
            tmp[count[(k >> shift) & 0xFF]++] = k;
        keys.swap(tmp);
    }
}

} // namespace

void SymbolTable::Add(uint32_t address, std::string_view name, uint32_t rank) {
    if (finished_) { // the names may move: no lookups until the next Finish()
        syms_.clear();
        slots_.clear();
    }
    const size_t from = folded_.size();
    pool_.append(name);
    folded_.append(name);
    for (size_t i = from; i < folded_.size(); ++i)
        folded_[i] = Fold(folded_[i]);
    const std::string_view key = std::string_view(folded_).substr(from);
    entries_.push_back({address, rank, uint32_t(from), uint32_t(name.size()), HashName(key)});
    finished_ = false;
}

void SymbolTable::Reserve(size_t names, size_t nameBytes) {
    entries_.reserve(entries_.size() + names);
    pool_.reserve(pool_.size() + nameBytes);
    folded_.reserve(folded_.size() + nameBytes);
}

void SymbolTable::Clear() {
    pool_.clear();
    folded_.clear();
    entries_.clear();
    syms_.clear();
    slots_.clear();
    finished_ = true;
}

void SymbolTable::Finish() {
    if (finished_) return;
    auto name = [&](uint32_t i) {
        return std::string_view(pool_).substr(entries_[i].offset, entries_[i].length);
    };
    auto key = [&](uint32_t i) {
        return std::string_view(folded_).substr(entries_[i].offset, entries_[i].length);
    };
    const uint32_t n = uint32_t(entries_.size());
    // Sorting plain integers (address, then order added) keeps the big sort cache-friendly.
    std::vector<uint64_t> keys(n);
    for (uint32_t i = 0; i < n; ++i)
        keys[i] = uint64_t(entries_[i].address) << 32 | i;
    SortByAddress(keys); // keys start in the order added, which the sort keeps
    std::vector<uint32_t> kept, group;
    kept.reserve(n);
    for (size_t g = 0; g < n;) {
        size_t e = g + 1;
        while (e < n && keys[e] >> 32 == keys[g] >> 32)
            ++e;
        if (e - g == 1) {
            kept.push_back(uint32_t(keys[g]));
        } else {
            // Repeats of one name at one address collapse to the best rank, added first; then
            // the names of the address in display order: rank, then order added.
            group.clear();
            for (size_t k = g; k < e; ++k)
                group.push_back(uint32_t(keys[k]));
            auto better = [&](uint32_t a, uint32_t b) {
                return entries_[a].rank != entries_[b].rank ? entries_[a].rank < entries_[b].rank : a < b;
            };
            std::sort(group.begin(), group.end(), [&](uint32_t a, uint32_t b) {
                if (int c = name(a).compare(name(b))) return c < 0;
                return better(a, b);
            });
            group.erase(std::unique(group.begin(), group.end(),
                                    [&](uint32_t a, uint32_t b) { return name(a) == name(b); }),
                        group.end());
            std::sort(group.begin(), group.end(), better);
            kept.insert(kept.end(), group.begin(), group.end());
        }
        g = e;
    }
    syms_.clear();
    syms_.reserve(kept.size());
    for (uint32_t i : kept)
        syms_.push_back({entries_[i].address, entries_[i].rank, name(i)});

    // The name index holds, per folded name, the entry with the best rank, then added first.
    size_t cap = 16;
    while (cap < 2 * size_t(n))
        cap *= 2;
    slots_.assign(cap, Slot{0, 0});
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t h = entries_[i].hash;
        for (size_t s = h & (cap - 1);; s = (s + 1) & (cap - 1)) {
            Slot& slot = slots_[s];
            if (slot.entry == 0) {
                slot = {h, i + 1};
                break;
            }
            if (slot.hash == h && key(slot.entry - 1) == key(i)) {
                if (entries_[i].rank < entries_[slot.entry - 1].rank) slot.entry = i + 1;
                break;
            }
        }
    }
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

std::optional<uint32_t> SymbolTable::Find(std::string_view name) const {
    if (slots_.empty()) return std::nullopt;
    std::string key(name);
    for (char& c : key)
        c = Fold(c);
    const size_t mask = slots_.size() - 1;
    const uint32_t h = HashName(key);
    for (size_t s = h & mask; slots_[s].entry != 0; s = (s + 1) & mask) {
        const Entry& e = entries_[slots_[s].entry - 1];
        if (slots_[s].hash == h && std::string_view(folded_).substr(e.offset, e.length) == key)
            return e.address;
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
    for (uint64_t i = 0; i < shnum; ++i) {
        Elf32_Shdr symtab, strtab;
        if (!header(i, symtab) || symtab.sh_type != 2 || !header(symtab.sh_link, strtab)) continue;
        uint64_t sb, se, tb, te;
        range(symtab, sb, se);
        range(strtab, tb, te);
        const uint64_t entsize = symtab.sh_entsize ? symtab.sh_entsize : 16;
        if (entsize < 16) continue;
        table.Reserve(size_t((se - sb) / entsize), size_t(te - tb));
        for (uint64_t e = sb; e + 16 <= se; e += entsize) {
            const uint8_t* p = f + e;
            uint32_t name = Rd32(p), value = Rd32(p + 4), shndx = Rd16(p + 14);
            uint32_t type = p[12] & 0xF, bind = p[12] >> 4;
            if (value == 0 || shndx == 0 || type > 2 || bind > 2) continue;
            if (uint64_t(name) >= te - tb) continue;
            const char* s = reinterpret_cast<const char*>(f + tb + name);
            const void* nul = std::memchr(s, 0, size_t(te - tb - name));
            if (!nul || nul == s) continue; // unterminated or empty
            const std::string_view text(s, size_t(static_cast<const char*>(nul) - s));
            // A damaged string table must not put line breaks or other controls into listings.
            if (std::any_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; }))
                continue;
            uint32_t rank = type == 0 ? 2 : (bind == 0 ? 1 : 0);
            table.Add(value, text, rank);
            ++added;
        }
    }
    return added;
}

std::string SymbolLineError::Describe() const {
    return "line " + std::to_string(line) + ": " + reason;
}

namespace {

// One line without its end; an empty reason when it was added or is blank or a comment.
std::string ReadSymbolLine(std::string_view line, SymbolTable& table, bool& added) {
    added = false;
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line.substr(0, 2) == "//") return {};
    if (size_t c = line.find("//"); c != std::string_view::npos) line = Trim(line.substr(0, c));
    for (char c : line)
        if ((uint8_t(c) < 0x20 && c != '\t') || c == 0x7F) return "control character in the line";

    std::string_view name, addr;
    if (size_t eq = line.find('='); eq != std::string_view::npos) {
        name = Trim(line.substr(0, eq));
        addr = Trim(line.substr(eq + 1));
        if (size_t semi = addr.find(';'); semi != std::string_view::npos) {
            if (!Trim(addr.substr(semi + 1)).empty()) return "unexpected text after \";\"";
            addr = Trim(addr.substr(0, semi));
        }
        if (name.empty()) return "missing name before \"=\"";
        if (std::find_if(name.begin(), name.end(), IsBlank) != name.end()) return "bad name " + Quoted(name);
        if (addr.empty()) return "missing address after \"=\"";
    } else {
        size_t sp = std::find_if(line.begin(), line.end(), IsBlank) - line.begin();
        addr = line.substr(0, sp);
        std::string_view rest = Trim(line.substr(sp));
        size_t ne = std::find_if(rest.begin(), rest.end(), IsBlank) - rest.begin();
        name = rest.substr(0, ne);
        uint32_t unused;
        if (ParseHexToken(addr, unused) != HexResult::Ok) return "bad address " + Quoted(addr);
        if (name.empty()) return "missing name after the address";
        if (!Trim(rest.substr(ne)).empty()) return "unexpected text after the name";
    }
    uint32_t address;
    if (ParseHexToken(addr, address) != HexResult::Ok) return "bad address " + Quoted(addr);
    table.Add(address, name);
    added = true;
    return {};
}

} // namespace

SymbolFileReport ReadSymbolText(std::string_view text, SymbolTable& table) {
    SymbolFileReport report;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    uint32_t number = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bool added;
        std::string reason = ReadSymbolLine(line, table, added);
        if (added) ++report.loaded;
        if (reason.empty()) continue;
        ++report.badLines;
        if (report.errors.size() < kMaxReportedErrors) report.errors.push_back({number, std::move(reason)});
    }
    return report;
}

bool LoadSymbolFile(const std::string& path, SymbolTable& table, SymbolFileReport& report,
                    std::string& error) {
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    bool ok = f != nullptr;
    if (ok) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        ok = !std::ferror(f);
        std::fclose(f);
    }
    if (!ok) {
        error = "Unable to open file (LoadSymbols,1).";
        return false;
    }
    report = ReadSymbolText(text, table);
    return true;
}

bool ParseAddressExpr(std::string_view text, const SymbolTable* table, uint32_t& address,
                      std::string& error) {
    std::string_view s = Trim(text);
    if (s.empty()) {
        error = "No address given.";
        return false;
    }
    auto isOp = [](char c) { return c == '+' || c == '-'; };
    auto token = [&]() {
        size_t n = 0;
        while (n < s.size() && !isOp(s[n]) && !IsBlank(s[n]))
            ++n;
        std::string_view t = s.substr(0, n);
        s = Trim(s.substr(n));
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
    HexResult r = number(first, v);
    if (r == HexResult::TooLong) return false;
    int64_t total = v;
    if (r == HexResult::NotHex) {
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
        s = Trim(s.substr(1));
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
