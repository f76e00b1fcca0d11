#include "asm/MIPSasm.h"

#include "asm/ASMlib.h"
#include "asm/TextKey.h"
#include "disasm/MIPSlib.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Character classes of the line parser, one table read per character.
enum : uint8_t { kBlank = 1, kSeparator = 2, kLower = 4 };

struct CharClasses {
    uint8_t of[256] = {};
    constexpr CharClasses() {
        for (char c : {' ', '\t', '\r', '\n', '\v', '\f'})
            of[uint8_t(c)] = kBlank;
        for (char c : {',', '(', ')'})
            of[uint8_t(c)] = kSeparator;
        for (int c = 'a'; c <= 'z'; ++c)
            of[c] = kLower;
    }
};
constexpr CharClasses kClass;

bool IsBlank(char c) {
    return kClass.of[uint8_t(c)] & kBlank;
}
char Upper(char c) {
    return (kClass.of[uint8_t(c)] & kLower) ? char(c - 'a' + 'A') : c;
}

struct HexDigits {
    int8_t of[256] = {};
    constexpr HexDigits() {
        for (int c = 0; c < 256; ++c)
            of[c] = -1;
        for (int c = 0; c < 10; ++c)
            of['0' + c] = int8_t(c);
        for (int c = 0; c < 6; ++c)
            of['A' + c] = of['a' + c] = int8_t(10 + c);
    }
};
constexpr HexDigits kHex;

