// The R3000 assembler: the shared front end over the R3000 rows.
#include "asm/MnemonicTable.h"

int AsmPSX(uint32_t address, char* text) {
    return AsmWithTable(address, text, MnemonicTableOf(CPU_R3000));
}
