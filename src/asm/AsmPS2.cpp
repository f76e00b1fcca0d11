// The R5900 assembler: the shared front end over the R5900 rows.
#include "asm/MnemonicTable.h"

int AsmPS2(uint32_t address, char* text) {
    return AsmWithTable(address, text, MnemonicTableOf(CPU_R5900));
}
