// Symbol files: telling their form, reading each line, writing names back in any form.
#include "core/names/SymbolForms.h"

#include "core/image/ImageState.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

size_t FirstBlank(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && !IsSpaceOrTab(s[n]))
        ++n;
    return n;
}

bool StartsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// The first blank-separated token of `s`; `s` keeps the rest, trimmed.
std::string_view Token(std::string_view& s) {
    const size_t n = FirstBlank(s);
    std::string_view t = s.substr(0, n);
    s = TrimBlanks(s.substr(n));
    return t;
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || !(std::isalpha(uint8_t(s[0])) || s[0] == '_' || s[0] == '.')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(uint8_t(c)) || c == '_' || c == '.' || c == '$'; });
}

bool ParseHex(std::string_view s, uint32_t& v) {
    return ParseHexToken(s, v) == HexResult::Ok;
}

// Decimal, or hex after 0x, as splat writes its sizes.
bool ParseSplatNumber(std::string_view s, uint32_t& v) {
    if (StartsWith(s, "0x") || StartsWith(s, "0X")) return s.size() > 2 && ParseHex(s, v);
    if (s.empty() || s.size() > 10) return false;
    uint64_t r = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        r = r * 10 + uint64_t(c - '0');
    }
    if (r > 0xFFFFFFFFull) return false;
    v = uint32_t(r);
    return true;
}

// The data types of splat and Project64 by their names there.
struct TypeName {
    const char* name;
    DataType type;
};
constexpr TypeName kSplatTypes[] = {
    {"u8", DataType::U8},   {"s8", DataType::S8},   {"u16", DataType::U16},   {"s16", DataType::S16},
    {"u32", DataType::U32}, {"s32", DataType::S32}, {"u64", DataType::U64},   {"s64", DataType::S64},
    {"f32", DataType::F32}, {"f64", DataType::F64}, {"asciz", DataType::Ascii},
};
constexpr TypeName kPj64Types[] = {
    {"u8", DataType::U8},   {"s8", DataType::S8},     {"u16", DataType::U16},    {"s16", DataType::S16},
    {"u32", DataType::U32}, {"s32", DataType::S32},   {"u64", DataType::U64},    {"s64", DataType::S64},
    {"float", DataType::F32}, {"double", DataType::F64}, {"f32", DataType::F32}, {"f64", DataType::F64},
};

template <size_t N> const TypeName* TypeByName(const TypeName (&table)[N], std::string_view name) {
    for (const TypeName& t : table)
        if (name == t.name) return &t;
    return nullptr;
}
template <size_t N> const char* NameOfType(const TypeName (&table)[N], DataType type) {
    for (const TypeName& t : table)
        if (t.type == type) return t.name;
    return nullptr;
}

// The no$ data directives: bytes, 16-bit and 32-bit words, text.
struct Directive {
    const char* name;
    DataType type;
};
constexpr Directive kDirectives[] = {
    {".byt", DataType::U8}, {".wrd", DataType::U16}, {".dbl", DataType::U32}, {".asc", DataType::Ascii}};

const Directive* DirectiveOf(std::string_view token) {
    if (token.size() < 6 || token[4] != ':') return nullptr;
    for (const Directive& d : kDirectives)
        if (token.substr(0, 4) == d.name) return &d;
    return nullptr;
}

const char* DirectiveFor(DataType type) {
    switch (DataTypeWidth(type)) {
    case 1: return ".byt";
    case 2: return ".wrd";
    case 0: return type == DataType::Ascii ? ".asc" : ".byt";
    default: return ".dbl";
    }
}

// One line read: a name, a data directive, or nothing (blank, comment, skipped).
struct Line {
    enum { None, Name, Data } what = None;
    uint32_t address = 0, size = 0;
    std::string_view name;
    SymbolKind kind = SymbolKind::Label;
    DataType type = DataType::None;
};

// How the lines of one file are read.
enum class Reader { Native, AddressFirst, Assign, Ghidra, Pj64 };

