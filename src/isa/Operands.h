// What each operand kind means, in one row a kind: which bits it fills, how it is printed and how a
// typed value is read back. The printer and the packer both read these rows.
#pragma once
#include <cstddef>
#include <cstdint>

enum class Kind : uint8_t {
    Gpr,     // general register name in the style in force
    Fpr,     // FPU register
    Cop0,    // COP0 register name
    Hex5,    // 5-bit number (shift amount, CACHE operation, VU immediate)
    Imm16,   // 16-bit immediate or offset
    Base,    // "(" general register ")"
    Branch,  // absolute branch target
    Jump,    // jump target: the index times 4
    Code20,  // SYSCALL and BREAK code
    Code10,  // trap code
    Stype,   // SYNC type
    Imm15,   // VCALLMS immediate
    Vf,      // VU floating-point register
    Vi,      // VU integer register
    ViParen, // VU integer register in parentheses
    VfElem,  // VF register and the element letter of the 2-bit field at the operand's `shift2`
    LitR,    // the letter R
    LitQ,    // the letter Q
    LitI,    // the letter I
    LitAcc,  // the accumulator, ACC
    VfBc,    // VF register and the broadcast letter of bits 0-1, which the row fixes
    ViInc,   // VI register, post-increment
    ViDec,   // VI register, pre-decrement
    GteData, // GTE data register name
    GteCtrl, // GTE control register name
    Bit,     // a 1-bit field
    Sel2,    // a 2-bit selector
    Count
};

// Where a kind's value comes from and goes to.
enum class Shape : uint8_t {
    Register, // a register number: a name of `file`, or the prefix and the number in decimal
    Number,   // the field in `digits` hexadecimal digits
    Branch,   // the absolute target of a 16-bit signed word offset, eight digits
    Jump,     // the target whose bits 2-27 the field holds, eight digits
    Literal,  // the prefix alone; fills no bits
};

enum class RegFile : uint8_t { None, Gpr, Cop0, Fpr, Vf, Vi, GteData, GteCtrl };

// How a typed operand is taken.
enum class Read : uint8_t {
    Number, // through the shared reader: any register name (general, COP0, FPU) or a hex number
    Text,   // the piece's own text must spell the kind (VU registers and letters)
    Name,   // a name of the kind's file, else a number that fits the field
};

// What a typed number the field cannot hold gets.
enum class Over : uint8_t {
    RegShift,     // "Reg/Shift value too high"
    Immediate,    // "Immediate value too high"
    Mask,         // cut to the field
    Unrecognized, // "Unrecognized argument"
};

enum class Sign : uint8_t {
    Plain,  // a minus gives the two's complement, checked as any number
    Signed, // a minus takes the value down to minus half the field's range
    NoMinus // a minus is refused
};

// The element letter after a VF register.
enum class Elem : uint8_t { None, AtShift2, RowBits };

struct KindSpec {
    Shape shape;
    RegFile file;
    uint8_t width;      // bits of the field
    int8_t at;          // the bit the field starts at where the kind fixes it; -1: the operand says
    uint8_t digits;     // hexadecimal digits printed (numbers and targets)
    Read read;
    Over over;
    Sign sign;
    Elem elem;
    const char* prefix; // printed before the value; read too, but for the parentheses the line
    const char* suffix; // parser cuts pieces at
    bool allOnes;       // FFFFFFFF, which the number rules refuse, is a value of this kind
};

