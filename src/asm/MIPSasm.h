// The parts of the assembler all three processors share: the line parser, the operand reader,
// branch offsets, field packing and the operand templates.
#pragma once
#include <cstdint>

#include "disasm/InsnTable.h"

// One typed line cut into its mnemonic and up to three operand values.
constexpr int kMnemonicField = 40; // 39 characters and the terminator
constexpr int kMaxOperands = 3;
constexpr int kNoImmediate = 0; // MakeOp: no operand is the 16-bit immediate

// Trims, upper-cases and cuts `line` in place. The operand count (0 to 3), or -1 with the message
// (if any) in ASMerror.
int MIPSParseOP(char* line, char mnemonic[kMnemonicField], uint32_t values[kMaxOperands]);

// A register name (any style, COP0, FPU) or a hexadecimal number; 0xFFFFFFFF when neither.
// The prefix of a number ("0X", "$") is removed from `piece` in place.
uint32_t str2reg(char* piece);

// The 16-bit offset field for a branch at `address` to `target`, never 0 when accepted;
// 0 with the message in ASMerror when the target is out of reach or the very next word.
uint32_t BranchCalc(uint32_t address, uint32_t target);

// Packs operands 1..count into `base`, operand i at shift[i-1]; operand `immediate` (1-based, or
// kNoImmediate) is a 16-bit field, every other a 5-bit one. `found` is the number typed.
// 1 with the word in AssembledOP, or -1 with the message in ASMerror.
int MakeOp(uint32_t base, const uint32_t values[kMaxOperands], int found, int count, int immediate,
           int shift1, int shift2, int shift3);

// Builds the word for an already parsed line through the row's template.
int ApplyTemplate(const InsnRow& row, uint32_t address, const char* mnemonic,
                  const uint32_t values[kMaxOperands], int found);
