// Line text of a decoded row, formatted straight into the caller's buffer (no printf per word).
#include "disasm/Decode.h"
#include "disasm/Dislib.h"
#include "disasm/InsnTable.h"
#include "disasm/MIPSlib.h"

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
    uint8_t print;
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
            h.print = r.print;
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
    void Base(uint32_t w) { Ch(','), Ch('('), Gpr(w, 21), Ch(')'); }
};

enum : int { RS = 21, RT = 16, RD = 11, SA = 6 };

} // namespace

int PrintRow(int row, uint32_t address, uint32_t w, char* text) {
    const Texts& t = T();
    const Head& h = t.heads[size_t(row)];
    std::memcpy(text, h.s, sizeof h.s);
    if (h.print == PT_None) {
        text[h.len] = 0;
        return h.len;
    }
    Out o{text + ((*pAlignOps & 8) ? (h.len < 10 ? 10 : h.len) : h.len + 1), t, t.gpr[RegStyleIndex()]};
    // clang-format off
    switch (h.print) {
    case PT_RdRsRt: o.Gpr(w, RD), o.Ch(','), o.Gpr(w, RS), o.Ch(','), o.Gpr(w, RT); break;
    case PT_RdRtRs: o.Gpr(w, RD), o.Ch(','), o.Gpr(w, RT), o.Ch(','), o.Gpr(w, RS); break;
    case PT_RdRtSa: o.Gpr(w, RD), o.Ch(','), o.Gpr(w, RT), o.Ch(','), o.Hex2(w >> SA & 31); break;
    case PT_Rs: o.Gpr(w, RS); break;
    case PT_Rd: o.Gpr(w, RD); break;
    case PT_RdRs: o.Gpr(w, RD), o.Ch(','), o.Gpr(w, RS); break;
    case PT_RsRt: o.Gpr(w, RS), o.Ch(','), o.Gpr(w, RT); break;
    case PT_RdRt: o.Gpr(w, RD), o.Ch(','), o.Gpr(w, RT); break;
    case PT_Code20: o.Hex5(w >> 6 & 0xFFFFF); break;
    case PT_Sa: o.Hex2(w >> SA & 31); break;
    case PT_Trap: o.Gpr(w, RS), o.Ch(','), o.Gpr(w, RT), o.Ch(','), o.Hex3(w >> 6 & 0x3FF); break;
    case PT_RsTarget: o.Gpr(w, RS), o.Ch(','), o.Hex8(btarget(address, w)); break;
    case PT_RsImm: o.Gpr(w, RS), o.Ch(','), o.Hex4(w); break;
    case PT_Jump: o.Hex8((w & 0x3FFFFFF) << 2); break;
    case PT_RsRtTarget:
        o.Gpr(w, RS), o.Ch(','), o.Gpr(w, RT), o.Ch(','), o.Hex8(btarget(address, w));
        break;
    case PT_RtRsImm: o.Gpr(w, RT), o.Ch(','), o.Gpr(w, RS), o.Ch(','), o.Hex4(w); break;
    case PT_RtImm: o.Gpr(w, RT), o.Ch(','), o.Hex4(w); break;
    case PT_RtCop0: o.Gpr(w, RT), o.Ch(','), o.Put(t.cop0[w >> RD & 31]); break;
    case PT_Target: o.Hex8(btarget(address, w)); break;
    case PT_RtFs: o.Gpr(w, RT), o.Ch(','), o.Reg('F', w, RD); break;
    case PT_FdFsFt: o.Reg('F', w, SA), o.Ch(','), o.Reg('F', w, RD), o.Ch(','), o.Reg('F', w, RT); break;
    case PT_FdFs: o.Reg('F', w, SA), o.Ch(','), o.Reg('F', w, RD); break;
    case PT_FdFt: o.Reg('F', w, SA), o.Ch(','), o.Reg('F', w, RT); break;
    case PT_FsFt: o.Reg('F', w, RD), o.Ch(','), o.Reg('F', w, RT); break;
    case PT_RtOffBase: o.Gpr(w, RT), o.Ch(','), o.Hex4(w), o.Base(w); break;
    case PT_OpOffBase: o.Hex2(w >> RT & 31), o.Ch(','), o.Hex4(w), o.Base(w); break;
    case PT_FtOffBase: o.Reg('F', w, RT), o.Ch(','), o.Hex4(w), o.Base(w); break;
    case PT_RtVFrd: o.Gpr(w, RT), o.Ch(','), o.Reg2("VF", w, RD); break;
    case PT_RtVIrd: o.Gpr(w, RT), o.Ch(','), o.Reg2("VI", w, RD); break;
    case PT_VIsaRdRt:
        o.Reg2("VI", w, SA), o.Ch(','), o.Reg2("VI", w, RD), o.Ch(','), o.Reg2("VI", w, RT);
        break;
    case PT_VIrtRdImm:
        o.Reg2("VI", w, RT), o.Ch(','), o.Reg2("VI", w, RD), o.Ch(','), o.Hex2(w >> SA & 31);
        break;
    case PT_Imm15: o.Hex4(w >> 6 & 0xFFFF); break;
    case PT_VIrtVFrdE:
        o.Reg2("VI", w, RT), o.Ch(','), o.Reg2("VF", w, RD), o.Ch(MIPSVUXYZW(w, 21));
        break;
    case PT_RVFrdE: o.Ch('R'), o.Ch(','), o.Reg2("VF", w, RD), o.Ch(MIPSVUXYZW(w, 21)); break;
    case PT_VIrtVIrdP: o.Reg2("VI", w, RT), o.Ch(','), o.Ch('('), o.Reg2("VI", w, RD), o.Ch(')'); break;
    case PT_VFrdVFrt: o.Reg2("VF", w, RD), o.Ch(','), o.Reg2("VF", w, RT); break;
    case PT_VFsaRdRt:
        o.Reg2("VF", w, SA), o.Ch(','), o.Reg2("VF", w, RD), o.Ch(','), o.Reg2("VF", w, RT);
        break;
    case PT_QVFrtE: o.Ch('Q'), o.Ch(','), o.Reg2("VF", w, RT), o.Ch(MIPSVUXYZW(w, 23)); break;
    default: break;
    }
    // clang-format on
    *o.p = 0;
    return int(o.p - text);
}
