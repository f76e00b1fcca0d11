// The decoders' lookup, built once from the instruction rows.
#pragma once
#include <cstdint>

// Index into InsnRows() of the row that `cpu` (one CPU_ bit) decodes `word` with, or -1; with
// `fullCop2` the rows of RowSetOf(cpu, true).
int FindRow(uint8_t cpu, uint32_t word, bool fullCop2 = false);
// The same with the processor as 0 (R5900), 1 (R3000) or 2 (R4300i), for callers that know it.
int FindRowIn(int decoder, bool fullCop2, uint32_t word);
