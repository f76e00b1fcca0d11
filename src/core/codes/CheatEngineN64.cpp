// Mupen64Plus's cheat engine: each frame every enabled cheat's codes in order; a failed test skips
// the next code that is no test; the values its writes replaced are put back when it goes off.
#include "core/codes/CheatEngine.h"
#include "core/codes/CheatEngines.h"

#include "text/TextKit.h"

namespace {

bool GsButton(uint32_t t) {
    return t >= 0xD8 && t <= 0xDB;
}
bool GsWrite(uint32_t t) {
    return t == 0x88 || t == 0x89 || t == 0xA8 || t == 0xA9;
}
// The width a code writes at: 1 or 2; 0 for codes that write nothing.
int WriteWidth(uint32_t t) {
    switch (t) {
    case 0x80: case 0x88: case 0xA0: case 0xA8: case 0xF0: return 1;
    case 0x81: case 0x89: case 0xA1: case 0xA9: case 0xF1: return 2;
    default: return 0;
    }
}

class N64Engine final : public CheatEngine {
  public:
    N64Engine() : CheatEngine(CheatConsole::N64) {}

  private:
    void Compile(const Cheat& cheat, Compiled& out) override {
        std::vector<Code> read;
        for (size_t i = 0; i < cheat.codes.size(); ++i) {
            std::string_view s = TrimBlanks(cheat.codes[i]);
            if (s.empty() || s.substr(0, 2) == "//") continue;
            Code c;
            c.line = uint16_t(std::min<size_t>(i, UINT16_MAX));
            if (s.find('?') != std::string_view::npos) {
                Note(currentIndex_, i, "its value is an option the emulator asks for; not run");
                continue;
            }
            if (!TwoNumbers(s, c.a, c.v, 4)) {
                // The emulator takes "%08X %04X" and drops a code it cannot read.
                Note(currentIndex_, i, "not a code (an 8-digit address and a 4-digit value); the emulator drops it");
                continue;
            }
            c.kind = uint8_t(c.a >> 24);
            read.push_back(c);
        }
        // Repeaters are expanded when the cheat is added, as the emulator adds them.
        for (size_t i = 0; i < read.size(); ++i) {
            const Code& c = read[i];
            if ((c.a & 0xFFFF0000) == 0x50000000 && i + 1 < read.size()) {
                const Code& d = read[i + 1];
                const uint32_t count = (c.a >> 8) & 0xFF, step = c.a & 0xFF;
                uint32_t addr = d.a, value = d.v;
                for (uint32_t k = 0; k < count; ++k) {
                    Code e = d;
                    e.a = addr, e.v = value & 0xFFFF, e.kind = uint8_t(addr >> 24);
                    out.codes.push_back(e);
                    addr += step;
                    value += c.v;
                }
                ++i;
                continue;
            }
            Code e = c;
            const uint32_t t = e.kind;
            if (t == 0x50) {
                Note(currentIndex_, e.line, "a repeater with no code after it; the emulator keeps it and it does nothing");
            } else if (t == 0xDE || t == 0xCC || t == 0xFF || (t >= 0xF2 && t <= 0xFE)) {
                Note(currentIndex_, e.line, "code type " + Hex8(t).substr(6) +
                                                " is a cheat device's setting; Mupen64Plus does nothing with it");
            } else if ((t & 0xF0) == 0xD0 && !(t <= 0xD3 || GsButton(t))) {
                Note(currentIndex_, e.line, "code type " + Hex8(t).substr(6) +
                                                " is no test Mupen64Plus knows: it always passes");
            } else if (WriteWidth(t) == 0 && (t & 0xF0) != 0xD0 && t != 0xEE && t != 0xF0 && t != 0xF1) {
                Note(currentIndex_, e.line, "code type " + Hex8(t).substr(6) + " is none Mupen64Plus runs; it does nothing");
            }
            out.codes.push_back(e);
        }
    }

