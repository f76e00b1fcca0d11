// Disassembly front end: one word at an address becomes one line of text.
#pragma once
#include <cstddef>
#include <cstdint>

// How a line is shown: the register-name style (517 to 520; others read as 517), the "Align
// Ops/Regs" state (operands aligned while bit 8 is set) and the mode's AddressMask. Branch and
// jump targets are shown in the address column's space: computed with the mask bits cleared,
// then ORed with the mask.
struct DisOptions {
    uint32_t RegNameStyle = 517;
    uint32_t AlignOps = 8;
    uint32_t AddressMask = 0;
    // When set, a branch or jump target the lookup names is shown by its name (at most
    // kMaxTargetName characters; the lookup gives its length) in place of its eight digits.
    const char* (*TargetName)(const void* context, uint32_t target, size_t& length) = nullptr;
    const void* TargetNameContext = nullptr;
    // The whole of coprocessor 2: the VU0 macro set on the R5900, the GTE on the R3000. Off, the
    // words beyond the described subset stay unknown.
    bool FullCop2 = false;
};
constexpr int kMaxTargetName = 64;

// Writes the text for `word` (low 32 bits used) into `text` (at least 128 bytes) for the processor
// whose code's low byte is 1 (R5900), 2 (R3000) or 4 (R4300i). 1 when a decoder recognised the word.
int Disassemble(uint32_t address, const uint64_t& word, char* text, uint32_t processor,
                const DisOptions& options);

// Fast path for bulk export: same text, returns its length (the text is NUL-terminated too).
int DisassembleLen(uint32_t address, uint32_t word, char* text, uint32_t processor,
                   const DisOptions& options);

// The three decoders behind Disassemble. Each writes the whole line and returns 1 when it knows the
// word, and otherwise writes nothing and returns 0.
int DisPS2(uint32_t address, uint32_t word, char* text, const DisOptions& options);
int DisPSX(uint32_t address, uint32_t word, char* text, const DisOptions& options);
int DisN64(uint32_t address, uint32_t word, char* text, const DisOptions& options);

extern const char* const kUnknownInstruction; // "Unknown Instruction. WTF!?"
