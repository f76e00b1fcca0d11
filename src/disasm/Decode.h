// The decoders' lookup, built once from the instruction rows, and the text formatter.
#pragma once
#include <cstdint>

#include "disasm/Dislib.h"

// Index into InsnRows() of the row that the decoder of row set `set` (RowSetOf) decodes `word`
// with, or -1.
int FindRow(uint8_t set, uint32_t word);

// Writes the line of row `row` for `word` at `address` into text (at least 64 bytes, NUL-terminated)
// as the options say; returns its length.
int PrintRow(int row, uint32_t address, uint32_t word, char* text, const DisOptions& options);
