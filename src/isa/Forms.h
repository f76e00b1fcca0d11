// Operand forms: what follows a mnemonic, operand by operand, read by both the printer and the packer.
#pragma once
#include <cstddef>
#include <cstdint>

// How one operand is printed and read back, and which bits of the word it fills.
enum class Kind : uint8_t {
    Gpr,     // general register name in the style in force
    Fpr,     // "F" and the number
    Cop0,    // COP0 register name
    Hex5,    // 5-bit number, two digits (shift amount, CACHE operation, VU immediate)
    Imm16,   // bits 0-15, four digits
    Base,    // "(" general register ")"
    Branch,  // absolute branch target, eight digits
    Jump,    // index times 4, eight digits
    Code20,  // bits 6-25, five digits; masked when read
    Code10,  // bits 6-15, three digits; masked when read
    Stype,   // bits 6-10, two digits; masked when read
    Imm15,   // bits 6-21, four digits
    Vf,      // "VF" and the number
    Vi,      // "VI" and the number
    ViParen, // "(VI" number ")"
    VfElem,  // "VF", the number and the lower-case element letter of the 2-bit field at `shift2`
    LitR,    // the letter R
    LitQ,    // the letter Q
    LitI,    // the letter I
    LitAcc,  // the accumulator, ACC
    VfBc,    // "VF", the number and the broadcast letter of bits 0-1, which the row fixes
    ViInc,   // "(VI" number "++)"
    ViDec,   // "(--VI" number ")"
    GteData, // GTE data register name
    GteCtrl, // GTE control register name
    Bit,     // a 1-bit field, one digit
    Sel2,    // a 2-bit selector, one digit
};

struct Operand {
    Kind kind;
    uint8_t shift;      // where the field starts
    uint8_t shift2 = 0; // VfElem: the element selector
};

// How the typed operand count is checked.
enum class Arity : uint8_t {
    AtLeast,   // operands 1..required must be typed, the rest up to count are optional, extras ignored
    Exactly,   // exactly count operands
    DropFirst, // count typed: all of them; otherwise the last count - 1, at least that many
};

constexpr int kFormOperands = 5;

struct FormSpec {
    uint8_t count, required;
    Arity arity;
    Operand op[kFormOperands];
    bool dest = false; // the mnemonic is followed by "." and the letters of the dest field (bits 21-24)
};

enum class Form : uint8_t {
    None,
    RdRsRt,
    RdRtRs,
    RdRtSa,
    Rs,
    Rd,
    RdRs,
    RsRt,
    RdRt,
    Code20,
    Sync,
    Trap,
    RsTarget,
    RsImm,
    Jump,
    RsRtTarget,
    RtRsImm,
    RtImm,
    RtCop0,
    Target,
    RtFs,
    FdFsFt,
    FdFs,
    FdFt,
    FsFt,
    RtOffBase,
    OpOffBase,
    FtOffBase,
    Multiply, // the R5900 multiplies: rd,rs,rt, or rs,rt
    RtVf,
    RtVi,
    ViSaRdRt,
    ViRtRdImm,
    Imm15,
    ViRtVfElem,
    RVfElem,
    ViRtViParen,
    VfRdRt,
    VfSaRdRt,
    QVfElem,
    // The full VU0 macro set: the dest forms, named by their operands.
    DFdFsFt,
    DFdFsBc,
    DFdFsI,
    DFdFsQ,
    DAccFsFt,
    DAccFsBc,
    DAccFsI,
    DAccFsQ,
    DFtFs,
    DFtIs,
    DFtR,
    DFtInc,
    DFsInc,
    DFtDec,
    DFsDec,
    FsBc,
    QVfElem2,
    VfOffBase,
    // The GTE of the R3000.
    RtGteData,
    RtGteCtrl,
    GteOffBase,
    Gte,
    Mvmva,
    Count
};

