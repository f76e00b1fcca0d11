// Operand helpers shared by the decoders: register names by field, targets, padding.
#pragma once
#include <cstdint>

#include "isa/RegNames.h"

// Entry i holds i blanks, i = 0 to 10.
extern const char* const Spaces[11];

// Name of the general register in the 5-bit field at `shift`, in register-name style `style`.
const char* MIPSGPR(uint32_t word, uint32_t shift, uint32_t style);
// Name of the COP0 register in the 5-bit field at `shift`.
const char* MIPSCOP0(uint32_t word, uint32_t shift);
// The 5-bit field at `shift` as a number, for registers printed by number (F, VF, VI).
uint32_t MIPSRegNum(uint32_t word, uint32_t shift);
// 'x', 'y', 'z' or 'w' for the 2-bit field at `shift`.
char MIPSVUXYZW(uint32_t word, uint32_t shift);
// Absolute target of a branch at `address`: address + 4 + 4 * signed offset, modulo 2^32.
uint32_t btarget(uint32_t address, uint32_t word);
// Padding after a mnemonic of n characters: 10 - n blanks while operands are aligned, else one.
const char* SPC(uint32_t n, uint32_t alignOps);
