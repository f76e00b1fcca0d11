// Assemble: dispatch by processor; the only writer of AssembledOP and ASMerror.
#include "asm/ASMlib.h"

#include "asm/MnemonicTable.h"

#include <cstring>

uint32_t AssembledOP = 0;
char ASMerror[1024] = {};

static AsmResult Run(uint8_t cpu, uint32_t address, char* text, const AsmOptions& options) {
    switch (cpu) {
    case CPU_R5900:
        return AsmPS2(address, text, options);
    case CPU_R3000:
        return AsmPSX(address, text, options);
    default:
        return AsmN64(address, text, options);
    }
}

int Assemble(uint32_t address, char* text, uint32_t processor, const AsmOptions& options) {
    ASMerror[0] = 0;
    char empty[1] = {0};
    if (!text) text = empty;
    const uint8_t cpu = ProcessorOf(processor);
    if (!cpu) return -1;
    const AsmResult r = Run(cpu, address, text, options);
    if (r.result == 1) {
        AssembledOP = r.word;
        return 1;
    }
    std::memcpy(ASMerror, r.message, strnlen(r.message, sizeof ASMerror - 1) + 1);
    ASMerror[sizeof ASMerror - 1] = 0;
    return -1;
}
