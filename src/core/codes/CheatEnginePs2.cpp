// PCSX2's pnach engine: typed lines are written as they stand, `extended` lines go through one
// engine with a skip count and the multi-line codes' state.
#include "core/codes/CheatEngine.h"
#include "core/codes/CheatEngines.h"

#include "text/TextKit.h"

#include <algorithm>

namespace {

using std::string;
using std::string_view;

enum Kind : uint8_t { kByte, kShort, kWord, kDouble, kBeShort, kBeWord, kBeDouble, kBytes, kExtended };

string Lower(string_view s) {
    string t(s);
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return t;
}

// Where an EE address lands in the RAM: the RAM and its uncached mirrors, through kseg0/kseg1.
bool EeOffset(uint32_t addr, uint32_t& off) {
    const uint32_t top = addr >> 28;
    if (top >= 8 && top <= 0xB)
        off = addr & 0x1FFFFFFF;
    else if (top == 2 || top == 3)
        off = addr & 0x0FFFFFFF;
    else if (top <= 1)
        off = addr;
    else
        return false;
    return true;
}

class Ps2Engine final : public CheatEngine {
  public:
    explicit Ps2Engine(bool raw) : CheatEngine(CheatConsole::Ps2), raw_(raw) {}

  private:
    void Compile(const Cheat& cheat, Compiled& out) override {
        for (size_t i = 0; i < cheat.codes.size(); ++i) {
            string_view s = TrimBlanks(cheat.codes[i]);
            if (s.empty() || s.substr(0, 2) == "//" || s[0] == '#' || s[0] == ';') continue;
            Code c;
            c.line = uint16_t(std::min<size_t>(i, UINT16_MAX));
            if (raw_ ? !Raw(s, c) : !Pnach(s, c)) c.skip = true;
            if (!c.skip && c.kind == kExtended) Check(c);
            if (c.skip && !why_.empty()) Note(currentIndex_, i, why_);
            why_.clear();
            if (!c.skip) out.codes.push_back(std::move(c));
        }
    }

    bool Raw(string_view s, Code& c) {
        if (!TwoNumbers(s, c.a, c.v)) return Refuse("not a code (two 8-digit hexadecimal numbers)");
        c.kind = kExtended;
        c.place = 1;
        return true;
    }

    bool Pnach(string_view s, Code& c) {
        size_t eq = s.find('=');
        if (eq == string_view::npos || Lower(TrimBlanks(s.substr(0, eq))) != "patch")
            return Refuse("not a patch= line");
        string_view rest = s.substr(eq + 1);
        string f[5];
        for (int i = 0; i < 5; ++i) {
            size_t comma = i < 4 ? rest.find(',') : string_view::npos;
            if (i < 4 && comma == string_view::npos) return Refuse("a patch line has five fields: place,cpu,address,type,value");
            f[i] = string(TrimBlanks(rest.substr(0, comma)));
            rest.remove_prefix(comma == string_view::npos ? rest.size() : comma + 1);
        }
        if (f[0] != "0" && f[0] != "1" && f[0] != "2") return Refuse("place '" + f[0] + "' is none of 0, 1, 2");
        c.place = uint8_t(f[0][0] - '0');
        if (Lower(f[1]) == "iop") return Refuse("an IOP patch: the IOP's memory is not in the EE RAM; not run");
        if (Lower(f[1]) != "ee") return Refuse("cpu '" + f[1] + "' is neither EE nor IOP");
        if (ParseHexToken(f[2], c.a) != HexResult::Ok) return Refuse("address '" + f[2] + "' is not hexadecimal");
        const string type = Lower(f[3]);
        static const struct {
            const char* name;
            Kind kind;
        } kinds[] = {{"byte", kByte},       {"short", kShort},     {"word", kWord},
                     {"double", kDouble},   {"beshort", kBeShort}, {"beword", kBeWord},
                     {"bedouble", kBeDouble}, {"bytes", kBytes},   {"extended", kExtended}};
        bool known = false;
        for (const auto& k : kinds)
            if (type == k.name) c.kind = k.kind, known = true;
        if (!known) return Refuse("type '" + f[3] + "' is none PCSX2 knows");
        if (c.kind == kBytes) {
            string hex;
            for (char ch : f[4])
                if (!IsSpaceOrTab(ch)) hex += ch;
            if (hex.empty() || hex.size() % 2 || !std::all_of(hex.begin(), hex.end(), [](char h) { return HexDigitValue(h) >= 0; }))
                return Refuse("a bytes patch takes pairs of hexadecimal digits");
            for (size_t i = 0; i < hex.size(); i += 2)
                c.bytes += char(HexDigitValue(hex[i]) * 16 + HexDigitValue(hex[i + 1]));
            return true;
        }
        string_view v = f[4];
        if (v.substr(0, 2) == "0x" || v.substr(0, 2) == "0X") v.remove_prefix(2);
        if (v.empty() || v.size() > 16 || !std::all_of(v.begin(), v.end(), [](char h) { return HexDigitValue(h) >= 0; }))
            return Refuse("value '" + f[4] + "' is not hexadecimal");
        for (char h : v)
            c.wide = c.wide << 4 | uint64_t(HexDigitValue(h));
        c.v = uint32_t(c.wide);
        return true;
    }

