// The R3000 assembler: the shared front end over the R3000 rows.
#include "asm/MnemonicTable.h"

AsmResult AsmPSX(uint32_t address, char* text, const AsmOptions& options) {
    return AsmWithTable(address, text, MnemonicTableOf(CPU_R3000), options);
}
