// Register-name tables shared by the decoders and the assembler.
#pragma once
#include <cstdint>

// Four styles of 32 names, in the order of the style commands 517, 518, 519, 520.
extern const char* const MIPSGPRnames[128];
extern const char* const MIPSCOP0names[32];
extern const char* const MIPSCOP1names[32];
extern const char* const GTEDataNames[32];
extern const char* const GTECtrlNames[32];

// A register-name style as 0 to 3; a value outside 517..520 (a damaged settings file) reads as 517.
constexpr uint32_t RegStyleIndex(uint32_t style) {
    return style - 517 < 4 ? style - 517 : 0;
}
