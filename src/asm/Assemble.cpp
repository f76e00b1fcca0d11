// Assemble: dispatch by processor.
#include "asm/Assemble.h"

#include "asm/MnemonicTable.h"


// The R5900 and R3000 have their own tables; every other processor reads the R4300i rows.
static AsmResult Run(uint8_t cpu, uint32_t address, std::string_view text, const AsmOptions& options) {
    const uint8_t table = cpu == CPU_R5900 || cpu == CPU_R3000 ? cpu : uint8_t(CPU_R4300);
    return AsmWithTable(address, text, MnemonicTableOf(RowSetOf(table, options.FullCop2)), options);
}

AsmResult Assemble(uint32_t address, std::string_view text, uint32_t processor, const AsmOptions& options) {
    const uint8_t cpu = ProcessorOf(processor);
    if (!cpu) return {}; // no table consulted: no message
    return Run(cpu, address, text, options);
}