namespace forms {
enum : uint8_t { RS = 21, RT = 16, RD = 11, SA = 6 };
constexpr Operand G(uint8_t s) {
    return {Kind::Gpr, s};
}
constexpr Operand F(uint8_t s) {
    return {Kind::Fpr, s};
}
constexpr Operand V(uint8_t s) {
    return {Kind::Vf, s};
}
constexpr Operand I(uint8_t s) {
    return {Kind::Vi, s};
}
constexpr Operand K(Kind k, uint8_t s = 0, uint8_t s2 = 0) {
    return {k, s, s2};
}
constexpr FormSpec At(uint8_t n, Operand a = {}, Operand b = {}, Operand c = {}) {
    return {n, n, Arity::AtLeast, {a, b, c}};
}
constexpr FormSpec Opt(uint8_t n, uint8_t required, Operand a = {}, Operand b = {}, Operand c = {},
                       Operand d = {}, Operand e = {}) {
    return {n, required, Arity::AtLeast, {a, b, c, d, e}};
}
constexpr FormSpec Ex(uint8_t n, Operand a = {}, Operand b = {}, Operand c = {}) {
    return {n, n, Arity::Exactly, {a, b, c}};
}
// A form whose mnemonic carries the dest letters.
constexpr FormSpec D(uint8_t n, Operand a = {}, Operand b = {}, Operand c = {}) {
    return {n, n, Arity::AtLeast, {a, b, c}, true};
}

// clang-format off
inline constexpr FormSpec kForms[std::size_t(Form::Count)] = {
    /* None */        At(0),
    /* RdRsRt */      At(3, G(RD), G(RS), G(RT)),
    /* RdRtRs */      At(3, G(RD), G(RT), G(RS)),
    /* RdRtSa */      At(3, G(RD), G(RT), K(Kind::Hex5, SA)),
    /* Rs */          At(1, G(RS)),
    /* Rd */          At(1, G(RD)),
    /* RdRs */        At(2, G(RD), G(RS)),
    /* RsRt */        At(2, G(RS), G(RT)),
    /* RdRt */        At(2, G(RD), G(RT)),
    /* Code20 */      Opt(1, 0, K(Kind::Code20, 6)),
    /* Sync */        Opt(1, 0, K(Kind::Stype, SA)),
    /* Trap */        Opt(3, 2, G(RS), G(RT), K(Kind::Code10, 6)),
    /* RsTarget */    Ex(2, G(RS), K(Kind::Branch)),
    /* RsImm */       At(2, G(RS), K(Kind::Imm16)),
    /* Jump */        Ex(1, K(Kind::Jump)),
    /* RsRtTarget */  Ex(3, G(RS), G(RT), K(Kind::Branch)),
    /* RtRsImm */     At(3, G(RT), G(RS), K(Kind::Imm16)),
    /* RtImm */       At(2, G(RT), K(Kind::Imm16)),
    /* RtCop0 */      At(2, G(RT), K(Kind::Cop0, RD)),
    /* Target */      Ex(1, K(Kind::Branch)),
    /* RtFs */        At(2, G(RT), F(RD)),
    /* FdFsFt */      At(3, F(SA), F(RD), F(RT)),
    /* FdFs */        At(2, F(SA), F(RD)),
    /* FdFt */        At(2, F(SA), F(RT)),
    /* FsFt */        At(2, F(RD), F(RT)),
    /* RtOffBase */   At(3, G(RT), K(Kind::Imm16), K(Kind::Base, RS)),
    /* OpOffBase */   At(3, K(Kind::Hex5, RT), K(Kind::Imm16), K(Kind::Base, RS)),
    /* FtOffBase */   At(3, F(RT), K(Kind::Imm16), K(Kind::Base, RS)),
    /* Multiply */    {3, 3, Arity::DropFirst, {G(RD), G(RS), G(RT)}},
    /* RtVf */        At(2, G(RT), V(RD)),
    /* RtVi */        At(2, G(RT), I(RD)),
    /* ViSaRdRt */    At(3, I(SA), I(RD), I(RT)),
    /* ViRtRdImm */   At(3, I(RT), I(RD), K(Kind::Hex5, SA)),
    /* Imm15 */       At(1, K(Kind::Imm15, 6)),
    /* ViRtVfElem */  At(2, I(RT), K(Kind::VfElem, RD, 21)),
    /* RVfElem */     At(2, K(Kind::LitR), K(Kind::VfElem, RD, 21)),
    /* ViRtViParen */ At(2, I(RT), K(Kind::ViParen, RD)),
    /* VfRdRt */      At(2, V(RD), V(RT)),
    /* VfSaRdRt */    At(3, V(SA), V(RD), V(RT)),
    /* QVfElem */     At(2, K(Kind::LitQ), K(Kind::VfElem, RT, 23)),
    /* DFdFsFt */     D(3, V(SA), V(RD), V(RT)),
    /* DFdFsBc */     D(3, V(SA), V(RD), K(Kind::VfBc, RT)),
    /* DFdFsI */      D(3, V(SA), V(RD), K(Kind::LitI)),
    /* DFdFsQ */      D(3, V(SA), V(RD), K(Kind::LitQ)),
    /* DAccFsFt */    D(3, K(Kind::LitAcc), V(RD), V(RT)),
    /* DAccFsBc */    D(3, K(Kind::LitAcc), V(RD), K(Kind::VfBc, RT)),
    /* DAccFsI */     D(3, K(Kind::LitAcc), V(RD), K(Kind::LitI)),
    /* DAccFsQ */     D(3, K(Kind::LitAcc), V(RD), K(Kind::LitQ)),
    /* DFtFs */       D(2, V(RT), V(RD)),
    /* DFtIs */       D(2, V(RT), I(RD)),
    /* DFtR */        D(2, V(RT), K(Kind::LitR)),
    /* DFtInc */      D(2, V(RT), K(Kind::ViInc, RD)),
    /* DFsInc */      D(2, V(RD), K(Kind::ViInc, RT)),
    /* DFtDec */      D(2, V(RT), K(Kind::ViDec, RD)),
    /* DFsDec */      D(2, V(RD), K(Kind::ViDec, RT)),
    /* FsBc */        At(2, V(RD), K(Kind::VfBc, RT)),
    /* QVfElem2 */    At(3, K(Kind::LitQ), K(Kind::VfElem, RD, 21), K(Kind::VfElem, RT, 23)),
    /* VfOffBase */   At(3, V(RT), K(Kind::Imm16), K(Kind::Base, RS)),
    /* RtGteData */   At(2, G(RT), K(Kind::GteData, RD)),
    /* RtGteCtrl */   At(2, G(RT), K(Kind::GteCtrl, RD)),
    /* GteOffBase */  At(3, K(Kind::GteData, RT), K(Kind::Imm16), K(Kind::Base, RS)),
    /* Gte */         Opt(2, 0, K(Kind::Bit, 19), K(Kind::Bit, 10)),
    /* Mvmva */       Opt(5, 0, K(Kind::Bit, 19), K(Kind::Sel2, 17), K(Kind::Sel2, 15), K(Kind::Sel2, 13),
                          K(Kind::Bit, 10)),
};
// clang-format on
} // namespace forms

constexpr const FormSpec& SpecOf(Form f) {
    return forms::kForms[std::size_t(f)];
}

// Kinds whose text is not a register name or a number: read from the piece itself.
constexpr bool IsVuText(Kind k) {
    return k == Kind::Vf || k == Kind::Vi || k == Kind::ViParen || k == Kind::VfElem || k == Kind::LitR ||
           k == Kind::LitQ || k == Kind::LitI || k == Kind::LitAcc || k == Kind::VfBc || k == Kind::ViInc ||
           k == Kind::ViDec || k == Kind::GteData || k == Kind::GteCtrl;
}

// Whether a form has an operand of kind k.
constexpr bool HasKind(const FormSpec& f, bool (*test)(Kind)) {
    for (int i = 0; i < f.count; ++i)
        if (test(f.op[i].kind)) return true;
    return false;
}
