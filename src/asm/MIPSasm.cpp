// The shared assembler: line parser, operand reader, branch offsets and the operand packer.
#include "asm/MIPSasm.h"

#include "asm/TextKey.h"
#include "isa/RegNames.h"
#include "text/TextKit.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Character classes of the line parser, one table read per character.
enum : uint8_t { kBlank = 1, kSeparator = 2 };

struct CharClasses {
    uint8_t of[256] = {};
    char upper[256] = {};
    constexpr CharClasses() {
        for (char c : {' ', '\t', '\r', '\n', '\v', '\f'})
            of[uint8_t(c)] = kBlank;
        for (char c : {',', '(', ')'})
            of[uint8_t(c)] = kSeparator;
        for (int c = 0; c < 256; ++c)
            upper[c] = char(c);
        for (int c = 'a'; c <= 'z'; ++c)
            upper[c] = char(c - 'a' + 'A');
    }
};
constexpr CharClasses kClass;

bool IsBlank(char c) {
    return kClass.of[uint8_t(c)] & kBlank;
}
char Upper(char c) {
    return kClass.upper[uint8_t(c)];
}

// The value of 1 to 8 hexadecimal digits, or 0xFFFFFFFF.
uint32_t ReadHex(const char* s, size_t n) {
    uint32_t v;
    if (n == 0 || n > 8 || HexRun(std::string_view(s, n), v, n) != n) return 0xFFFFFFFF;
    return v; // 0xFFFFFFFF itself reads as a refusal, as it must
}

TextKey FoldedKey(const char* s, size_t n) {
    char b[kKeyChars];
    if (n > kKeyChars) n = kKeyChars;
    for (size_t i = 0; i < n; ++i)
        b[i] = Upper(s[i]);
    return MakeKey(b, n);
}

// Every register name, hashed once by its upper-cased text. Where two names could claim one piece,
// the first added wins: general registers before COP0 names before FPU names, each in table order.
// General and FPU names must match exactly; COP0 names in any letter case.
struct NameSlot {
    TextKey folded, exact;
    bool used = false;
    bool caseBlind = false;
    uint8_t value = 0;
};

struct NameIndex {
    static constexpr size_t kSlots = 1024;
    std::array<NameSlot, kSlots> slots{};
    size_t longest = 0;
    bool startsName[256] = {}; // first characters of the names, upper-cased

    void add(const char* name, uint8_t value, bool caseBlind) {
        size_t n = std::strlen(name);
        if (n > kKeyChars) return; // could never be typed as one piece that matches
        if (n > longest) longest = n;
        startsName[uint8_t(Upper(name[0]))] = true;
        TextKey folded = FoldedKey(name, n);
        size_t i = KeyHash(folded) & (kSlots - 1);
        while (slots[i].used)
            i = (i + 1) & (kSlots - 1);
        slots[i] = {folded, MakeKey(name, n), true, caseBlind, value};
    }

    // The files the shared reader takes a name of anywhere a number goes: general registers, COP0,
    // and the FPU's, which are written as their kind's prefix and the number.
    char fpr[32][8] = {};

    NameIndex() {
        for (uint32_t style = 0; style < 4; ++style)
            for (int i = 0; i < 32; ++i)
                add(RegisterNames(RegFile::Gpr, style)[i], uint8_t(i), ReadInAnyCase(RegFile::Gpr));
        for (int i = 0; i < 32; ++i)
            add(RegisterNames(RegFile::Cop0)[i], uint8_t(i), ReadInAnyCase(RegFile::Cop0));
        const char* prefix = KindOf(Kind::Fpr).prefix;
        for (int i = 0; i < 32; ++i) {
            std::snprintf(fpr[i], sizeof fpr[i], "%s%d", prefix, i);
            add(fpr[i], uint8_t(i), ReadInAnyCase(RegFile::Fpr));
        }
    }

