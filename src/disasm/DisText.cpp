// Line text of a decoded row, formatted straight into the caller's buffer (no printf per word).
#include "disasm/DisText.h"
#include "isa/RegNames.h"
#include "isa/Rows.h"
#include "text/TextKit.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

struct Name {
    char s[16];
    uint8_t len;
};

struct Head {
    char s[16]; // the mnemonic, then blanks
    uint8_t len;
    uint8_t operands;
    Form form;
};

Name MakeName(const char* text) {
    Name n{};
    std::memset(n.s, ' ', sizeof n.s);
    size_t len = std::strlen(text);
    if (len > sizeof n.s) len = sizeof n.s;
    std::memcpy(n.s, text, len);
    n.len = uint8_t(len);
    return n;
}

struct Texts {
    Name gpr[4][32];
    Name cop0[32];
    Name dec[32];
    Name gteData[32], gteCtrl[32];
    std::vector<Head> heads;

    Texts() {
        for (int s = 0; s < 4; ++s)
            for (int r = 0; r < 32; ++r)
                gpr[s][r] = MakeName(MIPSGPRnames[32 * s + r]);
        for (int r = 0; r < 32; ++r) {
            cop0[r] = MakeName(MIPSCOP0names[r]);
            gteData[r] = MakeName(GTEDataNames[r]);
            gteCtrl[r] = MakeName(GTECtrlNames[r]);
            char d[3] = {char(r < 10 ? '0' + r : '0' + r / 10), char('0' + r % 10), 0};
            if (r < 10) d[1] = 0;
            dec[r] = MakeName(d);
        }
        for (const InsnRow& r : InsnRows()) {
            Name n = MakeName(r.mnemonic);
            Head h{};
            std::memcpy(h.s, n.s, sizeof h.s);
            h.len = n.len;
            const FormSpec& f = SpecOf(r.form);
            h.operands = f.count;
            h.form = r.form;
            heads.push_back(h);
        }
    }
};

// Built at start-up rather than on first use, so that a line tests no guard; what it reads (the
// rows and the register names) are constants, so the order of start-up does not matter.
const Texts kTexts;

// Small writers that advance p. Fixed-size copies may write blanks past the end of the line, which
// the next write or the final NUL covers (the buffer has room for them).
struct Out {
    char* p;
    const Texts& t;
    const Name* gpr;

    // Inlined by force: with many forms in one function the compiler would call them instead, and a
    // call costs more than the write.
#define VORPANE_INLINE [[gnu::always_inline]] inline
    VORPANE_INLINE void Put(const Name& n) {
        std::memcpy(p, n.s, sizeof n.s);
        p += n.len;
    }
    VORPANE_INLINE void Ch(char c) {
        *p++ = c;
    }
    VORPANE_INLINE void Gpr(uint32_t w, int shift) {
        Put(gpr[(w >> shift) & 31]);
    }
    VORPANE_INLINE void Num(uint32_t w, int shift) {
        Put(t.dec[(w >> shift) & 31]);
    }
    VORPANE_INLINE void Reg(char a, uint32_t w, int shift) {
        Ch(a), Num(w, shift);
    }
    VORPANE_INLINE void Reg2(const char* ab, uint32_t w, int shift) {
        Ch(ab[0]), Ch(ab[1]), Num(w, shift);
    }
    VORPANE_INLINE void Hex2(uint32_t v) {
        std::memcpy(p, kHexPairs.t + 2 * (v & 0xFF), 2);
        p += 2;
    }
    VORPANE_INLINE void Hex3(uint32_t v) {
        Ch(kHexDigits[(v >> 8) & 15]), Hex2(v);
    }
    VORPANE_INLINE void Hex4(uint32_t v) {
        Hex2(v >> 8), Hex2(v);
    }
    VORPANE_INLINE void Hex5(uint32_t v) {
        Ch(kHexDigits[(v >> 16) & 15]), Hex4(v);
    }
    VORPANE_INLINE void Hex8(uint32_t v) {
        Hex4(v >> 16), Hex4(v);
    }
#undef VORPANE_INLINE
};