    // Extended types PCSX2 does not have are noted once, where they stand.
    void Check(Code& c) {
        const uint32_t t = c.a >> 28;
        if (t <= 7 || t == 0xD || t == 0xE) return;
        if (t == 0xC && raw_) return;
        c.skip = true;
        if (t == 0xC)
            why_ = "code type C is no PCSX2 type (PS2rd's test of the rest of the cheat); PCSX2 skips it";
        else if (t == 9 || t == 0xF)
            why_ = "code type " + Hex8(t).substr(7) + " is a cheat device's hook (master code); an emulator needs none, skipped";
        else
            why_ = "code type " + Hex8(t).substr(7) + " is no PCSX2 type; skipped";
    }

    bool Refuse(string why) {
        why_ = std::move(why);
        return false;
    }

    void Write(Code& c, uint32_t addr, uint32_t value, int size) {
        uint32_t off;
        if (!EeOffset(addr, off) || !InRam(off, uint32_t(size))) return Outside(c, addr);
        Wr(off, value, size);
    }
    uint32_t Read(Code& c, uint32_t addr, int size) {
        uint32_t off;
        if (!EeOffset(addr, off) || !InRam(off, uint32_t(size))) {
            Outside(c, addr);
            return 0;
        }
        return Rd(off, size);
    }

    void Typed(Code& c) {
        switch (c.kind) {
        case kByte: return Write(c, c.a, c.v & 0xFF, 1);
        case kShort: return Write(c, c.a, c.v & 0xFFFF, 2);
        case kWord: return Write(c, c.a, c.v, 4);
        case kDouble:
            Write(c, c.a, uint32_t(c.wide), 4);
            return Write(c, c.a + 4, uint32_t(c.wide >> 32), 4);
        case kBeShort: return Write(c, c.a, ((c.v & 0xFF) << 8) | ((c.v >> 8) & 0xFF), 2);
        case kBeWord: return Write(c, c.a, __builtin_bswap32(c.v), 4);
        case kBeDouble: {
            const uint64_t b = __builtin_bswap64(c.wide);
            Write(c, c.a, uint32_t(b), 4);
            return Write(c, c.a + 4, uint32_t(b >> 32), 4);
        }
        case kBytes:
            for (size_t i = 0; i < c.bytes.size(); ++i)
                Write(c, c.a + uint32_t(i), uint8_t(c.bytes[i]), 1);
            return;
        default: return;
        }
    }

