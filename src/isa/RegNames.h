// Register-name tables shared by the decoders and the assembler.
#pragma once
#include <cstdint>

#include "isa/Operands.h"

// Four styles of 32 names, in the order of the style commands 517, 518, 519, 520.
extern const char* const MIPSGPRnames[128];
extern const char* const MIPSCOP0names[32];
extern const char* const GTEDataNames[32];
extern const char* const GTECtrlNames[32];

// A register-name style as 0 to 3; a value outside 517..520 (a damaged settings file) reads as 517.
constexpr uint32_t RegStyleIndex(uint32_t style) {
    return style - 517 < 4 ? style - 517 : 0;
}

// The 32 names of a register file that has them (in register-name style `style`, 0 to 3, for the
// general registers), or nullptr for the files written as a prefix and a number.
const char* const* RegisterNames(RegFile file, uint32_t style = 0);

// COP0 names are read in any letter case; every other name as printed.
constexpr bool ReadInAnyCase(RegFile file) {
    return file == RegFile::Cop0;
}
