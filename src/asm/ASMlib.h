// Assembler front end: one typed line at an address becomes one word, or an error text.
#pragma once
#include <cstdint>

extern uint32_t AssembledOP;
extern char ASMerror[1024];

// `text` is changed in place. 1 on success (word in AssembledOP); -1 with the message in ASMerror.
int Assemble(uint32_t address, char* text, uint32_t processor);