    // The multi-line codes waiting for their next line.
    enum Pending : uint8_t { kNone, kInc32, kDec32, kRepeat, kCopy, kPointerFirst, kPointerMore };
    struct State {
        Pending p = kNone;
        uint32_t addr = 0, count = 0, step = 0, value = 0, left = 0;
        int size = 0;
        Code* first = nullptr;
    };

    void Step(Code& c, State& st) {
        const uint32_t a = c.a, v = c.v;
        switch (st.p) {
        case kInc32:
        case kDec32: {
            const uint32_t m = Read(*st.first, st.addr, 4);
            Write(*st.first, st.addr, st.p == kInc32 ? m + a : m - a, 4);
            st.p = kNone;
            return;
        }
        case kRepeat:
            // n writes of v + i*k at a + 4*s*k; addresses past the RAM are not written.
            for (uint32_t k = 0; k < st.count; ++k) {
                const uint64_t at = uint64_t(st.addr) + 4ull * st.step * k;
                if (at + 4 > (uint64_t(1) << 28)) break;
                uint32_t off;
                if (!EeOffset(uint32_t(at), off) || !InRam(off, 4)) {
                    Outside(*st.first, uint32_t(at));
                    break;
                }
                Wr(off, a + v * k, 4);
            }
            st.p = kNone;
            return;
        case kCopy: {
            const uint32_t src = st.addr, dst = a & 0x0FFFFFFF, n = st.count;
            uint32_t so, dof;
            if (!EeOffset(src, so) || !EeOffset(dst, dof) || !InRam(so, n) || !InRam(dof, n)) {
                Outside(*st.first, !EeOffset(src, so) || !InRam(so, n) ? src : dst);
            } else if (n) {
                std::vector<uint8_t> buf(n);
                mem_->Read(so, buf.data(), n);
                for (uint32_t i = 0; i < n; i += 4) {
                    const uint32_t k = std::min<uint32_t>(4, n - i);
                    mem_->Write(dof + i, buf.data() + i, k);
                    current_->held.push_back((dof + i) & ~3u);
                }
            }
            st.p = kNone;
            return;
        }
        case kPointerFirst: {
            // 000Xnnnn iiiiiiii: the size, the pointers, the first offset.
            const uint32_t size = (a >> 16) & 0xF;
            st.size = size == 0 ? 1 : size == 1 ? 2 : 4;
            st.left = (a & 0xFFFF) == 0 ? 1 : (a & 0xFFFF);
            uint32_t ptr = Read(*st.first, st.addr, 4);
            st.count = ptr;
            st.addr = ptr + v;
            --st.left;
            if (st.left == 0) return FinishPointer(st);
            st.p = kPointerMore;
            return;
        }
        case kPointerMore: {
            for (uint32_t off : {a, v}) {
                if (st.left == 0) break;
                uint32_t ptr = Read(*st.first, st.addr, 4);
                st.count = ptr;
                st.addr = ptr + off;
                --st.left;
            }
            if (st.left == 0) FinishPointer(st);
            return;
        }
        case kNone: break;
        }
        switch (a >> 28) {
        case 0x0: return Write(c, a & 0x0FFFFFFF, v & 0xFF, 1);
        case 0x1: return Write(c, a & 0x0FFFFFFF, v & 0xFFFF, 2);
        case 0x2: return Write(c, a & 0x0FFFFFFF, v, 4);
        case 0x3: {
            const uint32_t kind = (a >> 20) & 0xF, target = v & 0x0FFFFFFF;
            if (kind <= 1) {
                const uint32_t m = Read(c, target, 1);
                return Write(c, target, (kind == 0 ? m + (a & 0xFF) : m - (a & 0xFF)) & 0xFF, 1);
            }
            if (kind <= 3) {
                const uint32_t m = Read(c, target, 2);
                return Write(c, target, (kind == 2 ? m + (a & 0xFFFF) : m - (a & 0xFFFF)) & 0xFFFF, 2);
            }
            if (kind <= 5) {
                st = {kind == 4 ? kInc32 : kDec32, target, 0, 0, 0, 0, 0, &c};
                return;
            }
            return;
        }
        case 0x4:
            st = {kRepeat, a & 0x0FFFFFFF, v >> 16, v & 0xFFFF, 0, 0, 0, &c};
            return;
        case 0x5:
            st = {kCopy, a & 0x0FFFFFFF, v, 0, 0, 0, 0, &c};
            return;
        case 0x6:
            st = {kPointerFirst, a & 0x0FFFFFFF, 0, 0, v, 0, 0, &c};
            return;
        case 0x7: {
            const uint32_t t = (v >> 20) & 0xF, addr = a & 0x0FFFFFFF;
            if (t > 5) return;
            const int size = t % 2 ? 2 : 1;
            const uint32_t m = Read(c, addr, size), x = size == 1 ? v & 0xFF : v & 0xFFFF;
            const uint32_t r = t <= 1 ? m | x : t <= 3 ? m & x : m ^ x;
            return Write(c, addr, r, size);
        }
        case 0xC: // raw lists only (PS2rd): the rest of the cheat when the word equals v
            if (Read(c, a & 0x0FFFFFFF, 4) != v) restOff_ = true;
            return;
        case 0xD:
        case 0xE: {
            uint32_t addr, yy, t, z, val;
            if ((a >> 28) == 0xD) {
                addr = a & 0x0FFFFFFF, yy = v >> 24, t = (v >> 20) & 0xF, z = (v >> 16) & 0xF, val = v & 0xFFFF;
            } else {
                z = (a >> 24) & 0xF, yy = (a >> 16) & 0xFF, val = a & 0xFFFF, t = v >> 28, addr = v & 0x0FFFFFFF;
            }
            if (z > 1 || t > 7) return;
            const uint32_t m = z == 0 ? Read(c, addr, 2) : Read(c, addr, 1);
            const uint32_t x = z == 0 ? val : val & 0xFF;
            bool pass = false;
            switch (t) {
            case 0: pass = m == x; break;
            case 1: pass = m != x; break;
            case 2: pass = m < x; break;
            case 3: pass = m > x; break;
            case 4: pass = (m & x) == 0; break;
            case 5: pass = (m & x) != 0; break;
            case 6: pass = (m | x) == 0; break;
            case 7: pass = (m | x) != 0; break;
            }
            if (!pass) skip_ = yy == 0 ? 1 : yy;
            return;
        }
        default: return;
        }
    }

