// Operand forms: what follows a mnemonic, operand by operand, read by both the printer and the packer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "isa/Operands.h"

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
    return OperandOf(Kind::Gpr, s);
}
constexpr Operand F(uint8_t s) {
    return OperandOf(Kind::Fpr, s);
}
constexpr Operand V(uint8_t s) {
    return OperandOf(Kind::Vf, s);
}
constexpr Operand I(uint8_t s) {
    return OperandOf(Kind::Vi, s);
}
constexpr Operand K(Kind k, uint8_t s = 0, uint8_t s2 = 0) {
    return OperandOf(k, s, s2);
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
    /* Code20 */      Opt(1, 0, K(Kind::Code20)),
    /* Sync */        Opt(1, 0, K(Kind::Stype)),
    /* Trap */        Opt(3, 2, G(RS), G(RT), K(Kind::Code10)),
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
    /* Imm15 */       At(1, K(Kind::Imm15)),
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
    return KindOf(k).read != Read::Number;
}

// Whether a form has an operand of kind k.
constexpr bool HasKind(const FormSpec& f, bool (*test)(Kind)) {
    for (int i = 0; i < f.count; ++i)
        if (test(f.op[i].kind)) return true;
    return false;
}
