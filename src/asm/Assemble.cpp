// Assemble: dispatch by processor.
#include "asm/Assemble.h"

#include "asm/MnemonicTable.h"

#include <cstring>

// The R5900 and R3000 have their own tables; every other processor reads the R4300i rows.
static AsmResult Run(uint8_t cpu, uint32_t address, char* text, const AsmOptions& options) {
    const uint8_t table = cpu == CPU_R5900 || cpu == CPU_R3000 ? cpu : uint8_t(CPU_R4300);
    return AsmWithTable(address, text, MnemonicTableOf(RowSetOf(table, options.FullCop2)), options);
}

AsmResult Assemble(uint32_t address, char* text, uint32_t processor, const AsmOptions& options) {
    char empty[1] = {0};
    if (!text) text = empty;
    const uint8_t cpu = ProcessorOf(processor);
    if (!cpu) {
        AsmResult none;
        none.message[0] = none.warning[0] = none.clash[0] = 0;
        return none;
    }
    return Run(cpu, address, text, options);
}