// NAME = VALUE; with an optional // comment holding splat's attributes or a /* */ comment.
std::string ReadAssign(std::string_view line, Line& out) {
    const size_t eq = line.find('=');
    std::string_view name = TrimBlanks(line.substr(0, eq)), rest = line.substr(eq + 1), value, tail;
    if (size_t semi = rest.find(';'); semi != std::string_view::npos) {
        value = TrimBlanks(rest.substr(0, semi));
        tail = TrimBlanks(rest.substr(semi + 1));
    } else {
        const size_t c = std::min(rest.find("//"), rest.find("/*"));
        value = TrimBlanks(rest.substr(0, c));
        tail = c == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(c));
    }
    std::string_view attributes;
    while (!tail.empty()) {
        if (StartsWith(tail, "/*")) {
            const size_t close = tail.find("*/", 2);
            if (close == std::string_view::npos) return "unclosed \"/*\" comment";
            tail = TrimBlanks(tail.substr(close + 2));
        } else if (StartsWith(tail, "//")) {
            attributes = tail.substr(2);
            break;
        } else {
            return "unexpected text after \";\"";
        }
    }
    if (name.empty()) return "missing name before \"=\"";
    if (FirstBlank(name) != name.size()) {
        // "ADDRESS NAME" whose name holds the '=' that made it read as an assignment.
        std::string_view whole = line.substr(0, line.find("//"));
        std::string_view address = Token(whole);
        uint32_t unused;
        if (ParseHex(address, unused) && FirstBlank(whole) == whole.size()) return "a name may not hold '='";
        return "bad name " + Quoted(name);
    }
    if (value.empty()) return "missing address after \"=\"";
    if (!ParseHex(value, out.address))
        return IsIdentifier(value) ? "the value is a name, not an address" : "bad address " + Quoted(value);

    bool typed = false;
    out.kind = SymbolKind::Label;
    for (attributes = TrimBlanks(attributes); !attributes.empty();) {
        std::string_view a = Token(attributes);
        const size_t colon = a.find(':');
        if (colon == std::string_view::npos) continue; // a plain comment word
        std::string_view key = a.substr(0, colon), v = a.substr(colon + 1);
        if (key == "ignore" && v == "true") return {}; // marks an address, names nothing
        if (key == "size") {
            if (!ParseSplatNumber(v, out.size)) return "bad size " + Quoted(v);
        } else if (key == "type") {
            typed = true;
            if (v == "func") {
                out.kind = SymbolKind::Function;
            } else if (v == "label" || v == "jtbl_label") {
                out.kind = SymbolKind::Label;
            } else {
                out.kind = SymbolKind::Data;
                if (const TypeName* t = TypeByName(kSplatTypes, v)) out.type = t->type;
            }
        }
    }
    if (!typed && out.size != 0) out.kind = SymbolKind::Data;
    if (out.size == 0) out.size = DataTypeWidth(out.type); // one item of its type
    out.name = name;
    out.what = Line::Name;
    return {};
}

// ADDRESS NAME, ADDRESS NAME,SIZE or ADDRESS .dir:SIZE, with an optional // comment.
std::string ReadAddressFirst(std::string_view line, Line& out) {
    if (size_t c = line.find("//"); c != std::string_view::npos) line = TrimBlanks(line.substr(0, c));
    std::string_view addr = Token(line);
    std::string_view name = Token(line);
    if (!ParseHex(addr, out.address)) return "bad address " + Quoted(addr);
    if (name.empty()) return "missing name after the address";
    if (!line.empty()) return "unexpected text after the name";
    if (const Directive* d = DirectiveOf(name)) {
        std::string_view v = name.substr(5);
        if (!ParseHex(v, out.size)) return "bad size " + Quoted(v);
        out.type = d->type;
        out.what = Line::Data;
        return {};
    }
    if (size_t comma = name.find(','); comma != std::string_view::npos) {
        std::string_view v = name.substr(comma + 1);
        name = name.substr(0, comma);
        if (name.empty()) return "missing name before \",\"";
        if (!ParseHex(v, out.size)) return "bad size " + Quoted(v);
        out.kind = SymbolKind::Function;
    }
    out.name = name;
    out.what = Line::Name;
    return {};
}

// An address as Ghidra writes one: 0x1234abcd, ram:1234abcd or bare digits, zeros before allowed.
bool ParseGhidraAddress(std::string_view s, uint32_t& v) {
    if (size_t colon = s.rfind(':'); colon != std::string_view::npos) s = s.substr(colon + 1);
    if (StartsWith(s, "0x") || StartsWith(s, "0X")) s.remove_prefix(2);
    while (s.size() > 8 && s[0] == '0')
        s.remove_prefix(1);
    return !s.empty() && ParseHex(s, v);
}

