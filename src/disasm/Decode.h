// The decoders' lookup, built once from the instruction rows, and the text formatter.
#pragma once
#include <cstdint>

#include "disasm/Dislib.h"

// Index into InsnRows() of the row that `cpu` (one CPU_ bit) decodes `word` with, or -1; with
// `fullCop2` the rows of RowSetOf(cpu, true).
int FindRow(uint8_t cpu, uint32_t word, bool fullCop2 = false);
// The same with the processor as 0 (R5900), 1 (R3000) or 2 (R4300i), for callers that know it.
int FindRowIn(int decoder, bool fullCop2, uint32_t word);

// Writes the line of row `row` for `word` at `address` into text (at least 64 bytes, NUL-terminated)
// as the options say; returns its length.
int PrintRow(int row, uint32_t address, uint32_t word, char* text, const DisOptions& options);