    void FinishPointer(State& st) {
        // Written only when the last pointer read is not null.
        if ((st.count & 0x0FFFFFFF & 0x3FFFFFFC) != 0) Write(*st.first, st.addr, st.value, st.size);
        st.p = kNone;
    }

    void RunAll(const EngineRun& run) override {
        State st;
        skip_ = 0;
        for (size_t k = 0; k < cheats_.size(); ++k) {
            Compiled& ch = cheats_[k];
            if (!ch.enabled) continue;
            current_ = &ch;
            currentIndex_ = k;
            restOff_ = false;
            for (Code& c : ch.codes) {
                const bool now = c.place == 1 || c.place == 2 || (c.place == 0 && run.boot);
                if (!now) continue;
                if (c.kind != kExtended) {
                    Typed(c);
                    continue;
                }
                if (restOff_) continue;
                if (skip_ > 0) {
                    --skip_;
                    continue;
                }
                Step(c, st);
            }
            // A raw list's cheat ends its codes: nothing waits past it.
            if (raw_) st.p = kNone;
        }
        current_ = nullptr;
    }

    bool raw_;
    bool restOff_ = false;
    uint32_t skip_ = 0;
    string why_;
};

} // namespace

std::unique_ptr<CheatEngine> MakePs2Engine(bool rawList) {
    return std::make_unique<Ps2Engine>(rawList);
}