// NAME ADDRESS [f|l]
std::string ReadGhidra(std::string_view line, Line& out) {
    std::string_view name = Token(line), addr = Token(line), type = Token(line);
    if (addr.empty()) return "missing address after the name";
    if (StartsWith(addr, "0x0x") || !ParseGhidraAddress(addr, out.address)) return "bad address " + Quoted(addr);
    if (type == "f")
        out.kind = SymbolKind::Function;
    else if (type.empty() || type == "l")
        out.kind = SymbolKind::Label;
    else
        return "unknown type " + Quoted(type) + " (f or l)";
    if (!line.empty()) return "unexpected text after the type";
    out.name = name;
    out.what = Line::Name;
    return {};
}

// ADDRESS,TYPE,NAME[,DESCRIPTION]
std::string ReadPj64(std::string_view line, Line& out) {
    const size_t c1 = line.find(',');
    if (c1 == std::string_view::npos) return "missing type after the address";
    std::string_view addr = TrimBlanks(line.substr(0, c1)), rest = line.substr(c1 + 1);
    const size_t c2 = rest.find(',');
    std::string_view type = TrimBlanks(rest.substr(0, c2));
    std::string_view name = c2 == std::string_view::npos ? std::string_view() : rest.substr(c2 + 1);
    name = TrimBlanks(name.substr(0, name.find(','))); // a description may follow
    if (!ParseHex(addr, out.address)) return "bad address " + Quoted(addr);
    if (type == "code") {
        out.kind = SymbolKind::Function;
    } else if (type == "data") {
        out.kind = SymbolKind::Data;
    } else if (type == "v2" || type == "v3" || type == "v4") {
        out.kind = SymbolKind::Data, out.type = DataType::F32, out.size = 4 * uint32_t(type[1] - '0');
    } else if (const TypeName* t = TypeByName(kPj64Types, type)) {
        out.kind = SymbolKind::Data, out.type = t->type, out.size = DataTypeWidth(t->type);
    } else {
        return "unknown type " + Quoted(type);
    }
    if (name.empty()) return "missing name after the type";
    out.name = name;
    out.what = Line::Name;
    return {};
}

bool AddressLike(std::string_view t) {
    uint32_t v;
    if (StartsWith(t, "0x") || StartsWith(t, "0X")) return true;
    const size_t colon = t.find(':');
    if (colon != std::string_view::npos && colon > 0 && t[0] != '.') return ParseHex(t.substr(colon + 1), v);
    return ParseHex(t, v);
}

// The form a file's first telling line shows; Native when none tells.
template <typename Lines> Reader Detect(const Lines& lines) {
    for (const auto& text : lines) {
        if (text.control) continue;
        std::string_view line = text.line;
        if (line.find('=') != std::string_view::npos) return Reader::Native;
        const size_t end = line.find_first_of(" \t,");
        uint32_t v;
        const bool hexFirst = ParseHex(line.substr(0, end), v);
        if (hexFirst && end != std::string_view::npos && line[end] == ',') return Reader::Pj64;
        std::string_view rest = line;
        std::string_view t1 = Token(rest), t2 = Token(rest), t3 = Token(rest);
        (void)t1;
        if (t2.empty()) continue;
        if (!hexFirst) {
            if (AddressLike(t2)) return Reader::Ghidra;
            continue;
        }
        if (StartsWith(t2, "0x") || StartsWith(t2, "0X")) return Reader::Ghidra;
        if (t2[0] != '.' && t2.find(':') != std::string_view::npos && AddressLike(t2)) return Reader::Ghidra;
        if ((t3 == "f" || t3 == "l") && rest.empty() && AddressLike(t2)) return Reader::Ghidra;
        return Reader::Native;
    }
    return Reader::Native;
}

Reader ReaderOf(SymbolFormat f) {
    switch (f) {
    case SymbolFormat::Text:
    case SymbolFormat::Pcsx2:
    case SymbolFormat::Armips:
    case SymbolFormat::Armips2: return Reader::AddressFirst;
    case SymbolFormat::Linker:
    case SymbolFormat::Splat: return Reader::Assign;
    case SymbolFormat::Ghidra: return Reader::Ghidra;
    case SymbolFormat::Pj64: return Reader::Pj64;
    default: return Reader::Native;
    }
}

struct Pending {
    Line line;
    uint32_t number;
};

} // namespace

