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
    Name names[8][32]; // by RegFile, for the files that have names
    Name dec[32];
    std::vector<Head> heads;

    Texts() {
        for (int s = 0; s < 4; ++s)
            for (int r = 0; r < 32; ++r)
                gpr[s][r] = MakeName(RegisterNames(RegFile::Gpr, uint32_t(s))[r]);
        for (int f = 0; f < 8; ++f)
            if (const char* const* n = RegisterNames(RegFile(f)))
                for (int r = 0; r < 32; ++r)
                    names[f][r] = MakeName(n[r]);
        for (int r = 0; r < 32; ++r) {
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
    VORPANE_INLINE void Text(const char* s, size_t n) {
        std::memcpy(p, s, n);
        p += n;
    }
    VORPANE_INLINE void Hex2(uint32_t v) {
        std::memcpy(p, kHexPairs.t + 2 * (v & 0xFF), 2);
        p += 2;
    }
    template <int D> VORPANE_INLINE void Hex(uint32_t v) {
        if constexpr (D % 2) Ch(kHexDigits[(v >> 4 * (D - 1)) & 15]);
        if constexpr (D >= 8) Hex2(v >> 24), Hex2(v >> 16);
        else if constexpr (D >= 6) Hex2(v >> 16);
        if constexpr (D >= 4) Hex2(v >> 8);
        if constexpr (D >= 2) Hex2(v);
    }
#undef VORPANE_INLINE
};

// The address a target operand names, with the mask's bits set.
template <Operand op> [[gnu::always_inline]] inline uint32_t TargetOf(uint32_t w, uint32_t address, uint32_t m) {
    constexpr KindSpec k = KindOf(op.kind);
    if constexpr (k.shape == Shape::Branch)
        return btarget(address & ~m, w) | m;
    else
        return ((w >> op.shift & FieldMax(k)) << 2) | m;
}

// One operand as its kind's row says: prefix, value, element letter, suffix.
template <Operand op>
[[gnu::always_inline]] inline void Put(Out& o, uint32_t w, uint32_t address, uint32_t m) {
    constexpr KindSpec k = KindOf(op.kind);
    constexpr size_t before = TextLength(k.prefix), after = TextLength(k.suffix);
    constexpr uint32_t max = FieldMax(k);
    if constexpr (before > 0) o.Text(k.prefix, before);
    if constexpr (k.shape == Shape::Register) {
        const uint32_t v = w >> op.shift & max;
        if constexpr (k.file == RegFile::Gpr)
            o.Put(o.gpr[v]);
        else if constexpr (k.file == RegFile::Cop0 || k.file == RegFile::GteData || k.file == RegFile::GteCtrl)
            o.Put(o.t.names[size_t(k.file)][v]);
        else
            o.Put(o.t.dec[v]);
    } else if constexpr (k.shape == Shape::Number) {
        o.Hex<k.digits>(w >> op.shift & max);
    } else if constexpr (IsTarget(op.kind)) {
        o.Hex<k.digits>(TargetOf<op>(w, address, m));
    }
    if constexpr (k.elem == Elem::AtShift2)
        o.Ch(MIPSVUXYZW(w, op.shift2));
    else if constexpr (k.elem == Elem::RowBits)
        o.Ch(MIPSVUXYZW(w, 0));
    if constexpr (after > 0) o.Text(k.suffix, after);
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
[[gnu::noinline, gnu::cold]] char* NameTarget(char* end, uint32_t to, const DisOptions& opt) {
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
            constexpr Operand last = f.op[f.count - 1];
            if constexpr (IsTarget(last.kind))
                if (opt.TargetName) return NameTarget(o.p, TargetOf<last>(w, address, m), opt);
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
