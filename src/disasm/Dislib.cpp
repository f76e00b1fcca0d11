#include "disasm/Dislib.h"

#include "disasm/Decode.h"
#include "disasm/InsnTable.h"

#include <cstring>

const char* const kUnknownInstruction = "Unknown Instruction. WTF!?";
static const int kUnknownLength = 26;

// Until the settings record takes these over, the defaults of a first start apply.
static const uint32_t kDefaultStyle = 517, kDefaultAlign = 8;
const uint32_t* pRegNameStyle = &kDefaultStyle;
const uint32_t* pAlignOps = &kDefaultAlign;

static int Decode(uint8_t cpu, uint32_t address, uint32_t word, char* text) {
    int row = FindRow(cpu, word);
    if (row < 0) return 0;
    PrintRow(row, address, word, text);
    return 1;
}

int DisPS2(const uint8_t*, uint32_t address, uint32_t word, char* text) {
    return Decode(CPU_R5900, address, word, text);
}

int DisPSX(const uint8_t*, uint32_t address, uint32_t word, char* text) {
    return Decode(CPU_R3000, address, word, text);
}

int DisN64(const uint8_t*, uint32_t address, uint32_t word, char* text) {
    return Decode(CPU_R4300, address, word, text);
}

int Disassemble(const uint8_t* image, uint32_t address, const uint64_t& word, char* text,
                uint32_t processor) {
    std::memcpy(text, kUnknownInstruction, kUnknownLength + 1);
    switch (processor & 0xFF) {
    case CPU_R5900:
        return DisPS2(image, address, uint32_t(word), text);
    case CPU_R3000:
        return DisPSX(image, address, uint32_t(word), text);
    case CPU_R4300:
        return DisN64(image, address, uint32_t(word), text);
    default:
        return 0;
    }
}

int DisassembleLen(uint32_t address, uint32_t word, char* text, uint32_t processor) {
    uint32_t cpu = processor & 0xFF;
    if (cpu == CPU_R5900 || cpu == CPU_R3000 || cpu == CPU_R4300) {
        int row = FindRow(uint8_t(cpu), word);
        if (row >= 0) return PrintRow(row, address, word, text);
    }
    std::memcpy(text, kUnknownInstruction, kUnknownLength + 1);
    return kUnknownLength;
}