SymbolFileReport ReadSymbolText(std::string_view text, SymbolTable& table, SymbolFormat format,
                                SymbolOrigin origin) {
    SymbolFileReport report;
    if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);

    // The lines without comments, blanks and line ends, numbered; those with control characters
    // are refused in their turn.
    struct Text {
        std::string_view line;
        uint32_t number;
        bool control;
    };
    std::vector<Text> lines;
    lines.reserve(text.size() / 24 + 1);
    auto refuse = [&](uint32_t number, std::string reason) {
        ++report.badLines;
        if (report.errors.size() < kMaxReportedErrors) report.errors.push_back({number, std::move(reason)});
    };
    bool inComment = false;
    for (uint32_t number = 1; !text.empty(); ++number) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = TrimBlanks(line);
        if (inComment) {
            const size_t close = line.find("*/");
            if (close == std::string_view::npos) continue;
            inComment = false;
            line = TrimBlanks(line.substr(close + 2));
        }
        if (StartsWith(line, "/*")) {
            const size_t close = line.find("*/", 2);
            if (close == std::string_view::npos) {
                inComment = true;
                continue;
            }
            line = TrimBlanks(line.substr(close + 2));
        }
        if (line.empty() || line[0] == '#' || line[0] == ';' || StartsWith(line, "//")) continue;
        const bool control = std::any_of(line.begin(), line.end(),
                                         [](char c) { return (uint8_t(c) < 0x20 && c != '\t') || c == 0x7F; });
        lines.push_back({line, number, control});
    }

    const Reader reader = format == SymbolFormat::Auto ? Detect(lines) : ReaderOf(format);
    std::vector<Pending> names, data;
    names.reserve(lines.size());
    for (const Text& t : lines) {
        const std::string_view line = t.line;
        if (t.control) {
            refuse(t.number, "control character in the line");
            continue;
        }
        Line out;
        std::string reason;
        switch (reader) {
        case Reader::Native:
            reason = line.find('=') != std::string_view::npos ? ReadAssign(line, out) : ReadAddressFirst(line, out);
            break;
        case Reader::AddressFirst: reason = ReadAddressFirst(line, out); break;
        case Reader::Assign:
            reason = line.find('=') != std::string_view::npos ? ReadAssign(line, out) : "missing \"=\"";
            break;
        case Reader::Ghidra: reason = ReadGhidra(line, out); break;
        case Reader::Pj64: reason = ReadPj64(line, out); break;
        }
        // A byte-order mark inside a file is left over from joined files; kept in a name, it would
        // be taken for the mark again when the name comes first in a file written back.
        if (reason.empty() && out.what == Line::Name && StartsWith(out.name, "\xEF\xBB\xBF"))
            reason = "the name starts with a byte-order mark";
        if (!reason.empty()) {
            refuse(t.number, std::move(reason));
        } else if (out.what == Line::Name) {
            names.push_back({out, t.number});
        } else if (out.what == Line::Data) {
            data.push_back({out, t.number});
        }
    }

    // A directive sizes the names this file gives its address.
    if (!data.empty()) {
        std::vector<uint32_t> order(names.size());
        for (uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        auto byAddress = [&](uint32_t a, uint32_t b) { return names[a].line.address < names[b].line.address; };
        if (!std::is_sorted(order.begin(), order.end(), byAddress)) std::stable_sort(order.begin(), order.end(), byAddress);
        for (const Pending& d : data) {
            auto it = std::lower_bound(order.begin(), order.end(), d.line.address,
                                       [&](uint32_t a, uint32_t addr) { return names[a].line.address < addr; });
            for (; it != order.end() && names[*it].line.address == d.line.address; ++it) {
                Line& n = names[*it].line;
                n.kind = SymbolKind::Data, n.size = d.line.size, n.type = d.line.type;
            }
        }
    }

    size_t bytes = 0;
    for (const Pending& p : names)
        bytes += p.line.name.size();
    table.Reserve(names.size(), bytes);
    const size_t first = table.entries();
    for (const Pending& p : names) {
        Symbol s;
        s.address = p.line.address, s.name = p.line.name, s.size = p.line.size, s.kind = p.line.kind;
        s.type = p.line.type, s.origin = origin;
        table.Add(s);
    }
    report.loaded = names.size();
    table.Finish();
    for (const SymbolClash& c : table.clashes()) {
        if (c.later < first) continue;
        ++report.clashCount;
        if (report.clashes.size() >= kMaxReportedErrors) continue;
        std::string before = c.earlier >= first ? "line " + std::to_string(names[c.earlier - first].number) : "before";
        report.clashes.push_back({names[c.later - first].number, Quoted(c.name) + " is " + Hex8(c.laterAddress) +
                                                                     " here and " + Hex8(c.earlierAddress) + " " +
                                                                     (c.earlier >= first ? "on " : "") + before +
                                                                     "; the later one holds the name"});
    }
    return report;
}

