// Placeholder until the decoders land: every word reads as unknown.
#include "disasm/Dislib.h"

#include <cstring>

const char* const kUnknownInstruction = "Unknown Instruction. WTF!?";

int Disassemble(const uint8_t*, uint32_t, const uint64_t&, char* text, uint32_t) {
    std::strcpy(text, kUnknownInstruction);
    return 0;
}

int DisassembleLen(uint32_t, uint32_t, char* text, uint32_t) {
    std::strcpy(text, kUnknownInstruction);
    return int(std::strlen(text));
}

static const uint32_t kDefaultStyle = 517, kDefaultAlign = 8;
const uint32_t* pRegNameStyle = &kDefaultStyle;
const uint32_t* pAlignOps = &kDefaultAlign;