namespace operands {
constexpr KindSpec Reg(RegFile f, const char* prefix = "", const char* suffix = "", Read r = Read::Number,
                       Elem e = Elem::None) {
    return {Shape::Register, f, 5, -1, 0, r, Over::RegShift, Sign::Plain, e, prefix, suffix, false};
}
constexpr KindSpec Vu(RegFile f, const char* prefix, const char* suffix = "", Elem e = Elem::None) {
    return Reg(f, prefix, suffix, Read::Text, e);
}
constexpr KindSpec Num(uint8_t width, int8_t at, uint8_t digits, Over over, Sign sign = Sign::Plain) {
    return {Shape::Number, RegFile::None, width, at, digits, Read::Number, over, sign, Elem::None, "", "", false};
}
constexpr KindSpec Lit(const char* text) {
    return {Shape::Literal, RegFile::None, 0, 0, 0, Read::Text, Over::Unrecognized, Sign::NoMinus, Elem::None,
            text, "", false};
}
constexpr KindSpec Named(RegFile f) {
    return {Shape::Register, f, 5, -1, 0, Read::Name, Over::Unrecognized, Sign::NoMinus, Elem::None, "", "", false};
}

// clang-format off
inline constexpr KindSpec kKinds[std::size_t(Kind::Count)] = {
    /* Gpr */     Reg(RegFile::Gpr),
    /* Fpr */     Reg(RegFile::Fpr, "F"),
    /* Cop0 */    Reg(RegFile::Cop0),
    /* Hex5 */    Num(5, -1, 2, Over::RegShift),
    /* Imm16 */   Num(16, 0, 4, Over::Immediate, Sign::Signed),
    /* Base */    Reg(RegFile::Gpr, "(", ")"),
    /* Branch */  {Shape::Branch, RegFile::None, 16, 0, 8, Read::Number, Over::Immediate, Sign::Plain, Elem::None,
                   "", "", true},
    /* Jump */    {Shape::Jump, RegFile::None, 26, 0, 8, Read::Number, Over::Mask, Sign::Plain, Elem::None,
                   "", "", false},
    /* Code20 */  Num(20, 6, 5, Over::Mask),
    /* Code10 */  Num(10, 6, 3, Over::Mask),
    /* Stype */   Num(5, 6, 2, Over::Mask),
    /* Imm15 */   Num(15, 6, 4, Over::Immediate),
    /* Vf */      Vu(RegFile::Vf, "VF"),
    /* Vi */      Vu(RegFile::Vi, "VI"),
    /* ViParen */ Vu(RegFile::Vi, "(VI", ")"),
    /* VfElem */  Vu(RegFile::Vf, "VF", "", Elem::AtShift2),
    /* LitR */    Lit("R"),
    /* LitQ */    Lit("Q"),
    /* LitI */    Lit("I"),
    /* LitAcc */  Lit("ACC"),
    /* VfBc */    Vu(RegFile::Vf, "VF", "", Elem::RowBits),
    /* ViInc */   Vu(RegFile::Vi, "(VI", "++)"),
    /* ViDec */   Vu(RegFile::Vi, "(--VI", ")"),
    /* GteData */ Named(RegFile::GteData),
    /* GteCtrl */ Named(RegFile::GteCtrl),
    /* Bit */     Num(1, -1, 1, Over::Immediate, Sign::NoMinus),
    /* Sel2 */    Num(2, -1, 1, Over::Immediate, Sign::NoMinus),
};
// clang-format on
} // namespace operands

constexpr const KindSpec& KindOf(Kind k) {
    return operands::kKinds[std::size_t(k)];
}

struct Operand {
    Kind kind;
    uint8_t shift;      // where the field starts
    uint8_t shift2 = 0; // VfElem: the element selector
};

// An operand of kind k at `shift`; a kind that fixes its field's place puts it there.
constexpr Operand OperandOf(Kind k, uint8_t shift = 0, uint8_t shift2 = 0) {
    return {k, KindOf(k).at >= 0 ? uint8_t(KindOf(k).at) : shift, shift2};
}

// The largest value the field holds.
constexpr uint32_t FieldMax(const KindSpec& k) {
    return k.width >= 32 ? 0xFFFFFFFFu : (1u << k.width) - 1;
}

// The word bits an operand fills.
constexpr uint32_t FieldBits(const Operand& op) {
    const KindSpec& k = KindOf(op.kind);
    uint32_t bits = FieldMax(k) << op.shift;
    if (k.elem == Elem::AtShift2) bits |= 3u << op.shift2;
    return bits;
}

// The text length of a prefix or suffix.
constexpr std::size_t TextLength(const char* s) {
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Kinds whose value is an address the line can name.
constexpr bool IsTarget(Kind k) {
    return KindOf(k).shape == Shape::Branch || KindOf(k).shape == Shape::Jump;
}