bool LoadSymbolFile(const std::string& path, SymbolTable& table, SymbolFileReport& report, std::string& error,
                    SymbolFormat format, SymbolOrigin origin) {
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
    report = ReadSymbolText(text, table, format, origin);
    return true;
}

namespace {

constexpr struct {
    const char* name;
    SymbolFormat format;
} kFormats[] = {
    {"auto", SymbolFormat::Auto},     {"text", SymbolFormat::Text},       {"linker", SymbolFormat::Linker},
    {"splat", SymbolFormat::Splat},   {"pcsx2", SymbolFormat::Pcsx2},     {"armips", SymbolFormat::Armips},
    {"armips2", SymbolFormat::Armips2}, {"ghidra", SymbolFormat::Ghidra}, {"pj64", SymbolFormat::Pj64},
};

// A name the form would read back as something else, or not whole.
bool Unwritable(std::string_view name, SymbolFormat f) {
    if (name.empty() || name[0] == '#' || name[0] == ';' || StartsWith(name, "//") || StartsWith(name, "/*"))
        return true;
    for (char c : name)
        if (uint8_t(c) <= 0x20 || c == 0x7F) return true;
    switch (ReaderOf(f)) {
    case Reader::AddressFirst: // a comma starts a size, "//" a comment
        return name.find(',') != std::string_view::npos || name.find("//") != std::string_view::npos ||
               DirectiveOf(name) != nullptr;
    case Reader::Assign: return name.find_first_of("=;") != std::string_view::npos;
    case Reader::Pj64: return name.find(',') != std::string_view::npos;
    default: return false;
    }
}

void Append(std::string& out, const char* format, auto... args) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    out.append(buf, size_t(std::max(0, std::min(n, int(sizeof buf) - 1))));
}

} // namespace

bool ParseSymbolFormat(std::string_view name, SymbolFormat& format) {
    for (const auto& f : kFormats)
        if (name == f.name) {
            format = f.format;
            return true;
        }
    return false;
}

const char* SymbolFormatName(SymbolFormat format) {
    for (const auto& f : kFormats)
        if (f.format == format) return f.name;
    return "auto";
}

size_t WriteSymbols(const std::vector<Symbol>& names, SymbolFormat format, std::string& out) {
    size_t skipped = 0;
    out.reserve(out.size() + names.size() * 32);
    for (const Symbol& s : names) {
        if (Unwritable(s.name, format)) {
            ++skipped;
            continue;
        }
        const bool func = s.kind == SymbolKind::Function, data = s.kind == SymbolKind::Data;
        switch (format) {
        case SymbolFormat::Linker:
        case SymbolFormat::Splat: {
            out.append(s.name);
            Append(out, " = 0x%08X;", s.address);
            if (format == SymbolFormat::Linker) break;
            const char* type = func ? "func" : data ? NameOfType(kSplatTypes, s.type) : nullptr;
            if (!type && !(data && s.size)) break;
            out += " //";
            if (type) out.append(" type:").append(type);
            if ((func || data) && s.size) Append(out, " size:0x%X", s.size);
            break;
        }
        case SymbolFormat::Pcsx2:
        case SymbolFormat::Armips:
        case SymbolFormat::Armips2:
            Append(out, "%08X ", s.address);
            out.append(s.name);
            if (func && s.size && format != SymbolFormat::Armips)
                Append(out, format == SymbolFormat::Pcsx2 ? ",%X" : ",%08X", s.size);
            if (data && s.size) {
                out += '\n';
                Append(out, format == SymbolFormat::Pcsx2 ? "%08X %s:%X" : "%08X %s:%04X", s.address,
                       DirectiveFor(s.type), s.size);
            }
            break;
        case SymbolFormat::Ghidra:
            out.append(s.name);
            Append(out, " 0x%08x %s", s.address, func ? "f" : "l");
            break;
        case SymbolFormat::Pj64: {
            const char* type = func || s.kind == SymbolKind::Label ? "code" : NameOfType(kPj64Types, s.type);
            if (!type) type = "data";
            Append(out, "%08X,%s,", s.address, type);
            out.append(s.name);
            break;
        }
        default:
            Append(out, "%08X ", s.address);
            out.append(s.name);
            break;
        }
        out += '\n';
    }
    return skipped;
}

bool AddSymbolFile(ImageState& img, const std::string& path, SymbolFileReport& report, std::string& error,
                   SymbolFormat format) {
    SymbolTable& t = img.Symbols;
    bool ok = LoadSymbolFile(path, t, report, error, format);
    if (ok) img.SymbolFiles.push_back(path);
    return ok;
}
