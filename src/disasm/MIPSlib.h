// Register-name tables and operand helpers shared by the decoders and the assembler.
#pragma once
#include <cstdint>

// Four styles of 32 names, in the order of the style commands 517, 518, 519, 520.
extern const char* const MIPSGPRnames[128];
extern const char* const MIPSCOP0names[32];
extern const char* const MIPSCOP1names[32];
