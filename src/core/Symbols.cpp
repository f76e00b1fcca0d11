// Symbol table lookups, the ELF .symtab reader, the symbol file reader and address expressions.
#include "core/Symbols.h"

#include "core/elf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

int FoldedCompare(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = uint8_t(Fold(a[i])), y = uint8_t(Fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class HexResult { Ok, NotHex, TooLong };

// 1 to 8 hex digits with an optional 0x prefix.
HexResult ParseHexToken(std::string_view s, uint32_t& v) {
    bool prefixed = s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    if (prefixed) s.remove_prefix(2);
    if (s.empty()) return HexResult::NotHex;
    uint32_t r = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) return HexResult::NotHex;
        r = r << 4 | uint32_t(d);
    }
    if (s.size() > 8) return HexResult::TooLong;
    v = r;
    return HexResult::Ok;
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

void SymbolTable::Add(uint32_t address, std::string_view name, uint32_t rank) {
    syms_.push_back({address, rank, std::string(name)});
    finished_ = false;
}

void SymbolTable::Clear() {
    syms_.clear();
    byName_.clear();
    finished_ = true;
}

void SymbolTable::Finish() {
    if (finished_) return;
    const size_t n = syms_.size();
    std::vector<uint32_t> idx(n);
    std::iota(idx.begin(), idx.end(), 0u);
    // Repeats of one (address, name) collapse to the best rank, earliest added.
    std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
        const Symbol &x = syms_[a], &y = syms_[b];
        if (x.address != y.address) return x.address < y.address;
        if (int c = x.name.compare(y.name)) return c < 0;
        if (x.rank != y.rank) return x.rank < y.rank;
        return a < b;
    });
    std::vector<uint32_t> kept;
    kept.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        if (!kept.empty()) {
            const Symbol &p = syms_[kept.back()], &c = syms_[idx[k]];
            if (p.address == c.address && p.name == c.name) continue;
        }
        kept.push_back(idx[k]);
    }
    std::stable_sort(kept.begin(), kept.end(), [&](uint32_t a, uint32_t b) {
        const Symbol &x = syms_[a], &y = syms_[b];
        if (x.address != y.address) return x.address < y.address;
        if (x.rank != y.rank) return x.rank < y.rank;
        return a < b;
    });
    std::vector<Symbol> sorted;
    sorted.reserve(kept.size());
    for (uint32_t i : kept)
        sorted.push_back(std::move(syms_[i]));
    // Position in `sorted` -> order of addition, for ties in the name index.
    std::vector<uint32_t> added(kept);
    syms_ = std::move(sorted);

    byName_.resize(syms_.size());
    std::iota(byName_.begin(), byName_.end(), 0u);
    std::sort(byName_.begin(), byName_.end(), [&](uint32_t a, uint32_t b) {
        if (int c = FoldedCompare(syms_[a].name, syms_[b].name)) return c < 0;
        if (syms_[a].rank != syms_[b].rank) return syms_[a].rank < syms_[b].rank;
        return added[a] < added[b];
    });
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
    auto it = std::lower_bound(byName_.begin(), byName_.end(), name, [&](uint32_t i, std::string_view n) {
        return FoldedCompare(syms_[i].name, n) < 0;
    });
    if (it == byName_.end() || FoldedCompare(syms_[*it].name, name) != 0) return std::nullopt;
    return syms_[*it].address;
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
        for (uint64_t e = sb; e + 16 <= se; e += entsize) {
            const uint8_t* p = f + e;
            uint32_t name = Rd32(p), value = Rd32(p + 4), shndx = Rd16(p + 14);
            uint32_t type = p[12] & 0xF, bind = p[12] >> 4;
            if (value == 0 || shndx == 0 || type > 2 || bind > 2) continue;
            if (uint64_t(name) >= te - tb) continue;
            const char* s = reinterpret_cast<const char*>(f + tb + name);
            const void* nul = std::memchr(s, 0, size_t(te - tb - name));
            if (!nul || nul == s) continue; // unterminated or empty
            uint32_t rank = type == 0 ? 2 : (bind == 0 ? 1 : 0);
            table.Add(value, std::string_view(s, size_t(static_cast<const char*>(nul) - s)), rank);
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