    // The register number the piece names, or -1. `upper`: the piece has no lower-case letters.
    // Names of one upper-cased text lie along their probe sequence in the order they were added,
    // so the first that matches is the one that wins.
    int find(const char* piece, size_t n, bool upper) const {
        if (n == 0 || n > longest || !startsName[uint8_t(Upper(piece[0]))]) return -1;
        const TextKey exact = MakeKey(piece, n);
        const TextKey folded = upper ? exact : FoldedKey(piece, n);
        for (size_t i = KeyHash(folded) & (kSlots - 1); slots[i].used; i = (i + 1) & (kSlots - 1)) {
            const NameSlot& s = slots[i];
            if (s.folded == folded && (s.caseBlind || s.exact == exact)) return s.value;
        }
        return -1;
    }
};

const NameIndex& Names() {
    static const NameIndex index;
    return index;
}

// The number rules alone: up to and including the first "0X", or else the first "$", goes; what is
// left must be 1 to 8 hexadecimal digits.
[[gnu::always_inline]] inline uint32_t ReadNumber(char* piece, size_t n) {
    uint32_t v = ReadHex(piece, n);
    if (v != 0xFFFFFFFF) return v; // a bare number has no "0X" or "$" to remove
    const char* from = piece;
    const char* dollar = nullptr;
    for (size_t i = 0; i < n; ++i) {
        if (piece[i] == 'X' && i > 0 && piece[i - 1] == '0') {
            from = piece + i + 1;
            dollar = nullptr;
            break;
        }
        if (piece[i] == '$' && !dollar) dollar = piece + i;
    }
    if (dollar) from = dollar + 1;
    if (from == piece) return 0xFFFFFFFF;
    n -= size_t(from - piece);
    std::memmove(piece, from, n + 1);
    return ReadHex(piece, n);
}

// str2reg on a piece of known length; `upper` when the parser has upper-cased it already.
// A leading minus makes it a number, negated. False when the piece is neither name nor number.
bool ReadOperand(char* piece, size_t n, bool upper, uint32_t& value, bool& negative) {
    negative = false;
    if (n > 1 && piece[0] == '-') {
        std::memmove(piece, piece + 1, n); // the terminator comes along
        uint32_t v = ReadNumber(piece, n - 1);
        if (v == 0xFFFFFFFF) return false;
        negative = true;
        value = 0u - v;
        return true;
    }
    int reg = Names().find(piece, n, upper);
    value = reg >= 0 ? uint32_t(reg) : ReadNumber(piece, n);
    return value != 0xFFFFFFFF;
}

// A refusal of piece `which` (as Refuse), its message printf-formatted.
template <typename... A> void Say(AsmResult& r, const ParsedLine& line, int which, const char* format, A... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(size_t(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    Refuse(r, line, which, std::move(text));
}

// "Unrecognized argument" for piece `which`, echoed as `text`.
void SayUnrecognized(AsmResult& r, const ParsedLine& line, int which, std::string_view text) {
    std::string m = "Unrecognized argument '";
    m.append(text).append("'. (").append(line.mnemonic).append(")");
    Refuse(r, line, which, std::move(m));
}

// A register number 0 to 31 in decimal, without a leading zero, at the start of s; the characters
// used, or 0.
size_t ReadRegisterNumber(const char* s, size_t n, uint32_t& reg) {
    size_t i = 0;
    uint32_t v = 0;
    while (i < n && i < 2 && s[i] >= '0' && s[i] <= '9')
        v = v * 10 + uint32_t(s[i++] - '0');
    if (i == 0 || v > 31 || (i == 2 && s[0] == '0')) return 0;
    reg = v;
    return i;
}

// The text of a prefix or suffix as a piece holds it: the line parser has cut the parentheses off.
constexpr std::string_view Unparenthesized(const char* text) {
    std::string_view t(text);
    while (!t.empty() && t.front() == '(')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ')')
        t.remove_suffix(1);
    return t;
}

struct KindText {
    std::string_view before, after;
};
constexpr auto kKindText = [] {
    std::array<KindText, std::size_t(Kind::Count)> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = {Unparenthesized(KindOf(Kind(i)).prefix), Unparenthesized(KindOf(Kind(i)).suffix)};
    return t;
}();

// An operand read from its typed text as its kind spells it; false when the text is not of the
// kind. `rowBits`: the row's word, whose bits 0-1 fix a broadcast letter.
bool ReadKindText(const Operand& op, const char* s, size_t n, uint32_t rowBits, uint32_t& bits) {
    const KindSpec& k = KindOf(op.kind);
    const auto [before, after] = kKindText[std::size_t(op.kind)];
    const std::string_view text(s, n);
    if (n < before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after)) return false;
    const std::string_view value = text.substr(before.size(), n - before.size() - after.size());
    if (k.shape == Shape::Literal) return value.empty() && (bits = 0, true);
    if (const char* const* names = RegisterNames(k.file)) {
        for (uint32_t i = 0; i < 32; ++i)
            if (value == names[i]) return bits = i << op.shift, true;
        return false;
    }
    uint32_t reg = 0;
    const size_t used = ReadRegisterNumber(value.data(), value.size(), reg);
    if (used == 0) return false;
    bits = reg << op.shift;
    if (k.elem == Elem::None) return used == value.size();
    static constexpr std::string_view kLetters = "XYZW";
    const size_t e = used + 1 == value.size() ? kLetters.find(value[used]) : std::string_view::npos;
    if (e == std::string_view::npos) return false;
    // A broadcast letter is the row's: it must be the one the mnemonic names.
    if (k.elem == Elem::RowBits) return e == (rowBits & 3);
    bits |= uint32_t(e) << op.shift2;
    return true;
}

