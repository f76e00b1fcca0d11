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