template <Operand op>
[[gnu::always_inline]] inline void Put(Out& o, uint32_t w, uint32_t address, uint32_t m) {
    if constexpr (op.kind == Kind::Gpr)
        o.Gpr(w, op.shift);
    else if constexpr (op.kind == Kind::Fpr)
        o.Reg('F', w, op.shift);
    else if constexpr (op.kind == Kind::Cop0)
        o.Put(o.t.cop0[w >> op.shift & 31]);
    else if constexpr (op.kind == Kind::Hex5 || op.kind == Kind::Stype)
        o.Hex2(w >> op.shift & 31);
    else if constexpr (op.kind == Kind::Imm16)
        o.Hex4(w);
    else if constexpr (op.kind == Kind::Base)
        o.Ch('('), o.Gpr(w, op.shift), o.Ch(')');
    else if constexpr (op.kind == Kind::Branch)
        o.Hex8(btarget(address & ~m, w) | m);
    else if constexpr (op.kind == Kind::Jump)
        o.Hex8(((w & 0x3FFFFFF) << 2) | m);
    else if constexpr (op.kind == Kind::Code20)
        o.Hex5(w >> 6 & 0xFFFFF);
    else if constexpr (op.kind == Kind::Code10)
        o.Hex3(w >> 6 & 0x3FF);
    else if constexpr (op.kind == Kind::Imm15)
        o.Hex4(w >> 6 & 0xFFFF);
    else if constexpr (op.kind == Kind::Vf)
        o.Reg2("VF", w, op.shift);
    else if constexpr (op.kind == Kind::Vi)
        o.Reg2("VI", w, op.shift);
    else if constexpr (op.kind == Kind::ViParen)
        o.Ch('('), o.Reg2("VI", w, op.shift), o.Ch(')');
    else if constexpr (op.kind == Kind::VfElem)
        o.Reg2("VF", w, op.shift), o.Ch(MIPSVUXYZW(w, op.shift2));
    else if constexpr (op.kind == Kind::LitR)
        o.Ch('R');
    else if constexpr (op.kind == Kind::LitQ)
        o.Ch('Q');
    else if constexpr (op.kind == Kind::LitI)
        o.Ch('I');
    else if constexpr (op.kind == Kind::LitAcc)
        o.Ch('A'), o.Ch('C'), o.Ch('C');
    else if constexpr (op.kind == Kind::VfBc)
        o.Reg2("VF", w, op.shift), o.Ch(MIPSVUXYZW(w, 0));
    else if constexpr (op.kind == Kind::ViInc)
        o.Ch('('), o.Reg2("VI", w, op.shift), o.Ch('+'), o.Ch('+'), o.Ch(')');
    else if constexpr (op.kind == Kind::ViDec)
        o.Ch('('), o.Ch('-'), o.Ch('-'), o.Reg2("VI", w, op.shift), o.Ch(')');
    else if constexpr (op.kind == Kind::GteData)
        o.Put(o.t.gteData[w >> op.shift & 31]);
    else if constexpr (op.kind == Kind::GteCtrl)
        o.Put(o.t.gteCtrl[w >> op.shift & 31]);
    else if constexpr (op.kind == Kind::Bit)
        o.Ch(char('0' + (w >> op.shift & 1)));
    else if constexpr (op.kind == Kind::Sel2)
        o.Ch(char('0' + (w >> op.shift & 3)));
}

// "." and the letters of the dest field after the mnemonic of `len` characters, then blanks to
// cover the padding; the new length.
[[gnu::noinline, gnu::cold]] uint32_t PutDest(char* text, uint32_t len, uint32_t w) {
    const uint32_t d = w >> 21 & 15;
    char* p = text + len;
    *p++ = '.';
    for (int b = 3; b >= 0; --b)
        if (d >> b & 1) *p++ = "wzyx"[b];
    const uint32_t n = uint32_t(p - text);
    std::memset(p, ' ', 11);
    return n;
}

