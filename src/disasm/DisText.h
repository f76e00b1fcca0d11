// The text of a decoded row, and the field rules it prints by.
#pragma once
#include <cstdint>

#include "disasm/Disassemble.h"

// Writes the line of row `row` for `word` at `address` into text (at least 64 bytes, NUL-terminated)
// as the options say; returns its length.
int PrintRow(int row, uint32_t address, uint32_t word, char* text, const DisOptions& options);

// Absolute target of a branch at `address`: address + 4 + 4 * signed offset, modulo 2^32.
constexpr uint32_t btarget(uint32_t address, uint32_t word) {
    return address + 4 + (uint32_t(int32_t(int16_t(word & 0xFFFF))) << 2);
}
// 'x', 'y', 'z' or 'w' for the 2-bit field at `shift`.
constexpr char MIPSVUXYZW(uint32_t word, uint32_t shift) {
    return "xyzw"[(word >> (shift & 31)) & 3];
}
