// The R5900 assembler: the shared front end over the R5900 rows.
#include "asm/MnemonicTable.h"

AsmResult AsmPS2(uint32_t address, char* text, const AsmOptions& options) {
    return AsmWithTable(address, text, MnemonicTableOf(CPU_R5900), options);
}
