#include "core/CodeList.h"

#include "core/Edit.h"
#include "core/Elf.h"
#include "core/ImageFiles.h"
#include "core/ImageState.h"
#include "core/Misc.h"
#include "core/Settings.h"
#include "core/TextWriter.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstdio>
#include <new>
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

const char* Ps2TypeReason(uint32_t t) {
    switch (t) {
    case 0x3:
        return "an increment or decrement";
    case 0x4:
        return "a repeater";
    case 0x5:
        return "a copy";
    case 0x6:
        return "a pointer write";
    case 0x7:
        return "a bitwise operation";
    case 0x9:
    case 0xF:
        return "a hook";
    case 0xC:
    case 0xD:
    case 0xE:
        return "a condition";
    default:
        return "not a plain write";
    }
}

const char* Ps1TypeReason(uint32_t t) {
    switch (t) {
    case 0x10:
    case 0x11:
    case 0x20:
    case 0x21:
        return "an increment or decrement";
    case 0x50:
        return "a repeater";
    case 0xC0:
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
        return "a condition";
    case 0xC1:
        return "a delay";
    case 0xC2:
        return "a copy";
    default:
        return "not a plain write";
    }
}

const char* N64TypeReason(uint32_t t) {
    switch (t) {
    case 0x88:
    case 0x89:
        return "a button write";
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
        return "a condition";
    case 0x50:
        return "a repeater";
    case 0xCC:
    case 0xDE:
    case 0xEE:
    case 0xF0:
    case 0xF1:
    case 0xFF:
        return "an enabler";
    default:
        return "not a plain write";
    }
}

class Reader {
  public:
    explicit Reader(uint32_t language) : language_(language & 0xFF) {}

    void Line(uint32_t n, string_view s) {
        line_ = n;
        s = Trim(s);
        if (s.empty() || s[0] == '#' || s.substr(0, 2) == "//") return;
        if (s.front() == '[' && s.back() == ']') return;
        size_t eq = s.find('=');
        if (eq != string_view::npos && eq > 0 && IsKey(s.substr(0, eq))) return Setting(s, eq);
        Code(s);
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

    void Skip(const std::string& why) {
        list.skipped.push_back({line_, "line " + std::to_string(line_) + ": " + why + "; not applied"});
    }
    void SkipType(const std::string& type, const char* reason) {
        Skip("code type " + type + " is " + reason);
    }

    void Write(uint32_t address, uint32_t value, uint8_t size, bool bigEndian) {
        static const char* const kWidth[] = {"", "an 8-bit", "a 16-bit", "", "a 32-bit"};
        if (size < 4 && value >> (8 * size))
            return Skip("value " + Hex8(value) + " does not fit " + kWidth[size] + " write");
        if (address & (size - 1u))
            return Skip("address " + Hex8(address) + " of " + kWidth[size] + " write is not aligned");
        list.writes.push_back({line_, address, value, size, bigEndian});
    }

    void Setting(string_view s, size_t eq) {
        std::string key = Lower(Trim(s.substr(0, eq)));
        if (key == "gametitle" || key == "author" || key == "description" || key == "comment") return;
        if (key != "patch") return Skip(IsName(key) ? "setting " + key + " is not a patch" : "not a patch");
        string_view rest = s.substr(eq + 1);
        if (size_t c = rest.find("//"); c != string_view::npos) rest = rest.substr(0, c);
        string_view f[5];
        for (int i = 0; i < 5; ++i) {
            size_t comma = i < 4 ? rest.find(',') : string_view::npos;
            if (i < 4 && comma == string_view::npos) return Skip("not a pnach patch line");
            f[i] = Trim(rest.substr(0, comma));
            rest = comma == string_view::npos ? string_view() : rest.substr(comma + 1);
        }
        uint32_t address, value;
        if (f[0].empty() || f[0].find_first_not_of("0123456789") != string_view::npos ||
            !ParseHex(f[2], address))
            return Skip("not a pnach patch line");
        // Names are echoed in the note only when they are short words.
        if (!IsName(f[1]) || !IsName(f[3])) return Skip("not a pnach patch line");
        std::string cpu = Lower(f[1]), type = Lower(f[3]);
        if (cpu != "ee") return Skip("patch for the " + std::string(f[1]) + " processor");
        if (type != "byte" && type != "short" && type != "word" && type != "extended")
            return Skip("patch type " + std::string(f[3]) + " is not read");
        if (!ParseHex(f[4], value)) return Skip("not a pnach patch line");
        if (type == "extended") return Ps2Raw(address, value);
        Write(address, value, type == "byte" ? 1 : type == "short" ? 2 : 4, false);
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
            if (LooksLikeArMax(s)) return Skip("encrypted code");
            return Skip("not a code line");
        }
        uint32_t addr = 0, value = 0;
        ParseHex(s.substr(0, 8), addr);
        ParseHex(rest.substr(0, v), value);
        if (v == 8) {
            if (addr == 0xBEEFC0DE || addr == 0xBEEFC0DF) {
                encrypted_ = true;
                return Skip("code " + Hex8(addr) + " starts encrypted codes");
            }
            if (encrypted_) return Skip("encrypted code");
            return Ps2Raw(addr, value);
        }
        uint32_t type = addr >> 24, target = addr & 0x00FFFFFF;
        if (language_ == CPU_R3000) {
            if (type == 0x80) return Write(target, value, 2, false);
            if (type == 0x30) return Write(target, value, 1, false);
            return SkipType(HexDigits(type, 2), Ps1TypeReason(type));
        }
        if (language_ == CPU_R4300) {
            if (type == 0x80 || type == 0xA0) return Write(target, value, 1, true);
            if (type == 0x81 || type == 0xA1) return Write(target, value, 2, true);
            return SkipType(HexDigits(type, 2), N64TypeReason(type));
        }
        Skip("a code with a 4-digit value is read only in a PS1 or N64 mode");
    }

