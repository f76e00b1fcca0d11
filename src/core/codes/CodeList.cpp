// Reading code lists into plain writes, and applying them as edits.
#include "core/codes/CodeList.h"

#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string_view>

namespace {

using std::string_view;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

string_view Trim(string_view s) {
    return TrimChars(s, " \t\r\v\f");
}

// The whole of `s` as 1 to 8 hex digits, an optional 0x before them.
bool ParseHex(string_view s, uint32_t& v) {
    return ParseHexToken(s, v) == HexResult::Ok;
}

size_t HexRunLength(string_view s) {
    uint32_t unused;
    return HexRun(s, unused, s.size());
}

std::string HexDigits(uint32_t v, int digits) {
    return Hex8(v).substr(size_t(8 - digits));
}

std::string Lower(string_view s) {
    std::string t(s);
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return t;
}

// A word of letters against a lower-case word, in any case, without making a string: a pnach
// file has a setting on every line.
bool IsWord(string_view s, string_view lower) {
    if (s.size() != lower.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (char(s[i] | 0x20) != lower[i]) return false;
    return true;
}

// Action Replay MAX lines: three groups of letters and digits, "XXXX-XXXX-XXXXX".
bool LooksLikeArMax(string_view s) {
    const size_t groups[] = {4, 4, 5};
    for (int g = 0; g < 3; ++g) {
        for (size_t i = 0; i < groups[g]; ++i) {
            if (s.empty() ||
                !((s[0] >= '0' && s[0] <= '9') || ((s[0] | 0x20) >= 'a' && (s[0] | 0x20) <= 'z')))
                return false;
            s.remove_prefix(1);
        }
        if (g < 2) {
            if (s.empty() || s[0] != '-') return false;
            s.remove_prefix(1);
        }
    }
    return s.empty();
}

// What a code that is not a plain write does, and the lines it takes and governs.
struct Kind {
    const char* reason = "not a plain write";
    uint32_t params = 0; // parameter lines after the code's own line
    bool pointer = false; // PS2 type 6: its first parameter line says how many more follow
    uint32_t governs = 0; // a condition: the code lines it governs
    bool governsRest = false; // a condition over every code after it, to the end of the cheat
    bool noTest = false; // a condition's type with fields the engine runs no test for
};

constexpr uint32_t kRest = UINT32_MAX;

Kind NoTest() {
    Kind k;
    k.noTest = true;
    return k;
}

// `pnach`: an `extended` line, which PCSX2's engine runs; raw lists are read as PS2rd reads them.
Kind Ps2Kind(uint32_t addr, uint32_t value, bool pnach) {
    switch (addr >> 28) {
    case 0x3: // the 32-bit forms carry the amount on a second line
        return {"an increment or decrement", ((addr >> 20) & 0xF) == 4 || ((addr >> 20) & 0xF) == 5 ? 1u : 0u};
    case 0x4:
        return {"a repeater", 1};
    case 0x5:
        return {"a copy", 1};
    case 0x6:
        return {"a pointer write", 1, true};
    case 0x7:
        return {"a bitwise operation"};
    case 0x9:
    case 0xF:
        return {"a hook"};
    case 0xC:
        if (pnach) return NoTest(); // PCSX2 has no such type
        return {"a condition", 0, false, 0, true};
    case 0xD:
    case 0xE: {
        // Daaaaaaa yytzvvvv and Ezyyvvvv taaaaaaa: yy lines governed (0 is 1), t the test, z the size.
        const bool d = addr >> 28 == 0xD;
        const uint32_t yy = d ? value >> 24 : (addr >> 16) & 0xFF;
        const uint32_t t = d ? (value >> 20) & 0xF : value >> 28;
        const uint32_t z = d ? (value >> 16) & 0xF : (addr >> 24) & 0xF;
        if (z > 1 || t > 7) return NoTest();
        return {"a condition", 0, false, yy ? yy : 1};
    }
    default:
        return {};
    }
}

Kind Ps1Kind(uint32_t type) {
    switch (type) {
    case 0x10:
    case 0x11:
    case 0x20:
    case 0x21:
        return {"an increment or decrement"};
    case 0x50:
        return {"a slide (a repeated write)", 1};
    case 0xC0:
        return {"a condition", 0, false, 0, true};
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
        return {"a condition", 0, false, 1};
    case 0xD4:
        return {"a button condition", 0, false, 1};
    case 0xD5:
    case 0xD6:
        return {"a button switch of the codes after it", 0, false, 0, true};
    case 0xC1:
        return {"a delay"};
    case 0xC2:
        return {"a copy", 1};
    default:
        return {};
    }
}

Kind N64Kind(uint32_t type) {
    switch (type) {
    case 0x88:
    case 0x89:
        return {"a button write"};
    case 0xA8:
    case 0xA9:
        return {"a button write"};
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
        return {"a condition", 0, false, 1};
    case 0xD8:
    case 0xD9:
    case 0xDA:
    case 0xDB:
        return {"a button condition", 0, false, 1};
    case 0x50:
        return {"a repeater", 1};
    case 0xF0:
    case 0xF1:
        return {"a write made once at boot"};
    case 0xEE:
        return {"an Expansion Pak switch"};
    case 0xDE:
        return {"a boot entry point"};
    case 0xCC:
        return {"an exception handler switch"};
    case 0xFF:
        return {"a code handler address"};
    default:
        return {};
    }
}

class Reader {
  public:
    Reader(uint32_t language, const std::vector<CodeOrigin>* origins)
        : language_(language & 0xFF), r5900_(ProcessorOf(language) == CPU_R5900) {
        if (origins) list.origins = *origins;
    }

    void Line(uint32_t n, string_view s) {
        line_ = n;
        s = Trim(s);
        if (s.empty() || s[0] == '#' || s.substr(0, 2) == "//") return;
        if (s.front() == '[' && s.back() == ']') return EndCheat();
        size_t eq = s.find('=');
        if (eq != string_view::npos && eq > 0 && IsKey(s.substr(0, eq))) return Setting(s, eq);
        Code(s);
    }

    void End() {
        EndCheat();
        // A code's note is made when its last parameter line is read, after notes of lines inside it.
        std::stable_sort(list.skipped.begin(), list.skipped.end(),
                         [](const CodeNote& a, const CodeNote& b) { return a.line < b.line; });
    }

    CodeList list;

  private:
    static bool IsKey(string_view k) {
        k = Trim(k);
        if (k.empty()) return false;
        for (char c : k)
            if (!((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) return false;
        return true;
    }

    static bool IsName(string_view k) { return k.size() <= 24 && IsKey(k); }

    void Note(uint32_t first, const std::string& why, uint32_t lines = 0, bool unread = false) {
        list.skipped.push_back({first, list.Span(first, line_) + ": " + why + "; not applied",
                                lines ? lines : line_ - first + 1, unread});
    }
    void Skip(const std::string& why) { Note(line_, why); }
    // A line that is no code of any form the reader knows.
    void Unread(const std::string& why) { Note(line_, why, 0, true); }
    // A line applied, but not as it reads.
    void Tell(const std::string& what) { list.skipped.push_back({line_, list.Name(line_) + ": " + what, 0}); }

    bool IsOption() const { return line_ <= list.origins.size() && list.origins[line_ - 1].option; }

    // A title or a group line starts another cheat: no condition or unfinished code reaches past it.
    void EndCheat() {
        if (multi_) FinishMulti();
        conds_.clear();
    }

    // Every code line counts against the conditions above it. One that this line uses up still
    // governs this line and is dropped at the next.
    void CountLine() {
        conds_.erase(std::remove_if(conds_.begin(), conds_.end(), [](const Cond& c) { return c.left == 0; }),
                     conds_.end());
        for (Cond& c : conds_)
            if (c.left != kRest) --c.left;
    }

    // The condition a code starting on this line stands under, or 0.
    uint32_t Governing() const { return conds_.empty() ? 0 : conds_.back().line; }

    void Write(uint32_t address, uint32_t value, uint8_t size, bool bigEndian) {
        if (uint32_t c = Governing()) return Skip("under the condition on " + list.Name(c));
        Store(address, value, size, bigEndian);
    }

    // Mupen64Plus stores the low byte of whatever value an 8-bit code holds.
    void N64Byte(uint32_t address, uint32_t value) {
        if (value > 0xFF && !Governing() && !IsOption())
            Tell("value " + Hex8(value) + ": its low byte " + HexDigits(value & 0xFF, 2) +
                 " written, as the emulator does");
        Write(address, value & 0xFF, 1, true);
    }

    // A write no condition reaches.
    void Store(uint32_t address, uint32_t value, uint8_t size, bool bigEndian) {
        static const char* const kWidth[] = {"", "an 8-bit", "a 16-bit", "", "a 32-bit"};
        if (IsOption()) return Skip("its value is an option the emulator asks for");
        if (size < 4 && value >> (8 * size))
            return Skip("value " + Hex8(value) + " does not fit " + kWidth[size] + " write");
        if (address & (size - 1u))
            return Skip("address " + Hex8(address) + " of " + kWidth[size] + " write is not aligned");
        list.writes.push_back({line_, address, value, size, bigEndian});
    }

    // A code that is not a plain write: skipped with its parameter lines, noted once; a condition
    // governs the code lines after it.
    void Other(const std::string& type, const Kind& k) {
        if (k.noTest) {
            list.skipped.push_back(
                {line_, list.Name(line_) + ": not a test the engine runs; the lines after it are applied"});
            return;
        }
        const std::string why = "code type " + type + " is " + k.reason;
        if (k.params) {
            multi_ = Multi{line_, why, k.params, k.pointer};
            return;
        }
        Skip(why);
        if (k.governsRest) {
            conds_.clear(); // it reaches as far as any condition it stands under
            conds_.push_back({line_, kRest});
        } else if (k.governs && conds_.size() < 256) {
            conds_.push_back({line_, k.governs});
        }
    }

    // A code line while a code waits for its parameter lines: one of them.
    bool Parameter(uint32_t addr) {
        if (!multi_) return false;
        CountLine();
        multi_->last = line_;
        ++multi_->taken;
        if (multi_->pointer) {
            // 000tnnnn: n levels, the first offset on this line and two on each line after it.
            uint32_t levels = addr & 0xFFFF;
            multi_->left += levels > 1 ? levels / 2 : 0;
            multi_->pointer = false;
        }
        if (--multi_->left == 0) FinishMulti();
        return true;
    }

    void FinishMulti() {
        Multi m = *multi_;
        multi_.reset();
        const uint32_t last = line_;
        line_ = m.last ? m.last : m.first;
        Note(m.first, m.why, m.taken);
        line_ = last;
    }

    void Setting(string_view s, size_t eq) {
        const string_view key = Trim(s.substr(0, eq)); // letters only, as Line saw
        if (IsWord(key, "gametitle") || IsWord(key, "author") || IsWord(key, "description") ||
            IsWord(key, "comment"))
            return;
        if (!IsWord(key, "patch"))
            return IsName(key) ? Unread("setting " + Lower(key) + " is not a patch") : Skip("not a patch");
        string_view rest = s.substr(eq + 1);
        if (size_t c = rest.find("//"); c != string_view::npos) rest = rest.substr(0, c);
        string_view f[5];
        for (int i = 0; i < 5; ++i) {
            size_t comma = i < 4 ? rest.find(',') : string_view::npos;
            if (i < 4 && comma == string_view::npos) return Unread("not a pnach patch line");
            f[i] = Trim(rest.substr(0, comma));
            rest = comma == string_view::npos ? string_view() : rest.substr(comma + 1);
        }
        uint32_t address, value = 0;
        if (f[0].empty() || f[0].find_first_not_of("0123456789") != string_view::npos ||
            !ParseHex(f[2], address))
            return Unread("not a pnach patch line");
        // Names are echoed in the note only when they are short words.
        if (!IsName(f[1]) || !IsName(f[3])) return Unread("not a pnach patch line");
        if (!IsWord(f[1], "ee")) return Skip("patch for the " + std::string(f[1]) + " processor");
        string_view type = f[3];
        // The big-endian forms write the same bytes in the other order.
        const bool big = type.size() > 2 && (type[0] | 0x20) == 'b' && (type[1] | 0x20) == 'e' &&
                         (IsWord(type.substr(2), "short") || IsWord(type.substr(2), "word") ||
                          IsWord(type.substr(2), "double"));
        if (big) type.remove_prefix(2);
        const bool dbl = IsWord(type, "double");
        const uint8_t size = IsWord(type, "word") ? 4 : IsWord(type, "short") ? 2 : IsWord(type, "byte") ? 1 : 0;
        if (!size && !dbl && !IsWord(type, "extended") && !IsWord(type, "bytes"))
            return Unread("patch type " + std::string(f[3]) + " is not read");
        if (IsWord(type, "bytes")) return Bytes(address, f[4]);
        uint32_t high = 0;
        if (dbl ? !ParseHex64(f[4], high, value) : !ParseHex(f[4], value)) return Unread("not a pnach patch line");
        if (!r5900_) return Unread("a pnach line applies to the PS2 processor");
        if (!size && !dbl) return Ps2Raw(address, value, true); // extended
        // The typed lines are written outside the engine: no condition and no code waiting for its
        // parameter lines sees them.
        if (dbl) {
            if (address & 7) return Skip("address " + Hex8(address) + " of a 64-bit write is not aligned");
            if (big) std::swap(high, value), high = __builtin_bswap32(high), value = __builtin_bswap32(value);
            list.writes.push_back({line_, address, value, 4, false});
            list.writes.push_back({line_, address + 4, high, 4, false});
            return;
        }
        if (big) value = size == 4 ? __builtin_bswap32(value) : uint32_t(__builtin_bswap16(uint16_t(value)));
        Store(address, value, size, false);
    }

    // Up to 16 hex digits: the high and the low word.
    static bool ParseHex64(string_view s, uint32_t& high, uint32_t& low) {
        if (s.size() >= 2 && s[0] == '0' && (s[1] | 0x20) == 'x') s.remove_prefix(2);
        if (s.empty() || s.size() > 16 || HexRunLength(s) != s.size()) return false;
        size_t cut = s.size() > 8 ? s.size() - 8 : 0;
        high = 0;
        if (cut) ParseHex(s.substr(0, cut), high);
        return ParseHex(s.substr(cut), low);
    }

    // "bytes": a string of hex byte pairs written from the address up.
    void Bytes(uint32_t address, string_view hex) {
        if (hex.empty() || hex.size() % 2 || HexRunLength(hex) < hex.size())
            return Unread("not a pnach patch line");
        if (!r5900_) return Unread("a pnach line applies to the PS2 processor");
        for (size_t i = 0; i < hex.size(); i += 2) {
            uint32_t b = 0;
            ParseHex(hex.substr(i, 2), b);
            list.writes.push_back({line_, uint32_t(address + i / 2), b, 1, false});
        }
    }

    void Code(string_view s) {
        size_t a = HexRunLength(s);
        string_view rest = s.substr(a);
        size_t gap = 0;
        while (gap < rest.size() && IsBlank(rest[gap]))
            ++gap;
        rest.remove_prefix(gap);
        size_t v = HexRunLength(rest);
        string_view tail = Trim(rest.substr(v));
        bool tailOk = tail.empty() || tail[0] == '#' || tail.substr(0, 2) == "//";
        if (a != 8 || gap == 0 || (v != 8 && v != 4) || !tailOk) {
            if (LooksLikeArMax(s)) return Unread("encrypted code");
            EndCheat();
            return Unread("not a code line");
        }
        uint32_t addr = 0, value = 0;
        ParseHex(s.substr(0, 8), addr);
        ParseHex(rest.substr(0, v), value);
        if (v == 8) {
            if (addr == 0xBEEFC0DE || addr == 0xBEEFC0DF) {
                encrypted_ = true;
                EndCheat();
                return Unread("code " + Hex8(addr) + " starts encrypted codes");
            }
            if (encrypted_) return Unread("encrypted code");
            // A 32-bit write in the PS1 emulators' own lists.
            if (language_ == CPU_R3000 && addr >> 24 == 0x90) {
                if (Parameter(addr)) return;
                CountLine();
                return Write(addr & 0x00FFFFFF, value, 4, false);
            }
            return Ps2Raw(addr, value);
        }
        if (Parameter(addr)) return;
        CountLine();
        uint32_t type = addr >> 24, target = addr & 0x00FFFFFF;
        if (language_ == CPU_R3000) {
            if (type == 0x80) return Write(target, value, 2, false);
            if (type == 0x30) return Write(target, value, 1, false);
            return Other(HexDigits(type, 2), Ps1Kind(type));
        }
        if (language_ == CPU_R4300) {
            if (type == 0x80 || type == 0xA0) return N64Byte(target, value);
            if (type == 0x81 || type == 0xA1) return Write(target, value, 2, true);
            return Other(HexDigits(type, 2), N64Kind(type));
        }
        Unread("a code with a 4-digit value is read only in a PS1 or N64 mode");
    }

    void Ps2Raw(uint32_t addr, uint32_t value, bool pnach = false) {
        if (Parameter(addr)) return;
        CountLine();
        uint32_t type = addr >> 28, target = addr & 0x0FFFFFFF;
        if (type <= 2) return Write(target, value, uint8_t(1u << type), false);
        Other(HexDigits(type, 1), Ps2Kind(addr, value, pnach));
    }

    struct Multi {
        uint32_t first;
        std::string why;
        uint32_t left;
        bool pointer;
        uint32_t last = 0;
        uint32_t taken = 1; // its lines: a typed pnach line between them is none of them
    };
    struct Cond {
        uint32_t line, left;
    };

    uint32_t language_;
    bool r5900_;
    uint32_t line_ = 0;
    bool encrypted_ = false;
    std::optional<Multi> multi_;
    std::vector<Cond> conds_; // innermost last
};

} // namespace

namespace {

// The image written to. Each write maps its word once and then reads and stores it by image
// offset, marking it as committing the row's value would.
struct TargetImage {
    ImageState& img;
    bool elf = img.mode().FileType == FT_ELF;
    bool rom = img.mode().FileType == FT_N64ROM;
    uint32_t order = img.mode().ByteOrder;

    bool KnownOrder() const { return order == BO_LE32 || order == BO_V64 || order == BO_BE32; }
    uint32_t Position(uint32_t address) const { return TypedAddressToPosition(img, address); }
    // The image offset of the word at row position wordPos, when the n bytes at position p lie in
    // the image (in an ELF mode, when a code section holds the word).
    bool Offset(uint32_t wordPos, uint32_t p, uint32_t n, uint32_t& off) const {
        if (elf) return MapELF32Address(img, wordPos, off);
        off = wordPos;
        return uint64_t(p) + n <= img.ELFSize && img.HoldsWord(wordPos);
    }
    uint32_t Word(uint32_t off) const { return LoadWord(img.ELFData.data(), off, order); }
    void Store(uint32_t off, uint32_t w) const {
        StoreWord(img.ELFData.data(), off, w, order);
        SetMark(img, off);
        img.eModified = 1;
    }
};

} // namespace

std::string CodeList::Name(uint32_t line) const {
    if (line == 0 || line > origins.size()) return "line " + std::to_string(line);
    const CodeOrigin& o = origins[line - 1];
    return "line " + std::to_string(o.fileLine) + (o.code ? " (code " + std::to_string(o.code) + ")" : "");
}

std::string CodeList::Span(uint32_t first, uint32_t last) const {
    if (first == last) return Name(first);
    if (first > origins.size() || last > origins.size())
        return "lines " + std::to_string(first) + "-" + std::to_string(last);
    const CodeOrigin &a = origins[first - 1], &b = origins[last - 1];
    if (a.fileLine == b.fileLine)
        return "line " + std::to_string(a.fileLine) + " (codes " + std::to_string(a.code) + "-" +
               std::to_string(b.code) + ")";
    return Name(first) + " to " + Name(last);
}

CodeList ReadCodeList(const char* text, size_t size, uint32_t language, const std::vector<CodeOrigin>* origins) {
    Reader r(language, origins);
    string_view all(text ? text : "", text ? size : 0);
    if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3); // a byte-order mark is no part of line 1
    uint32_t n = 0;
    for (;;) {
        size_t nl = all.find('\n');
        r.Line(++n, all.substr(0, nl));
        if (nl == string_view::npos) break;
        all.remove_prefix(nl + 1);
    }
    r.End();
    return std::move(r.list);
}

bool ReadCodeFile(const std::string& path, std::string& text) {
    std::FILE* f = OpenForReading(path.c_str());
    if (!f) return false;
    std::string all;
    bool ok = true;
    try {
        // Straight into the text for a file of known size; a block device or a growing file reads on.
        if (std::fseek(f, 0, SEEK_END) == 0) {
            long n = std::ftell(f);
            std::fseek(f, 0, SEEK_SET);
            if (n > 0) {
                all.resize(size_t(n));
                all.resize(std::fread(all.data(), 1, all.size(), f));
            }
        }
        char buf[1 << 16];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
            all.append(buf, got);
        ok = !std::ferror(f);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::fclose(f);
    if (ok) text = std::move(all);
    return ok;
}

ApplyResult ApplyCodeList(ImageState& img, const CodeList& list) {
    ApplyResult res;
    const TargetImage image{img};
    struct Touched {
        uint32_t position, seq, before, after;
    };
    std::vector<Touched> touched;
    touched.reserve(list.writes.size());
    auto skipped = list.skipped.begin();
    auto noteUpTo = [&](uint32_t line) {
        for (; skipped != list.skipped.end() && skipped->line <= line; ++skipped) {
            res.notes.push_back(skipped->text);
            res.skippedLines += skipped->lines;
        }
    };
    for (const CodeWrite& w : list.writes) {
        noteUpTo(w.line);
        if (!image.KnownOrder()) {
            res.notes.push_back(list.Name(w.line) + ": the image's byte order is not known; not applied");
            ++res.skippedLines;
            continue;
        }
        uint32_t p = image.Position(w.address);
        // A ROM holds RAM only in its boot segment.
        if (image.rom && !RamToRomOffset(img, w.address, p)) {
            ++res.skippedLines;
            res.notes.push_back(list.Name(w.line) + ": address " + Hex8(w.address) +
                                " is outside the ROM's boot segment; not applied");
            continue;
        }
        uint32_t wordPos = p & ~3u, lane = p & 3u;
        uint32_t off;
        if ((lane & (w.size - 1u)) != 0 || !image.Offset(wordPos, p, w.size, off)) {
            char a[8];
            PutHex8(a, w.address);
            ++res.skippedLines;
            res.notes.push_back(list.Name(w.line) + ": address " + std::string(a, 8) +
                                (image.elf ? " is in no code section" : " is outside the image") +
                                "; not applied");
            continue;
        }
        uint32_t shift = w.bigEndian ? 8 * (4 - w.size - lane) : 8 * lane;
        uint32_t mask = w.size == 4 ? 0xFFFFFFFFu : ((1u << (8 * w.size)) - 1) << shift;
        uint32_t before = image.Word(off), after = (before & ~mask) | ((w.value << shift) & mask);
        image.Store(off, after);
        touched.push_back({wordPos, uint32_t(touched.size()), before, after});
        ++res.applied;
    }
    noteUpTo(UINT32_MAX);
    // One change per word: the value before its first write, after its last.
    std::sort(touched.begin(), touched.end(), [](const Touched& a, const Touched& b) {
        return a.position != b.position ? a.position < b.position : a.seq < b.seq;
    });
    for (const Touched& t : touched) {
        if (!res.changed.empty() && res.changed.back().position == t.position)
            res.changed.back().after = t.after;
        else
            res.changed.push_back({t.position, t.before, t.after});
    }
    return res;
}

std::string ApplyResult::Report() const {
    std::string r;
    for (const std::string& n : notes)
        r += n + "\n";
    size_t skipped = skippedLines;
    r += std::to_string(applied) + (applied == 1 ? " write applied, " : " writes applied, ") +
         std::to_string(skipped) + (skipped == 1 ? " line skipped" : " lines skipped");
    return r;
}
