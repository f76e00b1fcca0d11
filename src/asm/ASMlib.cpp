// Placeholder until the assemblers land: every line is refused.
#include "asm/ASMlib.h"

#include <cstdio>

uint32_t AssembledOP = 0;
char ASMerror[1024] = {};

int Assemble(uint32_t, char* text, uint32_t) {
    std::snprintf(ASMerror, sizeof ASMerror, "Unrecognized OP: %s", text);
    return -1;
}
