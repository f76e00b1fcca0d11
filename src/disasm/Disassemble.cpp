// Disassemble and the three decoders: a lookup in the rows, then the row's text.
#include "disasm/Disassemble.h"

#include "disasm/Decode.h"
#include "disasm/DisText.h"
#include "isa/Processors.h"

#include <cstring>

const char* const kUnknownInstruction = "Unknown Instruction. WTF!?";
static const int kUnknownLength = 26;

static int Decode(int decoder, uint32_t address, uint32_t word, char* text, const DisOptions& o) {
    int row = FindRowIn(decoder, o.FullCop2, word);
    if (row < 0) return 0;
    PrintRow(row, address, word, text, o);
    return 1;
}

int DisPS2(uint32_t address, uint32_t word, char* text, const DisOptions& o) {
    return Decode(0, address, word, text, o);
}

int DisPSX(uint32_t address, uint32_t word, char* text, const DisOptions& o) {
    return Decode(1, address, word, text, o);
}

int DisN64(uint32_t address, uint32_t word, char* text, const DisOptions& o) {
    return Decode(2, address, word, text, o);
}

int Disassemble(uint32_t address, const uint64_t& word, char* text, uint32_t processor, const DisOptions& o) {
    std::memcpy(text, kUnknownInstruction, kUnknownLength + 1);
    // The code's low byte is switched on directly: ProcessorOf's test first would repeat the switch.
    switch (processor & 0xFF) {
    case CPU_R5900:
        return DisPS2(address, uint32_t(word), text, o);
    case CPU_R3000:
        return DisPSX(address, uint32_t(word), text, o);
    case CPU_R4300:
        return DisN64(address, uint32_t(word), text, o);
    default:
        return 0;
    }
}

int DisassembleLen(uint32_t address, uint32_t word, char* text, uint32_t processor, const DisOptions& o) {
    if (uint8_t cpu = ProcessorOf(processor)) {
        int row = FindRowIn(cpu >> 1, o.FullCop2, word); // 0, 1, 2 for the three processor bits
        if (row >= 0) return PrintRow(row, address, word, text, o);
    }
    std::memcpy(text, kUnknownInstruction, kUnknownLength + 1);
    return kUnknownLength;
}