    // The emulator takes a halfword as a host 16-bit word at (address XOR 2) of its RAM's
    // little-endian words: at an odd address its two bytes are not neighbours in the N64's order.
    static uint32_t LowByte(uint32_t off) { return off ^ 1; }
    static uint32_t HighByte(uint32_t off) { return ((off ^ 2) + 1) ^ 3; }
    bool Off(Code& c, uint32_t& off, int size) {
        off = c.a & 0xFFFFFF;
        if (size == 1 ? InRam(off, 1) : InRam(LowByte(off), 1) && InRam(HighByte(off), 1)) return true;
        Outside(c, 0x80000000 | off);
        return false;
    }
    uint32_t Read(uint32_t off, int size) {
        return size == 1 ? Rd(off, 1) : Rd(HighByte(off), 1) << 8 | Rd(LowByte(off), 1);
    }
    void Write(uint32_t off, uint32_t value, int size) {
        if (size == 2) Wr(HighByte(off), (value >> 8) & 0xFF, 1);
        Wr(size == 2 ? LowByte(off) : off, value & 0xFF, 1);
    }
    // The value a code's test or write sees, and its write, at the code's own width.
    bool Equal(Code& c, int size) {
        uint32_t off;
        if (!Off(c, off, size)) return false;
        return Read(off, size) == (c.v & (size == 1 ? 0xFFu : 0xFFFFu));
    }
    void Execute(Code& c, uint32_t value, bool saveOld) {
        const int size = WriteWidth(c.kind);
        if (size == 0) {
            if (c.kind == 0xEE) {
                // Mupen64Plus writes these two halves for it, without keeping old values.
                for (uint32_t at : {0x318u, 0x31Au})
                    if (InRam(at, 2)) Wr(at, at == 0x318 ? 0x0040 : 0, 2);
            }
            return;
        }
        uint32_t off;
        if (!Off(c, off, size)) return;
        if (saveOld && !c.old) c.old = uint16_t(Read(off, size));
        Write(off, value, size);
    }
    bool Test(Code& c) {
        switch (c.kind) {
        case 0xD0: case 0xD8: return Equal(c, 1);
        case 0xD1: case 0xD9: return Equal(c, 2);
        case 0xD2: case 0xDB: return !Equal(c, 1);
        case 0xD3: case 0xDA: return !Equal(c, 2);
        default: return true;
        }
    }

    void RunAll(const EngineRun& run) override {
        const bool gs = run.buttons & 1;
        for (size_t k = 0; k < cheats_.size(); ++k) {
            Compiled& ch = cheats_[k];
            current_ = &ch;
            currentIndex_ = k;
            if (ch.enabled) {
                ch.wasEnabled = true;
                if (run.boot)
                    for (Code& c : ch.codes)
                        if ((c.a & 0xF0000000) == 0xF0000000) Execute(c, c.v, true);
                bool failed = false;
                for (Code& c : ch.codes) {
                    if ((c.a & 0xF0000000) == 0xD0000000) {
                        if (GsButton(c.kind) && !gs) failed = true;
                        if (!Test(c)) failed = true;
                        continue;
                    }
                    if (failed) {
                        failed = false;
                        continue;
                    }
                    if (GsWrite(c.kind)) {
                        if (gs) Execute(c, c.v, false);
                    } else if ((c.a & 0xF0000000) != 0xF0000000) {
                        Execute(c, c.v, true);
                    }
                }
            } else if (ch.wasEnabled) {
                // Off since the last frame: the replaced values go back.
                ch.wasEnabled = false;
                for (Code& c : ch.codes)
                    if (c.old) {
                        Execute(c, *c.old, false);
                        c.old.reset();
                    }
            }
        }
        current_ = nullptr;
    }
};

} // namespace

std::unique_ptr<CheatEngine> MakeN64Engine() {
    return std::make_unique<N64Engine>();
}
