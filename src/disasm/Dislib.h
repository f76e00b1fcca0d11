// Disassembly front end: one word at an address becomes one line of text.
#pragma once
#include <cstdint>

// Writes the text for `word` (low 32 bits used) into `text` (at least 128 bytes) for the processor
// whose code's low byte is 1 (R5900), 2 (R3000) or 4 (R4300i). 1 when a decoder recognised the word.
int Disassemble(const uint8_t* image, uint32_t address, const uint64_t& word, char* text, uint32_t processor);

// Fast path for bulk export: same text, returns its length (the text is NUL-terminated too).
int DisassembleLen(uint32_t address, uint32_t word, char* text, uint32_t processor);

// The three decoders behind Disassemble. Each writes the whole line and returns 1 when it knows the
// word, and otherwise writes nothing and returns 0. The image is not read.
int DisPS2(const uint8_t* image, uint32_t address, uint32_t word, char* text);
int DisPSX(const uint8_t* image, uint32_t address, uint32_t word, char* text);
int DisN64(const uint8_t* image, uint32_t address, uint32_t word, char* text);

extern const char* const kUnknownInstruction; // "Unknown Instruction. WTF!?"

// The register-name style (517 to 520) and "Align Ops/Regs" state (8 or 0) the decoders read at
// every call. The settings record points these at its own fields; until then the defaults apply.
// A style outside 517..520 reads as 517; operands are aligned while the checked bit (8) is set, as
// the menu item shows it.
extern const uint32_t* pRegNameStyle;
extern const uint32_t* pAlignOps;
