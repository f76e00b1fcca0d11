// The p2s save-state reader and writer on arbitrary files.
#include "fuzz/FuzzStates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::ReadWriteState(FT_P2S, data, size);
}
