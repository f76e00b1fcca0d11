// The radix sort of keys by their upper 32 bits.
#include "core/image/KeySort.h"

#include <algorithm>

void SortByHigh32(std::vector<uint64_t>& keys) {
    std::vector<uint64_t> tmp(keys.size());
    for (unsigned shift = 32; shift < 64; shift += 11) {
        size_t count[2049] = {};
        for (uint64_t k : keys)
            ++count[((k >> shift) & 2047) + 1];
        if (std::find(count + 1, count + 2049, keys.size()) != count + 2049) continue;
        for (size_t d = 1; d < 2049; ++d)
            count[d] += count[d - 1];
        for (uint64_t k : keys)
            tmp[count[(k >> shift) & 2047]++] = k;
        keys.swap(tmp);
    }
}
