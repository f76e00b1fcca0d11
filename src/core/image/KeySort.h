// The one radix sort of the core: keys that carry a position or address in their upper half and
// the order they were made in below it.
#pragma once
#include <cstdint>
#include <vector>

// Stable by the upper 32 bits, eleven bits a pass; a pass is skipped when every key shares its
// digit. Far cheaper than a comparison sort for a hundred thousand keys.
void SortByHigh32(std::vector<uint64_t>& keys);
