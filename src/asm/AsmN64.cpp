// The R4300i assembler: the shared front end over the R4300i rows.
#include "asm/MnemonicTable.h"

int AsmN64(uint32_t address, char* text) {
    return AsmWithTable(address, text, MnemonicTableOf(CPU_R4300));
}
