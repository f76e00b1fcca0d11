// DuckStation's GameShark engine: each cheat's codes in order, tests that guard the next code,
// block tests that reach to a 00000000 FFFF line, and the emulator's own extension types.
#include "core/codes/CheatEngine.h"
#include "core/codes/CheatEngines.h"

#include "text/TextKit.h"

namespace {

using std::string;

bool NextCodeTest(uint32_t t) {
    return (t >= 0xD0 && t <= 0xD4) || (t >= 0xE0 && t <= 0xE3) || (t >= 0xA0 && t <= 0xA3);
}
bool BlockTest(uint32_t t) {
    return t == 0xC0 || t == 0xA4 || (t >= 0xC3 && t <= 0xC6) || t == 0xD5 || t == 0xD6;
}
// Types the emulator runs that this engine does not: the block tests among them hide their block.
const char* NotRun(uint32_t t) {
    switch (t) {
    case 0x1F:
    case 0xA5: return "a scratchpad write: the scratchpad is not in the RAM";
    case 0x51: return "a cheat-register operation";
    case 0x52: return "a cheat-register test (its block is not run)";
    case 0xD7: return "a held-buttons joker with frame counts (its block is not run)";
    case 0xF4: return "a find and replace";
    case 0xF6: return "a multiple-condition test (its block is not run)";
    case 0xA9: return "a block write";
    case 0xAA:
    case 0xAB: return "a block if-equal write";
    default: return nullptr;
    }
}
bool Known(uint32_t t) {
    switch (t) {
    case 0x00: case 0x10: case 0x11: case 0x20: case 0x21: case 0x30: case 0x31: case 0x32: case 0x50:
    case 0x53: case 0x60: case 0x61: case 0x80: case 0x81: case 0x82: case 0x90: case 0x91: case 0x92:
    case 0xA6: case 0xA7: case 0xA8: case 0xC1: case 0xC2: case 0xF0: case 0xF1: case 0xF2: case 0xF3:
    case 0xF5: return true;
    default: return NextCodeTest(t) || BlockTest(t);
    }
}
bool Separator(uint32_t a, uint32_t v) {
    return a == 0 && v == 0xFFFF;
}

class Ps1Engine final : public CheatEngine {
  public:
    Ps1Engine() : CheatEngine(CheatConsole::Ps1) {}

  private:
    void Compile(const Cheat& cheat, Compiled& out) override {
        for (size_t i = 0; i < cheat.codes.size(); ++i) {
            const string& line = cheat.codes[i];
            std::string_view s = TrimBlanks(line);
            if (s.empty() || s[0] == '#' || s[0] == ';' || s[0] == '/') continue;
            Code c;
            c.line = uint16_t(std::min<size_t>(i, UINT16_MAX));
            if (s.find('?') != std::string_view::npos) {
                Note(currentIndex_, i, "its value is an option the emulator asks for; not run");
                c.skip = true;
                c.kind = 0xFF;
                out.codes.push_back(c);
                continue;
            }
            if (!TwoNumbers(s, c.a, c.v)) {
                Note(currentIndex_, i, "not a code (an 8-digit address and a value); the emulator skips it");
                continue;
            }
            c.kind = uint8_t(c.a >> 24);
            if (const char* why = NotRun(c.kind)) {
                c.skip = true;
                Note(currentIndex_, i, "code type " + Hex8(c.kind).substr(6) + " is " + why + "; not run by this tool");
            } else if (!Known(c.kind) && !(c.kind == 0 || Separator(c.a, c.v))) {
                c.skip = true;
                Note(currentIndex_, i, "code type " + Hex8(c.kind).substr(6) + " is none DuckStation knows; it skips it");
            } else if (c.kind == 0xC1) {
                Note(currentIndex_, i,
                     "C1 waits for the emulator's frame count since boot; the image or game is taken to be past it");
            }
            out.codes.push_back(c);
        }
    }

    // RAM offset of a code's 24-bit address: the RAM and its mirrors below 8 MiB.
    bool Off(Code& c, uint32_t addr, uint32_t& off, int size) {
        addr &= 0xFFFFFF;
        if (addr < 0x800000 && mem_->Size()) {
            off = addr % mem_->Size();
            if (InRam(off, uint32_t(size))) return true;
        }
        Outside(c, addr | 0x80000000);
        return false;
    }
    uint32_t R(Code& c, uint32_t addr, int size) {
        uint32_t off;
        return Off(c, addr, off, size) ? Rd(off, size) : 0;
    }
    void W(Code& c, uint32_t addr, uint32_t value, int size) {
        uint32_t off;
        if (Off(c, addr, off, size)) Wr(off, value, size);
    }

