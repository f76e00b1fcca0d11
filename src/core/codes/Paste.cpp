// Parsing a pasted block: listing lines, addressed instructions, bare instructions and words.
#include "core/codes/Paste.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"

#include "asm/Assemble.h"
#include "core/image/Edit.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "text/TextKit.h"

#include <cstring>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    return TrimChars(s, " \t\r\v\f");
}

// Exactly 8 hex digits.
bool IsWord(std::string_view s, uint32_t& v) {
    return s.size() == 8 && HexRun(s, v) == 8;
}

// What the image's mode says about rows; read in one place.
struct RowMode {
    uint32_t virtualOffset, processor;
    bool elf;
    AsmOptions asmOptions;
};
RowMode RowModeOf(const ImageState& img) {
    const ModeRecord& m = img.mode();
    return {m.VirtualOffset, m.Language & 0xFF, m.FileType == FT_ELF, ImageAsmOptions(img)};
}

// 8 hex digits, blanks, 8 hex digits, then the end or a blank.
bool IsListingLine(std::string_view s, uint32_t& address, uint32_t& word) {
    if (HexRun(s, address) != 8 || s.size() < 9 || !IsBlank(s[8])) return false;
    std::string_view t = Trim(s.substr(8));
    return HexRun(t, word) == 8 && (t.size() == 8 || IsBlank(t[8]));
}

} // namespace

std::string PasteResult::Message() const {
    return "Line " + std::to_string(line) + ": " + error;
}

PasteResult ParsePaste(const ImageState& img, std::string_view block, uint32_t startPosition,
                       const WordImage& image) {
    const RowMode mode = RowModeOf(img);
    PasteResult r;
    uint64_t next = startPosition; // past 0xFFFFFFFF once a line took the last position
    size_t lineNo = 0;
    auto refuse = [&](std::string why) {
        r.ok = false;
        r.writes.clear();
        r.line = lineNo;
        r.error = std::move(why);
        return r;
    };
    while (!block.empty()) {
        size_t eol = block.find('\n');
        std::string_view line = Trim(block.substr(0, eol));
        block.remove_prefix(eol == std::string_view::npos ? block.size() : eol + 1);
        ++lineNo;
        if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line = Trim(line.substr(3));
        if (line.empty() || line[0] == '#' || line.substr(0, 2) == "//") continue;
        if (line.back() == ':') continue; // a label line of a listing with names: no instruction ends so

        uint64_t pos = next;
        std::string_view rest = line; // the instruction or word to store
        uint32_t a = 0, w = 0;
        size_t n = HexRun(line, a);
        bool word = false, addressed = true;
        if (IsListingLine(line, a, w)) {
            pos = TypedAddressToPosition(img, a); // a listing line: the rest is its disassembly
            word = true;
        } else if (n >= 1 && n <= 8 && Trim(line.substr(n)).substr(0, 1) == ":") {
            pos = TypedAddressToPosition(img, a);
            rest = Trim(Trim(line.substr(n)).substr(1));
            word = IsWord(rest, w);
        } else {
            word = IsWord(line, w);
            addressed = false;
        }
        // Four bytes stored at an odd address would straddle two words.
        if (addressed && ((a & 3) || (pos & 3)))
            return refuse("Address " + Hex8(a) + " is not word-aligned.");
        if (pos > 0xFFFFFFFFu) return refuse("past the image end");
        uint32_t p = uint32_t(pos);
        if (!image.Holds(p))
            return refuse(mode.elf ? "no code section holds " + Hex8(p) : std::string("past the image end"));
        if (!word) {
            const std::string_view text = rest.substr(0, 255); // the instruction cell's limit
            const AsmResult r = Assemble(p + mode.virtualOffset, text, mode.processor, mode.asmOptions);
            if (!r.ok()) {
                uint32_t v;
                if (rest.size() < 8 && HexRun(rest, v) == rest.size())
                    return refuse(std::string(rest) + " is taken as a word only with 8 hex digits (" +
                                  Hex8(v) + ")");
                // The assembler's message shows the line upper-cased: the line is named as typed.
                return refuse("\"" + std::string(line) + "\": " + r.message);
            }
            w = r.word;
        }
        r.writes.push_back({p, w, true});
        next = uint64_t(p) + 4;
    }
    return r;
}

namespace {
bool IsHexRun(std::string_view s) {
    uint32_t v;
    return !s.empty() && HexRun(s, v, s.size()) == s.size();
}

// "ADDRESS VALUE" with nothing after it but a comment: 8 hex digits, blanks, `digits` hex digits.
bool IsCodePair(std::string_view s, size_t digits, uint32_t& address) {
    if (s.size() < 9 || !IsHexRun(s.substr(0, 8)) || !IsBlank(s[8])) return false;
    std::string_view v = Trim(s.substr(8));
    size_t end = v.find_first_of(" \t");
    std::string_view tail = end == std::string_view::npos ? std::string_view() : Trim(v.substr(end));
    v = v.substr(0, end);
    if (v.size() != digits || !IsHexRun(v)) return false;
    if (!tail.empty() && tail[0] != '#' && tail.substr(0, 2) != "//") return false;
    HexRun(s, address);
    return true;
}

// A pnach line: a setting the code reader knows, "key=..." with a letters-only key.
bool IsPnachLine(std::string_view s) {
    size_t eq = s.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    std::string key(Trim(s.substr(0, eq)));
    for (char& c : key)
        c = char(c | 0x20);
    return key == "patch" || key == "gametitle" || key == "comment" || key == "author" || key == "description";
}
} // namespace

bool IsCodeBlock(const ImageState& img, std::string_view block, const WordImage& image) {
    bool pairsOnly = true, unheld = false;
    const bool ps2 = (img.mode().Language & 0xFF) == CPU_R5900;
    while (!block.empty()) {
        size_t eol = block.find('\n');
        std::string_view line = Trim(block.substr(0, eol));
        block.remove_prefix(eol == std::string_view::npos ? block.size() : eol + 1);
        if (line.substr(0, 3) == "\xEF\xBB\xBF") line = Trim(line.substr(3));
        if (line.empty() || line[0] == '#' || line.substr(0, 2) == "//") continue;
        uint32_t a = 0;
        if ((line.front() == '[' && line.back() == ']') || IsPnachLine(line) || IsCodePair(line, 4, a))
            return true;
        if (!IsCodePair(line, 8, a)) {
            pairsOnly = false;
            continue;
        }
        const uint32_t p = TypedAddressToPosition(img, a);
        unheld |= (a & 3) != 0 || !image.Holds(p);
    }
    return ps2 && pairsOnly && unheld;
}
