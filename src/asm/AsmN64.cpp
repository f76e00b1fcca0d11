// The R4300i assembler: the shared front end over the R4300i rows.
#include "asm/MnemonicTable.h"

AsmResult AsmN64(uint32_t address, char* text, const AsmOptions& options) {
    return AsmWithTable(address, text, MnemonicTableOf(CPU_R4300), options);
}