// What the packer asks of a form before reading its operands, worked out once.
struct FormTraits {
    bool vuText = false;
    int8_t branch = -1; // the branch target operand
};

constexpr auto MakeTraits() {
    std::array<FormTraits, std::size_t(Form::Count)> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const FormSpec& f = forms::kForms[i];
        t[i].vuText = HasKind(f, IsVuText);
        for (int k = 0; k < f.count; ++k)
            if (KindOf(f.op[k].kind).shape == Shape::Branch) t[i].branch = int8_t(k);
    }
    return t;
}
constexpr auto kTraits = MakeTraits();

// The last piece when it is the only unread one and the form's last operand is a target
// (a jump's too when `jumps`); null otherwise.
Piece* UnreadTarget(const FormSpec& f, ParsedLine& line, bool jumps) {
    if (f.count == 0 || line.count == 0 || line.count > f.count) return nullptr;
    const Kind last = f.op[f.count - 1].kind;
    Piece& piece = line.pieces[line.count - 1];
    if (!IsTarget(last) || (!jumps && KindOf(last).shape != Shape::Branch) || piece.read ||
        line.firstBad != line.count - 1)
        return nullptr;
    return &piece;
}

void TakeTarget(ParsedLine& line, Piece& piece, uint32_t address) {
    piece.value = address, piece.read = true, piece.negative = false, piece.raw[0] = 0;
    line.firstBad = -1;
}

// A target typed as a name. True when the name was found.
bool ResolveTargetName(const FormSpec& f, ParsedLine& line, const AsmOptions& opt) {
    Piece* piece = UnreadTarget(f, line, true);
    if (!piece) return false;
    std::string asTyped;
    if (line.typed && line.parsed && piece->text >= line.parsed)
        asTyped.assign(line.typed + (piece->text - line.parsed), std::strlen(piece->text));
    uint32_t address;
    if (!opt.FindName(opt.FindNameContext, asTyped.empty() ? piece->text : asTyped.c_str(), address))
        return false;
    TakeTarget(line, *piece, address);
    return true;
}

