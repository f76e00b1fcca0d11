// Assemble: dispatch by processor; the only writer of AssembledOP and ASMerror.
#include "asm/ASMlib.h"

#include "asm/MnemonicTable.h"

#include <cstring>

uint32_t AssembledOP = 0;
char ASMerror[1024] = {};

// The R5900 and R3000 have their own tables; every other processor reads the R4300i rows.
static AsmResult Run(uint8_t cpu, uint32_t address, char* text, const AsmOptions& options) {
    const uint8_t table = cpu == CPU_R5900 || cpu == CPU_R3000 ? cpu : uint8_t(CPU_R4300);
    return AsmWithTable(address, text, MnemonicTableOf(RowSetOf(table, options.FullCop2)), options);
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
