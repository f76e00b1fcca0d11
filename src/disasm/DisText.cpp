// Line text of a decoded row, formatted straight into the caller's buffer (no printf per word).
#include "disasm/Decode.h"
#include "disasm/MIPSlib.h"
#include "isa/Rows.h"

#include <cstring>
#include <vector>

namespace {

struct Name {
    char s[16];
    uint8_t len;
};

struct Head {
    char s[16]; // the mnemonic, then blanks
    uint8_t len;
    const FormSpec* form;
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
    char hex2[256][2];
    std::vector<Head> heads;

    Texts() {
        for (int s = 0; s < 4; ++s)
            for (int r = 0; r < 32; ++r)
                gpr[s][r] = MakeName(MIPSGPRnames[32 * s + r]);
        for (int r = 0; r < 32; ++r) {
            cop0[r] = MakeName(MIPSCOP0names[r]);
            char d[3] = {char(r < 10 ? '0' + r : '0' + r / 10), char('0' + r % 10), 0};
            if (r < 10) d[1] = 0;
            dec[r] = MakeName(d);
        }
        const char* digits = "0123456789ABCDEF";
        for (int v = 0; v < 256; ++v)
            hex2[v][0] = digits[v >> 4], hex2[v][1] = digits[v & 15];
        for (const InsnRow& r : InsnRows()) {
            Name n = MakeName(r.mnemonic);
            Head h{};
            std::memcpy(h.s, n.s, sizeof h.s);
            h.len = n.len;
            h.form = &SpecOf(r.form);
            heads.push_back(h);
        }
    }
};

const Texts& T() {
    static const Texts t;
    return t;
}

// Small writers that advance p. Fixed-size copies may write blanks past the end of the line, which
// the next write or the final NUL covers (the buffer has room for them).
struct Out {
    char* p;
    const Texts& t;
    const Name* gpr;

    void Put(const Name& n) {
        std::memcpy(p, n.s, sizeof n.s);
        p += n.len;
    }
    void Ch(char c) { *p++ = c; }
    void Gpr(uint32_t w, int shift) { Put(gpr[(w >> shift) & 31]); }
    void Num(uint32_t w, int shift) { Put(t.dec[(w >> shift) & 31]); }
    void Reg(char a, uint32_t w, int shift) { Ch(a), Num(w, shift); }
    void Reg2(const char* ab, uint32_t w, int shift) { Ch(ab[0]), Ch(ab[1]), Num(w, shift); }
    void Hex2(uint32_t v) {
        std::memcpy(p, t.hex2[v & 0xFF], 2);
        p += 2;
    }
    void Hex3(uint32_t v) { Ch("0123456789ABCDEF"[(v >> 8) & 15]), Hex2(v); }
    void Hex4(uint32_t v) { Hex2(v >> 8), Hex2(v); }
    void Hex5(uint32_t v) { Ch("0123456789ABCDEF"[(v >> 16) & 15]), Hex4(v); }
    void Hex8(uint32_t v) { Hex4(v >> 16), Hex4(v); }
};

} // namespace

int PrintRow(int row, uint32_t address, uint32_t w, char* text, const DisOptions& opt) {
    const Texts& t = T();
    const Head& h = t.heads[size_t(row)];
    std::memcpy(text, h.s, sizeof h.s);
    const FormSpec& f = *h.form;
    if (f.count == 0) {
        text[h.len] = 0;
        return h.len;
    }
    Out o{text + ((opt.AlignOps & 8) ? (h.len < 10 ? 10 : h.len) : h.len + 1), t,
          t.gpr[RegStyleIndex(opt.RegNameStyle)]};
    const uint32_t m = opt.AddressMask;
    for (int i = 0; i < f.count; ++i) {
        const Operand& op = f.op[i];
        if (i) o.Ch(',');
        switch (op.kind) {
        case Kind::Gpr:
            o.Gpr(w, op.shift);
            break;
        case Kind::Fpr:
            o.Reg('F', w, op.shift);
            break;
        case Kind::Cop0:
            o.Put(t.cop0[w >> op.shift & 31]);
            break;
        case Kind::Hex5:
            o.Hex2(w >> op.shift & 31);
            break;
        case Kind::Stype:
            o.Hex2(w >> op.shift & 31);
            break;
        case Kind::Imm16:
            o.Hex4(w);
            break;
        case Kind::Base:
            o.Ch('('), o.Gpr(w, op.shift), o.Ch(')');
            break;
        case Kind::Branch:
            o.Hex8(btarget(address & ~m, w) | m);
            break;
        case Kind::Jump:
            o.Hex8(((w & 0x3FFFFFF) << 2) | m);
            break;
        case Kind::Code20:
            o.Hex5(w >> 6 & 0xFFFFF);
            break;
        case Kind::Code10:
            o.Hex3(w >> 6 & 0x3FF);
            break;
        case Kind::Imm15:
            o.Hex4(w >> 6 & 0xFFFF);
            break;
        case Kind::Vf:
            o.Reg2("VF", w, op.shift);
            break;
        case Kind::Vi:
            o.Reg2("VI", w, op.shift);
            break;
        case Kind::ViParen:
            o.Ch('('), o.Reg2("VI", w, op.shift), o.Ch(')');
            break;
        case Kind::VfElem:
            o.Reg2("VF", w, op.shift), o.Ch(MIPSVUXYZW(w, op.shift2));
            break;
        case Kind::LitR:
            o.Ch('R');
            break;
        case Kind::LitQ:
            o.Ch('Q');
            break;
        }
    }
    *o.p = 0;
    return int(o.p - text);
}
