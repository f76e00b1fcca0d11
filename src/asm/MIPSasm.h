// The parts of the assembler all three processors share: the line parser, the operand reader,
// branch offsets and the packer that fills a row's operand form.
#pragma once
#include <cstdint>

#include "asm/Assemble.h"
#include "isa/Rows.h"

constexpr int kMnemonicField = 40;        // 39 characters and the terminator
constexpr int kMaxOperands = 3;           // beyond it a line is refused, unless its form has more
constexpr int kMaxPieces = kFormOperands; // operands the longest form takes

// One operand piece as typed, read as a register name or number when it is one.
struct Piece {
    const char* text; // trimmed, upper-cased; prefixes removed when read as a number
    uint32_t value;   // the register number or the number (a negative one as its two's complement)
    bool read;        // a register name or a number
    bool negative;    // typed with a leading minus
    char raw[16];     // the piece before prefix removal, when it may be a VU operand
    uint32_t at;      // where it starts in the line, and its length there before any cut
    uint32_t length;
};

// One typed line cut into its mnemonic and pieces (at most kMaxPieces + 1 are looked at).
struct ParsedLine {
    char mnemonic[kMnemonicField];
    uint8_t mnemonicLength;
    uint32_t mnemonicAt, mnemonicSpan; // its place in the line, before the cut to the field
    int count;    // pieces
    int firstBad; // index of the first piece not read, or -1
    Piece pieces[kMaxPieces + 1];
    // The line before upper-casing (same positions), when the caller kept it: names are looked up
    // as typed.
    const char* parsed = nullptr;
    const char* typed = nullptr;
};

// The refusal of piece `which` (0 the mnemonic, 1 on the operands, -1 none) with `message`.
void Refuse(AsmResult& r, const ParsedLine& line, int which, std::string message);

// The line as a form of at most kMaxOperands operands sees it: pieces past kMaxOperands + 1 were
// never read.
void KeepDescribedPieces(ParsedLine& line);

// Trims, upper-cases and cuts `line` in place.
void MIPSParseOP(char* line, ParsedLine& out);

// A register name (any style, COP0, FPU) or a hexadecimal number, optionally after a minus;
// 0xFFFFFFFF when neither. The prefix of a number ("0X", "$") is removed from `piece` in place.
uint32_t str2reg(char* piece);

// The 16-bit offset field for a branch at `address` to `target`, both taken with the mask bits
// cleared; -1 when the target is out of reach.
int32_t BranchCalc(uint32_t address, uint32_t target, uint32_t addressMask = 0);

// Builds the word for a parsed line through the row's operand form; `dest` is ORed in for the forms
// whose mnemonic carries the dest letters.
void PackRow(const InsnRow& row, uint32_t address, const ParsedLine& line, const AsmOptions& options,
             AsmResult& out, uint32_t dest = 0);