// A target typed as bare hex digits that a name spells as well ("JAL add"): the name wins, as it
// does wherever names are taken. True with the name in r.clash when it was found.
bool ResolveNumberThatIsAName(const FormSpec& f, ParsedLine& line, const AsmOptions& opt, AsmResult& r) {
    if (f.count == 0 || line.count != f.count || line.firstBad >= 0 || !line.typed || !line.parsed)
        return false;
    const Kind last = f.op[f.count - 1].kind;
    Piece& piece = line.pieces[line.count - 1];
    if (!IsTarget(last) || !piece.read || piece.negative ||
        piece.text < line.parsed)
        return false;
    // As typed: the same characters but for case, so no prefix was cut and no register was named.
    const size_t n = std::strlen(piece.text);
    const char* typed = line.typed + (piece.text - line.parsed);
    if (n == 0 || ReadHex(piece.text, n) != piece.value) return false;
    for (size_t i = 0; i < n; ++i)
        if (Upper(typed[i]) != piece.text[i]) return false;
    std::string name(typed, n);
    uint32_t address;
    if (!opt.FindName(opt.FindNameContext, name.c_str(), address)) return false;
    r.clash = std::move(name);
    piece.value = address;
    return true;
}

// A branch one byte short of a word boundary can print the target FFFFFFFF, which the number rules
// read as a refusal; a kind that holds that value takes it as written, so the printed line assembles
// back.
bool ResolveAllOnesTarget(const FormSpec& f, ParsedLine& line) {
    Piece* piece = UnreadTarget(f, line, true);
    if (!piece || !KindOf(f.op[f.count - 1].kind).allOnes || std::strcmp(piece->text, "FFFFFFFF") != 0)
        return false;
    TakeTarget(line, *piece, 0xFFFFFFFF);
    return true;
}

} // namespace

uint32_t str2reg(char* piece) {
    if (!piece) return 0xFFFFFFFF;
    uint32_t value;
    bool negative;
    return ReadOperand(piece, std::strlen(piece), false, value, negative) ? value : 0xFFFFFFFF;
}

namespace {

// Reads the piece [start, stop) (trimmed, stop terminated here) into the next slot of `out`.
void TakePiece(ParsedLine& out, char* start, char* stop) {
    *stop = 0;
    Piece& piece = out.pieces[out.count];
    const size_t n = size_t(stop - start);
    piece.raw[0] = 0;
    // Number prefixes are cut from a piece as it is read, and a leading minus; a VU operand needs it
    // whole.
    if ((*start == 'V' || (start[0] == '-' && start[1] == '-')) && n < sizeof piece.raw)
        std::memcpy(piece.raw, start, n + 1);
    piece.read = ReadOperand(start, n, true, piece.value, piece.negative);
    piece.text = start;
    piece.at = uint32_t(start - out.parsed);
    piece.length = uint32_t(n);
    if (!piece.read && out.firstBad < 0) out.firstBad = out.count;
    ++out.count;
}

} // namespace

void MIPSParseOP(char* line, ParsedLine& out) {
    out.mnemonic[0] = 0;
    out.mnemonicLength = 0;
    out.mnemonicAt = out.mnemonicSpan = 0;
    out.count = 0;
    out.firstBad = -1;
    out.parsed = line;
    out.typed = nullptr;
    if (!line) return;

    // One pass over the line: upper-case it, track the last non-blank, and cut the operands into
    // pieces at the separators, each trimmed of blanks. The letters and blanks of a line follow no
    // pattern a branch predictor could learn, so the per-character work is done without branches;
    // only the first space and the separators branch.
    char* p = line;
    while (IsBlank(*p))
        ++p;
    char* q = p;
    char* end = p; // after the last non-blank
    for (; *q && *q != ' '; ++q) {
        const uint8_t c = uint8_t(*q);
        *q = kClass.upper[c];
        end = (kClass.of[c] & kBlank) ? end : q + 1;
    }
    char* const space = *q ? q : nullptr;
    char* mnEnd = end;
    if (space) {
        char* first = nullptr; // the current piece's first non-blank, if any
        char* last = nullptr;  // after its last non-blank
        bool open = false;     // a piece has begun since the last separator
        for (++q; *q; ++q) {
            const uint8_t c = uint8_t(*q);
            *q = kClass.upper[c];
            const uint8_t k = kClass.of[c];
            if (k & kSeparator) {
                end = q + 1;
                if (!open) continue;
                // A piece of blanks alone is an empty piece, ended where its separator was.
                if (!first) first = last = q;
                TakePiece(out, first, last);
                first = last = nullptr, open = false;
                if (out.count > kMaxPieces) {
                    ++q; // past the separator, which the piece may have ended with its terminator
                    break;
                }
                continue;
            }
            const bool blank = k & kBlank;
            open = true;
            first = (first || blank) ? first : q;
            last = blank ? last : q + 1;
            end = blank ? end : q + 1;
        }
        // Past the pieces that are looked at, the rest is only upper-cased.
        for (; *q; ++q) {
            const uint8_t c = uint8_t(*q);
            *q = kClass.upper[c];
            end = (kClass.of[c] & kBlank) ? end : q + 1;
        }
        *end = 0;
        if (end > space) mnEnd = space;
        if (first && out.count <= kMaxPieces) TakePiece(out, first, last);
    } else {
        *end = 0;
    }

    size_t mnLen = size_t(mnEnd - p);
    out.mnemonicAt = uint32_t(p - line);
    out.mnemonicSpan = uint32_t(mnLen);
    if (mnLen > kMnemonicField - 1) mnLen = kMnemonicField - 1;
    std::memcpy(out.mnemonic, p, mnLen);
    out.mnemonic[mnLen] = 0;
    out.mnemonicLength = uint8_t(mnLen);
}

