#include "asm/ASMlib.h"

#include "asm/MnemonicTable.h"

uint32_t AssembledOP = 0;
char ASMerror[1024] = {};

int Assemble(uint32_t address, char* text, uint32_t processor) {
    ASMerror[0] = 0;
    char empty[1] = {0};
    if (!text) text = empty;
    switch (processor & 0xFF) {
    case 1:
        return AsmPS2(address, text);
    case 2:
        return AsmPSX(address, text);
    case 4:
        return AsmN64(address, text);
    default:
        return -1;
    }
}
