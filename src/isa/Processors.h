// The processor codes: the values of a mode's Language, one bit each.
#pragma once
#include <cstdint>

// SET_VU0 and SET_GTE are row sets beyond a processor's own: the full coprocessor 2 of the R5900
// (the VU0 macro set) and of the R3000 (the GTE), decoded and assembled only while the switch is on.
enum : uint8_t { CPU_R5900 = 1, CPU_R3000 = 2, CPU_R4300 = 4, SET_VU0 = 8, SET_GTE = 16 };

// The processor bit a code's low byte names, or 0 for any other code.
constexpr uint8_t ProcessorOf(uint32_t code) {
    const uint32_t c = code & 0xFF;
    return c == CPU_R5900 || c == CPU_R3000 || c == CPU_R4300 ? uint8_t(c) : 0;
}

// The rows a decoder or assembler reads for `cpu` (one CPU_ bit).
constexpr uint8_t RowSetOf(uint8_t cpu, bool fullCop2) {
    // Without a branch, as the decoder asks for every word: SET_VU0 is CPU_R5900 << 3 and SET_GTE
    // is CPU_R3000 << 3; the R4300i has no set of its own.
    static_assert(SET_VU0 == CPU_R5900 << 3 && SET_GTE == CPU_R3000 << 3);
    return uint8_t(cpu | ((cpu & (CPU_R5900 | CPU_R3000)) << 3) * fullCop2);
}

// Every row set a decoder or assembler is built for.
inline constexpr uint8_t kRowSets[] = {CPU_R5900, CPU_R3000, CPU_R4300, CPU_R5900 | SET_VU0,
                                       CPU_R3000 | SET_GTE};
