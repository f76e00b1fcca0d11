// Operand helpers shared by the decoders.
#include "disasm/MIPSlib.h"

// clang-format off
const char* const Spaces[11] = {
    "", " ", "  ", "   ", "    ", "     ", "      ", "       ", "        ", "         ", "          ",
};
// clang-format on

const char* MIPSGPR(uint32_t word, uint32_t shift, uint32_t style) {
    return MIPSGPRnames[32 * RegStyleIndex(style) + MIPSRegNum(word, shift)];
}

const char* MIPSCOP0(uint32_t word, uint32_t shift) {
    return MIPSCOP0names[MIPSRegNum(word, shift)];
}

uint32_t MIPSRegNum(uint32_t word, uint32_t shift) {
    return (word >> (shift & 31)) & 31;
}

char MIPSVUXYZW(uint32_t word, uint32_t shift) {
    return "xyzw"[(word >> (shift & 31)) & 3];
}

uint32_t btarget(uint32_t address, uint32_t word) {
    return address + 4 + (uint32_t(int32_t(int16_t(word & 0xFFFF))) << 2);
}

const char* SPC(uint32_t n, uint32_t alignOps) {
    if ((alignOps & 8) == 0) return Spaces[1];
    return n <= 10 ? Spaces[10 - n] : Spaces[0];
}