    void Ps2Raw(uint32_t addr, uint32_t value) {
        uint32_t type = addr >> 28, target = addr & 0x0FFFFFFF;
        if (type <= 2) return Write(target, value, uint8_t(1u << type), false);
        SkipType(HexDigits(type, 1), Ps2TypeReason(type));
    }

    uint32_t language_;
    uint32_t line_ = 0;
    bool encrypted_ = false;
};

// The image written to. Each write maps its word once and then reads and stores it by image
// offset, marking it as committing the row's value would.
struct TargetImage {
    ImageState& img;
    bool elf = img.mode().FileType == FT_ELF;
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

CodeList ReadCodeList(const char* text, size_t size, uint32_t language) {
    Reader r(language);
    string_view all(text ? text : "", text ? size : 0);
    uint32_t n = 0;
    for (;;) {
        size_t nl = all.find('\n');
        r.Line(++n, all.substr(0, nl));
        if (nl == string_view::npos) break;
        all.remove_prefix(nl + 1);
    }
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
        for (; skipped != list.skipped.end() && skipped->line <= line; ++skipped)
            res.notes.push_back(skipped->text);
    };
    for (const CodeWrite& w : list.writes) {
        noteUpTo(w.line);
        if (!image.KnownOrder()) {
            res.notes.push_back("line " + std::to_string(w.line) +
                                ": the image's byte order is not known; not applied");
            continue;
        }
        uint32_t p = image.Position(w.address);
        uint32_t wordPos = p & ~3u, lane = p & 3u;
        uint32_t off;
        if ((lane & (w.size - 1u)) != 0 || !image.Offset(wordPos, p, w.size, off)) {
            char a[8];
            PutHex8(a, w.address);
            res.notes.push_back("line " + std::to_string(w.line) + ": address " + std::string(a, 8) +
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
    size_t skipped = notes.size();
    r += std::to_string(applied) + (applied == 1 ? " write applied, " : " writes applied, ") +
         std::to_string(skipped) + (skipped == 1 ? " line skipped" : " lines skipped");
    return r;
}