// The target's eight digits end the line; a named target puts its name there instead.
[[gnu::noinline, gnu::cold]] char* NameTarget(char* end, uint8_t target, uint32_t w, uint32_t address,
                                              const DisOptions& opt) {
    const uint32_t m = opt.AddressMask;
    const uint32_t to = target == 1 ? btarget(address & ~m, w) | m : ((w & 0x3FFFFFF) << 2) | m;
    size_t n = 0;
    const char* name = opt.TargetName(opt.TargetNameContext, to, n);
    if (!name || n == 0) return end;
    if (n > size_t(kMaxTargetName)) n = kMaxTargetName;
    std::memcpy(end - 8, name, n);
    return end - 8 + n;
}

template <std::size_t F>
[[gnu::always_inline]] inline char* WriteOperands(char* p, char* text, uint32_t len, const Texts& t,
                                                  const Name* gpr, uint32_t w, uint32_t address, uint32_t m,
                                                  const DisOptions& opt) {
    if constexpr (F >= std::size_t(Form::Count)) {
        return p;
    } else {
        constexpr FormSpec f = forms::kForms[F];
        // The dest letters lengthen the mnemonic, and so move the operands.
        if constexpr (f.dest) {
            len = PutDest(text, len, w);
            p = text + ((opt.AlignOps & 8) && len < 10 ? 10 : len + 1);
        }
        Out o{p, t, gpr};
        [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
            ((I ? o.Ch(',') : void(), Put<f.op[I]>(o, w, address, m)), ...);
        }
        (std::make_index_sequence<f.count>{});
        // Only the forms that end in a target test for the lookup, so the others pay nothing for it.
        if constexpr (f.count > 0) {
            constexpr Kind last = f.op[f.count - 1].kind;
            if constexpr (last == Kind::Branch || last == Kind::Jump)
                if (opt.TargetName) return NameTarget(o.p, last == Kind::Branch ? 1 : 2, w, address, opt);
        }
        return o.p;
    }
}

} // namespace

int PrintRow(int row, uint32_t address, uint32_t w, char* text, const DisOptions& opt) {
    const Texts& t = kTexts;
    const Head& h = t.heads[size_t(row)];
    std::memcpy(text, h.s, sizeof h.s);
    if (h.operands == 0) {
        text[h.len] = 0;
        return h.len;
    }
    // A mnemonic of 10 or more characters keeps one blank before the operands.
    char* p = text + ((opt.AlignOps & 8) ? (h.len < 10 ? 10 : h.len + 1) : h.len + 1);
    const Name* gpr = t.gpr[RegStyleIndex(opt.RegNameStyle)];
    const uint32_t m = opt.AddressMask;
    // One switch over the forms with each form's writer inlined, as a hand-written switch would be:
    // a call per form through a table costs more than the writing itself.
    static_assert(std::size_t(Form::Count) <= 72, "add cases below");
    // clang-format off
#define VORPANE_FORM(n) case n: p = WriteOperands<n>(p, text, h.len, t, gpr, w, address, m, opt); break;
#define VORPANE_FORMS8(n) VORPANE_FORM(n) VORPANE_FORM(n + 1) VORPANE_FORM(n + 2) VORPANE_FORM(n + 3) \
    VORPANE_FORM(n + 4) VORPANE_FORM(n + 5) VORPANE_FORM(n + 6) VORPANE_FORM(n + 7)
    // clang-format on
    switch (std::size_t(h.form)) {
        VORPANE_FORMS8(0)
        VORPANE_FORMS8(8)
        VORPANE_FORMS8(16)
        VORPANE_FORMS8(24)
        VORPANE_FORMS8(32)
        VORPANE_FORMS8(40)
        VORPANE_FORMS8(48)
        VORPANE_FORMS8(56)
        VORPANE_FORMS8(64)
    default:
        break;
    }
#undef VORPANE_FORMS8
#undef VORPANE_FORM
    *p = 0;
    return int(p - text);
}
