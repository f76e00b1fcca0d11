// The pj64 save-state reader and writer on arbitrary files.
#include "fuzz/FuzzStates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::ReadWriteState(FT_PJ64, data, size);
}