void Refuse(AsmResult& r, const ParsedLine& line, int which, std::string message) {
    r.result = -1;
    r.message = std::move(message);
    if (r.message.size() > kAsmMessageMax) r.message.resize(kAsmMessageMax);
    r.refused = {};
    if (which == 0) {
        r.refused = {0, line.mnemonicAt, line.mnemonicSpan};
    } else if (which > 0 && which <= line.count) {
        const Piece& p = line.pieces[which - 1];
        r.refused = {which, p.at, p.length};
    }
}

void KeepDescribedPieces(ParsedLine& line) {
    if (line.count > kMaxOperands + 1) line.count = kMaxOperands + 1;
    if (line.firstBad >= line.count) line.firstBad = -1;
}

int32_t BranchCalc(uint32_t address, uint32_t target, uint32_t mask) {
    // The mask bits of the difference carry nothing: a branch near an end of the masked space
    // reaches across it.
    const uint32_t d = (target & ~mask) - (address & ~mask) - 4;
    for (uint32_t diff : {d & ~mask, d | mask}) {
        int32_t offset = int32_t(diff) >> 2;
        if (offset >= -0x8000 && offset <= 0x7FFF) return offset & 0xFFFF;
    }
    return -1;
}

void PackRow(const InsnRow& row, uint32_t address, const ParsedLine& line, const AsmOptions& opt,
             AsmResult& r, uint32_t dest) {
    const FormSpec& f = SpecOf(row.form);
    const int found = line.count;
    const char* mnemonic = line.mnemonic;
    const FormTraits traits = kTraits[std::size_t(row.form)];
    const bool vuText = traits.vuText;
    if (opt.FindName && line.firstBad < 0 && r.clash.empty()) {
        ParsedLine named = line;
        if (ResolveNumberThatIsAName(f, named, opt, r)) {
            AsmOptions plain = opt;
            plain.FindName = nullptr;
            return PackRow(row, address, named, plain, r, dest);
        }
    }
    if (line.firstBad >= 0 && opt.FindName) {
        ParsedLine named = line;
        if (ResolveTargetName(f, named, opt)) {
            AsmOptions plain = opt;
            plain.FindName = nullptr;
            return PackRow(row, address, named, plain, r, dest);
        }
    }
    if (line.firstBad >= 0) {
        ParsedLine literal = line;
        if (ResolveAllOnesTarget(f, literal)) return PackRow(row, address, literal, opt, r, dest);
    }
    // A piece that is neither a name nor a number is refused, unless the form reads VU text there.
    if (line.firstBad >= 0 && !vuText) {
        const Piece& bad = line.pieces[line.firstBad];
        // Where names are taken the piece may be a mistyped one: say it with its letters as typed.
        if (opt.FindName && line.typed && line.parsed && bad.text >= line.parsed)
            return SayUnrecognized(r, line, line.firstBad + 1,
                                   std::string_view(line.typed + (bad.text - line.parsed), std::strlen(bad.text)));
        return SayUnrecognized(r, line, line.firstBad + 1, bad.text);
    }
    if (const int most = f.count > kMaxOperands ? f.count : kMaxOperands; found > most)
        return Refuse(r, line, most + 1, {});
    int first = 0, required = f.required;
    if (f.arity == Arity::Exactly && found != f.count)
        return Say(r, line, found > f.count ? f.count + 1 : -1, "Wrong number of arguments: %s", mnemonic);
    if (f.arity == Arity::DropFirst && found != f.count) first = 1, required = f.count - 1;

    uint32_t word = row.match | dest;
    // The branch target is checked before the registers typed in front of it.
    if (traits.branch >= 0) {
        const Piece& t = line.pieces[traits.branch];
        int32_t field = BranchCalc(address, t.value, opt.AddressMask);
        if (field < 0) return Say(r, line, traits.branch + 1, "Invalid branch target: %08X", t.value);
        word |= uint32_t(field);
    }
    for (int i = 0; first + i < f.count; ++i) {
        const Operand& op = f.op[first + i];
        if (i >= found) {
            if (i < required)
                return Say(r, line, -1, "Wrong number of arguments. %d found. %d expected.", found, required);
            break;
        }
        const Piece& piece = line.pieces[i];
        const uint32_t v = piece.value;
        const KindSpec& k = KindOf(op.kind);
        if (k.read == Read::Text) {
            uint32_t bits = 0;
            const char* text = piece.raw[0] ? piece.raw : piece.text;
            if (!ReadKindText(op, text, std::strlen(text), row.match, bits))
                return SayUnrecognized(r, line, i + 1, text);
            word |= bits;
            continue;
        }
        if (k.read == Read::Name) {
            // A register name wins over a number that reads the same ("BFC"); a number names the
            // register directly.
            uint32_t bits = 0;
            if (ReadKindText(op, piece.text, std::strlen(piece.text), 0, bits)) {
                word |= bits;
                continue;
            }
            if (!piece.read || piece.negative || v > FieldMax(k))
                return SayUnrecognized(r, line, i + 1, piece.text);
            word |= v << op.shift;
            continue;
        }
        if (!piece.read) return SayUnrecognized(r, line, i + 1, piece.text);
        if (k.shape == Shape::Branch) continue; // filled above
        if (k.shape == Shape::Jump) {
            const uint32_t index = ((v & ~opt.AddressMask) >> 2) & FieldMax(k);
            word |= index << op.shift;
            // The word holds bits 2-27 of the target; say so when the line printed back would not
            // read as typed (upper bits that are neither zero, the mask's nor the delay slot's).
            const uint32_t high = v >> 28;
            if ((v & 3) || (high && high != opt.AddressMask >> 28 && high != (address + 4) >> 28)) {
                char text[64];
                std::snprintf(text, sizeof text, "jump target %08X encoded as %08X", v, index << 2 | opt.AddressMask);
                r.warning = text;
            }
            continue;
        }
        const uint32_t max = FieldMax(k);
        uint32_t field = v;
        if (piece.negative && k.sign == Sign::Signed) {
            if (0u - v > max / 2 + 1)
                return Say(r, line, i + 1, "Immediate value too low (arg %d): -%X", i + 1, 0u - v);
            field = v & max;
        } else if (v > max || (piece.negative && k.sign == Sign::NoMinus)) {
            if (k.over == Over::RegShift)
                return Say(r, line, i + 1, "Reg/Shift value too high (arg %d): %08X", i + 1, v);
            if (k.over != Over::Mask)
                return Say(r, line, i + 1, "Immediate value too high (arg %d): %08X", i + 1, v);
            field = v & max;
        }
        word |= field << op.shift;
    }
    r.result = 1;
    r.word = word;
}