    static size_t NextNonTest(const std::vector<Code>& codes, size_t i) {
        for (; i < codes.size(); ++i)
            if (!NextCodeTest(codes[i].kind) || codes[i].skip) return i + 1;
        return i;
    }
    static size_t PastSeparator(const std::vector<Code>& codes, size_t i) {
        while (i < codes.size()) {
            const Code& c = codes[i++];
            if (Separator(c.a, c.v)) break;
        }
        return i;
    }

    void RunCheat(Compiled& ch, uint32_t buttons) {
        std::vector<Code>& codes = ch.codes;
        const size_t n = codes.size();
        for (size_t i = 0; i < n;) {
            Code& c = codes[i];
            const uint32_t a = c.a, v = c.v, v8 = v & 0xFF, v16 = v & 0xFFFF;
            if (c.skip) {
                // Not run; its lines and, for a block test, its block are stepped over as the
                // emulator would step over them.
                if (c.kind == 0x52 || c.kind == 0xD7 || c.kind == 0xF6) i = PastSeparator(codes, i + 1);
                else if (c.kind == 0xF4) i += 5;
                else if (c.kind == 0xA9 || c.kind == 0xAA || c.kind == 0xAB) {
                    const uint64_t lines = 1 + (c.kind == 0xA9 ? (uint64_t(v) + 1) / 2 : uint64_t(v));
                    i = lines > n - i ? n : i + size_t(lines);
                } else {
                    ++i;
                }
                continue;
            }
            const uint32_t t = c.kind;
            if (NextCodeTest(t)) {
                uint32_t m = 0, x = 0;
                bool pass = false;
                if (t == 0xD4) {
                    pass = v16 == buttons;
                } else {
                    const int size = t >= 0xE0 ? 1 : t >= 0xD0 ? 2 : 4;
                    m = R(c, a, size);
                    x = size == 1 ? v8 : size == 2 ? v16 : v;
                    switch (t & 0xF) {
                    case 0: pass = m == x; break;
                    case 1: pass = m != x; break;
                    case 2: pass = m < x; break;
                    case 3: pass = m > x; break;
                    }
                }
                i = pass ? i + 1 : NextNonTest(codes, i);
                continue;
            }
            if (BlockTest(t)) {
                bool on = false;
                switch (t) {
                case 0xC0: on = R(c, a, 2) == v16; break;
                case 0xA4: on = R(c, a, 4) == v; break;
                case 0xC3: on = R(c, a, 1) < v8; break;
                case 0xC4: on = R(c, a, 1) > v8; break;
                case 0xC5: on = R(c, a, 2) < v16; break;
                case 0xC6: on = R(c, a, 2) > v16; break;
                case 0xD5: on = buttons == v16; break;
                case 0xD6: on = buttons != v16; break;
                }
                i = on ? i + 1 : PastSeparator(codes, i + 1);
                continue;
            }
            switch (t) {
            case 0x30: W(c, a, v8, 1); break;
            case 0x80: W(c, a, v16, 2); break;
            case 0x90: W(c, a, v, 4); break;
            case 0x31: W(c, a, R(c, a, 1) | v8, 1); break;
            case 0x32: W(c, a, R(c, a, 1) & ~v8 & 0xFF, 1); break;
            case 0x81: W(c, a, R(c, a, 2) | v16, 2); break;
            case 0x82: W(c, a, R(c, a, 2) & ~v16 & 0xFFFF, 2); break;
            case 0x91: W(c, a, R(c, a, 4) | v, 4); break;
            case 0x92: W(c, a, R(c, a, 4) & ~v, 4); break;
            case 0x10: W(c, a, (R(c, a, 2) + v16) & 0xFFFF, 2); break;
            case 0x11: W(c, a, (R(c, a, 2) - v16) & 0xFFFF, 2); break;
            case 0x20: W(c, a, (R(c, a, 1) + v8) & 0xFF, 1); break;
            case 0x21: W(c, a, (R(c, a, 1) - v8) & 0xFF, 1); break;
            case 0x60: W(c, a, R(c, a, 4) + v, 4); break;
            case 0x61: W(c, a, R(c, a, 4) - v, 4); break;
            case 0xA6:
            case 0xA7:
                if (R(c, a, 2) == v >> 16) W(c, a, v16, 2);
                break;
            case 0xA8:
                if (R(c, a, 1) == ((v >> 8) & 0xFF)) W(c, a, v8, 1);
                break;
            case 0xF0: {
                const uint32_t m = R(c, a, 1), lo = v & 0xFF, hi = (v >> 8) & 0xFF;
                if (m < lo) W(c, a, (v >> 16) & 0xFF, 1);
                else if (m > hi) W(c, a, v >> 24, 1);
                break;
            }
            case 0xF1:
            case 0xF2: {
                const uint32_t m = R(c, a, 2), lo = v16, hi = v >> 16;
                if (m < lo) W(c, a, t == 0xF1 ? lo : hi, 2);
                else if (m > hi) W(c, a, t == 0xF1 ? hi : lo, 2);
                break;
            }
            case 0xF5: {
                const uint32_t m = R(c, a, 2);
                if (m == v16) W(c, a, v >> 16, 2);
                else if (m == v >> 16) W(c, a, v16, 2);
                break;
            }
            case 0xF3:
            case 0x50:
            case 0x53:
            case 0xC2: {
                if (i + 1 >= n) return; // an unfinished code ends the cheat, as the emulator does
                Code& d = codes[i + 1];
                if (t == 0xF3) {
                    const uint32_t m = R(c, a, 2), lo = v16, hi = v >> 16;
                    if (m < lo) W(c, a, d.v & 0xFFFF, 2);
                    else if (m > hi) W(c, a, d.v >> 16, 2);
                } else if (t == 0xC2) {
                    for (uint32_t k = 0; k < v16; ++k)
                        W(c, (d.a & 0xFFFFFF) + k, R(c, (a & 0xFFFFFF) + k, 1), 1);
                } else {
                    const uint32_t wt = d.kind;
                    const int size = wt == 0x30 ? 1 : wt == 0x80 ? 2 : wt == 0x90 && t == 0x53 ? 4 : 0;
                    const uint32_t count = t == 0x50 ? (a >> 8) & 0xFF : a & 0xFFFF;
                    const uint32_t astep = t == 0x50 ? a & 0xFF : v >> 16, vstep = v16;
                    const bool aneg = t == 0x53 && ((a >> 20) & 1), vneg = t == 0x53 && ((a >> 16) & 1);
                    uint32_t addr = d.a & 0xFFFFFF, value = t == 0x50 ? d.v & 0xFFFF : d.v;
                    if (size == 0) {
                        if (!c.noted) Note(currentIndex_, c.line, "the slide's second line is no write it repeats; skipped");
                        c.noted = true;
                    }
                    for (uint32_t k = 0; size && k < count; ++k) {
                        W(c, addr, size == 4 ? value : value & (size == 1 ? 0xFF : 0xFFFF), size);
                        addr = (aneg ? addr - astep : addr + astep) & 0xFFFFFF;
                        value = vneg ? value - vstep : value + vstep;
                        if (t == 0x50) value &= 0xFFFF;
                    }
                }
                i += 2;
                continue;
            }
            default: break; // 00, C1 and the separator
            }
            ++i;
        }
    }

    void RunAll(const EngineRun& run) override {
        for (size_t k = 0; k < cheats_.size(); ++k) {
            if (!cheats_[k].enabled) continue;
            current_ = &cheats_[k];
            currentIndex_ = k;
            RunCheat(cheats_[k], run.buttons);
        }
        current_ = nullptr;
    }

    // A7 and A8 put back what they replaced when the cheat goes off.
    void Disabled(Compiled& ch) override {
        for (Code& c : ch.codes) {
            if (c.skip) continue;
            if (c.kind == 0xA7 && R(c, c.a, 2) == (c.v & 0xFFFF)) W(c, c.a, c.v >> 16, 2);
            if (c.kind == 0xA8 && R(c, c.a, 1) == (c.v & 0xFF)) W(c, c.a, (c.v >> 8) & 0xFF, 1);
        }
    }
};

} // namespace

std::unique_ptr<CheatEngine> MakePs1Engine() {
    return std::make_unique<Ps1Engine>();
}
