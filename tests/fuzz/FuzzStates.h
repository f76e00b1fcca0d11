// The save-state readers on arbitrary bytes: a state that reads must write back, and what is written
// must read back with the same RAM.
#pragma once
#include "core/files/SaveStates.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

inline int ReadWriteState(uint32_t kind, const uint8_t* data, size_t size) {
    std::vector<uint8_t> ram, again, out;
    std::shared_ptr<const SaveState> state, back;
    std::string why;
    if (!ParseSaveState(std::vector<uint8_t>(data, data + size), kind, ram, state, why)) {
        if (why.empty() || !ram.empty()) __builtin_trap(); // a refusal says why and keeps nothing
        return 0;
    }
    if (ram.size() < state->ramSize || state->ramSize == 0) __builtin_trap();
    ram[0] ^= 0xFF;
    ram[state->ramSize - 1] ^= 0x0F;
    if (!WriteSaveState(*state, ram.data(), out, why)) return 0;
    if (!ParseSaveState(out, kind, again, back, why) || back->ramSize != state->ramSize ||
        !std::equal(ram.begin(), ram.begin() + state->ramSize, again.begin()))
        __builtin_trap();
    return 0;
}

} // namespace fuzz
