// Assemble arbitrary text for every processor code, and disassemble arbitrary words.
#include "asm/ASMlib.h"
#include "disasm/Dislib.h"
#include "fuzz/FuzzCommon.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in{data, size};
    uint32_t cpu = in.u8();
    uint32_t address = in.u32();
    static uint32_t style, align;
    style = 515 + in.u8() % 8; // includes styles outside 517..520
    align = in.u8() & 8;
    pRegNameStyle = &style;
    pAlignOps = &align;

    // The editor passes at most 255 characters in a writable buffer.
    char line[256];
    size_t n = in.n < 255 ? in.n : 255;
    std::memcpy(line, in.p, n);
    line[n] = 0;
    int r = Assemble(address, line, cpu);
    if (r != 1 && std::memchr(ASMerror, 0, sizeof ASMerror) == nullptr) __builtin_trap();

    char text[128];
    for (size_t i = 0; i + 4 <= size; i += 4) {
        uint64_t w;
        uint32_t w32;
        std::memcpy(&w32, data + i, 4);
        w = w32;
        Disassemble(nullptr, address + uint32_t(i), w, text, cpu);
        if (std::strlen(text) > 30) __builtin_trap();
    }
    return 0;
}