// The value of 1 to 8 hexadecimal digits, or 0xFFFFFFFF.
uint32_t ReadHex(const char* s, size_t n) {
    if (n == 0 || n > 8) return 0xFFFFFFFF;
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        int d = kHex.of[uint8_t(s[i])];
        if (d < 0) return 0xFFFFFFFF;
        v = v << 4 | uint32_t(d);
    }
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

    NameIndex() {
        for (int i = 0; i < 128; ++i)
            add(MIPSGPRnames[i], uint8_t(i % 32), false);
        for (int i = 0; i < 32; ++i)
            add(MIPSCOP0names[i], uint8_t(i), true);
        for (int i = 0; i < 32; ++i)
            add(MIPSCOP1names[i], uint8_t(i), false);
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

// str2reg on a piece of known length; `upper` when the parser has upper-cased it already.
uint32_t ReadOperand(char* piece, size_t n, bool upper) {
    int reg = Names().find(piece, n, upper);
    if (reg >= 0) return uint32_t(reg);
    uint32_t v = ReadHex(piece, n);
    if (v != 0xFFFFFFFF) return v; // a bare number has no "0X" or "$" to remove

    // Everything up to and including the first "0X", or else the first "$", goes.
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

} // namespace

uint32_t str2reg(char* piece) {
    if (!piece) return 0xFFFFFFFF;
    return ReadOperand(piece, std::strlen(piece), false);
}

int MIPSParseOP(char* line, char mnemonic[kMnemonicField], uint32_t values[kMaxOperands]) {
    for (int i = 0; i < kMaxOperands; ++i)
        values[i] = 0;
    mnemonic[0] = 0;
    if (!line) return 0;

    // One pass: upper-case, and find the last non-blank and the first space.
    char* p = line;
    while (IsBlank(*p))
        ++p;
    char* end = p;
    char* space = nullptr;
    for (char* q = p; *q; ++q) {
        const uint8_t k = kClass.of[uint8_t(*q)];
        if (k & kLower) {
            *q = char(*q - 'a' + 'A');
        } else if (k & kBlank) {
            if (*q == ' ' && !space) space = q;
            continue;
        }
        end = q + 1;
    }
    *end = 0;
    if (space && space >= end) space = nullptr;

    char* mnEnd = space ? space : end;
    size_t mnLen = size_t(mnEnd - p);
    if (mnLen > kMnemonicField - 1) mnLen = kMnemonicField - 1;
    std::memcpy(mnemonic, p, mnLen);
    mnemonic[mnLen] = 0;
    if (!space) return 0;

    int count = 0;
    char* q = space + 1;
    while (true) {
        while (q < end && (kClass.of[uint8_t(*q)] & kSeparator))
            ++q;
        if (q >= end) break;
        char* start = q;
        while (q < end && !(kClass.of[uint8_t(*q)] & kSeparator))
            ++q;
        char* stop = q;
        if (q < end) ++q; // step over the separator that ends this piece
        while (start < stop && IsBlank(*start))
            ++start;
        while (stop > start && IsBlank(stop[-1]))
            --stop;
        *stop = 0;

        uint32_t v = ReadOperand(start, size_t(stop - start), true);
        if (v == 0xFFFFFFFF) {
            std::snprintf(ASMerror, sizeof ASMerror, "Unrecognized argument '%s'. (%s)", start, mnemonic);
            return -1;
        }
        if (count == kMaxOperands) {
            ASMerror[0] = 0;
            return -1;
        }
        values[count++] = v;
    }
    return count;
}

uint32_t BranchCalc(uint32_t address, uint32_t target) {
    int32_t offset = int32_t(target - address - 4) >> 2;
    if (offset < -0x8000 || offset > 0x7FFF || offset == 0) {
        std::snprintf(ASMerror, sizeof ASMerror, "Invalid branch target: %08X", target);
        return 0;
    }
    return uint32_t(offset) & 0xFFFF;
}

int MakeOp(uint32_t base, const uint32_t values[kMaxOperands], int found, int count, int immediate,
           int shift1, int shift2, int shift3) {
    const int shifts[kMaxOperands] = {shift1, shift2, shift3};
    if (count > kMaxOperands) count = kMaxOperands;
    uint32_t word = base;
    for (int i = 1; i <= count; ++i) {
        if (i > found) {
            std::snprintf(ASMerror, sizeof ASMerror, "Wrong number of arguments. %d found. %d expected.",
                          found, count);
            return -1;
        }
        uint32_t v = values[i - 1];
        if (i != immediate && v > 0x1F) {
            std::snprintf(ASMerror, sizeof ASMerror, "Reg/Shift value too high (arg %d): %08X", i, v);
            return -1;
        }
        if (i == immediate && v > 0xFFFF) {
            std::snprintf(ASMerror, sizeof ASMerror, "Immediate value too high (arg %d): %08X", i, v);
            return -1;
        }
        word |= v << shifts[i - 1];
    }
    AssembledOP = word;
    return 1;
}

namespace {

int WrongCount(const char* mnemonic) {
    std::snprintf(ASMerror, sizeof ASMerror, "Wrong number of arguments: %s", mnemonic);
    return -1;
}

// The branch forms: registers first in the text, the target last; the count decides before anything.
int Branch(uint32_t base, uint32_t address, const char* mnemonic, const uint32_t* v, int found, int regs) {
    if (found != regs + 1) return WrongCount(mnemonic);
    uint32_t offset = BranchCalc(address, v[regs]);
    if (!offset) return -1;
    static constexpr int kShift[2] = {21, 16};
    uint32_t word = base | offset;
    for (int i = 0; i < regs; ++i) {
        if (v[i] > 0x1F) {
            std::snprintf(ASMerror, sizeof ASMerror, "Reg/Shift value too high (arg %d): %08X", i + 1, v[i]);
            return -1;
        }
        word |= v[i] << kShift[i];
    }
    AssembledOP = word;
    return 1;
}

} // namespace

int ApplyTemplate(const InsnRow& row, uint32_t address, const char* mnemonic,
                  const uint32_t values[kMaxOperands], int found) {
    const uint32_t base = row.match;
    const uint32_t* v = values;
    switch (row.asmForm) {
    case OperandTemplate::Jump:
        if (found != 1) return WrongCount(mnemonic);
        AssembledOP = base | ((v[0] >> 2) & 0x3FFFFFF);
        return 1;
    case OperandTemplate::BranchRsRt:
        return Branch(base, address, mnemonic, v, found, 2);
    case OperandTemplate::BranchRs:
        return Branch(base, address, mnemonic, v, found, 1);
    case OperandTemplate::BranchFlag:
        return Branch(base, address, mnemonic, v, found, 0);
    case OperandTemplate::RtRsImm:
        return MakeOp(base, v, found, 3, 3, 16, 21, 0);
    case OperandTemplate::RtImm:
        return MakeOp(base, v, found, 2, 2, 16, 0, 0);
    case OperandTemplate::RsImm:
        return MakeOp(base, v, found, 2, 2, 21, 0, 0);
    case OperandTemplate::RtOffsetBase:
        return MakeOp(base, v, found, 3, 2, 16, 0, 21);
    case OperandTemplate::RdRtSa:
        return MakeOp(base, v, found, 3, kNoImmediate, 11, 16, 6);
    case OperandTemplate::RdRtRs:
        return MakeOp(base, v, found, 3, kNoImmediate, 11, 16, 21);
    case OperandTemplate::RdRsRt:
        return MakeOp(base, v, found, 3, kNoImmediate, 11, 21, 16);
    case OperandTemplate::RsRt:
        return MakeOp(base, v, found, 2, kNoImmediate, 21, 16, 0);
    case OperandTemplate::RdRs:
        return MakeOp(base, v, found, 2, kNoImmediate, 11, 21, 0);
    case OperandTemplate::RdRt:
        return MakeOp(base, v, found, 2, kNoImmediate, 11, 16, 0);
    case OperandTemplate::RtRd:
        return MakeOp(base, v, found, 2, kNoImmediate, 16, 11, 0);
    case OperandTemplate::Rs:
        return MakeOp(base, v, found, 1, kNoImmediate, 21, 0, 0);
    case OperandTemplate::Rd:
        return MakeOp(base, v, found, 1, kNoImmediate, 11, 0, 0);
    case OperandTemplate::FdFsFt:
        return MakeOp(base, v, found, 3, kNoImmediate, 6, 11, 16);
    case OperandTemplate::FdFt:
        return MakeOp(base, v, found, 2, kNoImmediate, 6, 16, 0);
    case OperandTemplate::FdFs:
        return MakeOp(base, v, found, 2, kNoImmediate, 6, 11, 0);
    case OperandTemplate::MultiplyForm:
        if (found == 3) return MakeOp(base, v, found, 3, kNoImmediate, 11, 21, 16);
        return MakeOp(base, v, found, 2, kNoImmediate, 21, 16, 0);
    case OperandTemplate::TrapForm: {
        // The code is masked first, so only the registers can be out of range.
        uint32_t code = found == 3 ? (v[2] & 0x3FF) << 6 : 0;
        if (MakeOp(base, v, found, 2, kNoImmediate, 21, 16, 0) != 1) return -1;
        AssembledOP |= code;
        return 1;
    }
    case OperandTemplate::CodeForm:
        AssembledOP = base | (found >= 1 ? (v[0] & 0xFFFFF) << 6 : 0);
        return 1;
    case OperandTemplate::SyncForm:
        AssembledOP = base | (found >= 1 ? (v[0] & 0x1F) << 6 : 0);
        return 1;
    case OperandTemplate::NoOperands:
        AssembledOP = base;
        return 1;
    case OperandTemplate::None:
        break;
    }
    std::snprintf(ASMerror, sizeof ASMerror, "Unrecognized OP: %s", mnemonic);
    return -1;
}
