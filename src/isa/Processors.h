// The processor codes: the values of a mode's Language, one bit each.
#pragma once
#include <cstdint>

enum : uint8_t { CPU_R5900 = 1, CPU_R3000 = 2, CPU_R4300 = 4 };

// The processor bit a code's low byte names, or 0 for any other code.
constexpr uint8_t ProcessorOf(uint32_t code) {
    const uint32_t c = code & 0xFF;
    return c == CPU_R5900 || c == CPU_R3000 || c == CPU_R4300 ? uint8_t(c) : 0;
}
