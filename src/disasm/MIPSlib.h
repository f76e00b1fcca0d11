// Register-name tables and operand helpers shared by the decoders and the assembler.
#pragma once
#include <cstdint>

// Four styles of 32 names, in the order of the style commands 517, 518, 519, 520.
extern const char* const MIPSGPRnames[128];
extern const char* const MIPSCOP0names[32];
extern const char* const MIPSCOP1names[32];
// Entry i holds i blanks, i = 0 to 10.
extern const char* const Spaces[11];

// The style in force as 0 to 3; a value outside 517..520 (a damaged settings file) reads as 517.
uint32_t RegStyleIndex();

// Name of the general register in the 5-bit field at `shift`, in the style in force.
const char* MIPSGPR(uint32_t word, uint32_t shift);
// Name of the COP0 register in the 5-bit field at `shift`.
const char* MIPSCOP0(uint32_t word, uint32_t shift);
// The 5-bit field at `shift` as a number, for registers printed by number (F, VF, VI).
uint32_t MIPSRegNum(uint32_t word, uint32_t shift);
// 'x', 'y', 'z' or 'w' for the 2-bit field at `shift`.
char MIPSVUXYZW(uint32_t word, uint32_t shift);
// Absolute target of a branch at `address`: address + 4 + 4 * signed offset, modulo 2^32.
uint32_t btarget(uint32_t address, uint32_t word);
// Padding after a mnemonic of n characters: 10 - n blanks while operands are aligned, else one.
const char* SPC(uint32_t n);
