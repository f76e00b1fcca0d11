// Typed lines: Assemble on arbitrary text for every processor code, the text of an assembled word
// assembling back to a word with the same text, Disassemble on arbitrary words, and the same text
// through the editor's entry rules (the hex boxes, typing and pasting, the New File and Custom Mode
// checks).
#include "app/HexEntry.h"
#include "app/NewFile.h"
#include "app/UserMode.h"
#include "asm/Assemble.h"
#include "disasm/Disassemble.h"
#include "fuzz/FuzzCommon.h"

#include <cstring>
#include <string>

namespace {

void EntryRules(const std::string& text, uint32_t pick) {
    auto quiet = [](const std::string&, const std::string&) {};
    // A box that takes hex reads at most its first 8 characters, and only when all are hex.
    bool hex = hexentry::IsHexWindow(text);
    unsigned v = hexentry::GetHexWindow(text);
    if (!hex && v != 0) __builtin_trap();
    for (char c : text) {
        char typed = hexentry::FilterTyped(c, 8);
        if (typed && !std::strchr("0123456789ABCDEF", typed)) __builtin_trap();
    }
    std::string kept = hexentry::AfterPaste(text.substr(0, pick % 12), text, 8, true);
    if (kept.size() > 19) __builtin_trap();

    uint32_t size = 0xDEAD;
    int cmd = CreateNewFile(int(pick % 7) - 1, text, size, quiet);
    if (cmd != 0 && (size == 0 || size % 4 != 0 || (cmd & ~0xFF) != 0x300)) __builtin_trap();

    ModeRecord m{0xF0, 4, 0x80, 0, 1, 2, 3, 3};
    UserModeForm form = OpenUserMode(m);
    size_t third = text.size() / 3;
    form.headerSize = text.substr(0, third);
    form.virtualOffset = text.substr(third, third);
    form.addressMask = text.substr(2 * third);
    form.fileType = int(pick % 5) - 1;
    ModeRecord before = m;
    if (SetUserMode(form, m, quiet) == 0 && !(m == before)) __builtin_trap(); // a refusal stores nothing
    if (m.ModeId != 0xF0 || m.WordSize != 4) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in{data, size};
    uint32_t cpu = in.u8();
    uint32_t address = in.u32();
    DisOptions dis;
    dis.RegNameStyle = 515 + in.u8() % 8; // includes styles outside 517..520
    dis.AlignOps = in.u8();
    dis.AddressMask = in.u8() & 1 ? 0x80000000 : 0;
    const AsmOptions as{dis.AddressMask};

    // The editor passes at most 255 characters in a writable buffer.
    char line[256];
    size_t n = in.n < 255 ? in.n : 255;
    std::memcpy(line, in.p, n);
    line[n] = 0;
    EntryRules(std::string(reinterpret_cast<const char*>(in.p), n), cpu);
    const AsmResult r = Assemble(address, line, cpu, as);
    if (!r.ok() && r.message.size() > kAsmMessageMax) __builtin_trap();

    char text[128];
    if (r.ok()) {
        // The assembled word's line assembles back to a word that prints the same.
        uint64_t w = r.word;
        if (Disassemble(address, w, text, cpu, dis) == 1) {
            char again[256];
            std::strcpy(again, text);
            const AsmResult back = Assemble(address, again, cpu, as);
            if (!back.ok()) __builtin_trap();
            char text2[128];
            uint64_t w2 = back.word;
            Disassemble(address, w2, text2, cpu, dis);
            if (std::strcmp(text, text2) != 0) __builtin_trap();
        }
    }
    for (size_t i = 0; i + 4 <= size; i += 4) {
        uint64_t w;
        uint32_t w32;
        std::memcpy(&w32, data + i, 4);
        w = w32;
        Disassemble(address + uint32_t(i), w, text, cpu, dis);
        if (std::strlen(text) > 30) __builtin_trap();
    }
    return 0;
}
