// The instruction search engine: fills an image state's Results and rescount.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/image/ImageState.h"
#include "core/image/Results.h"
#include "core/image/Settings.h"

// Search kinds, one bit each.
enum : uint32_t {
    SEARCH_REF32 = 0x01,   // LUI of the high half with a partner of the low half within 11 words
    SEARCH_LI16 = 0x02,    // ADDI/ADDIU/ORI (and DADDI/DADDIU off the R3000) from register 0
    SEARCH_SLTI16 = 0x04,  // SLTI/SLTIU
    SEARCH_ADDOR16 = 0x08, // ADDI/ADDIU/ORI (and DADDI/DADDIU off the R3000), any registers
    SEARCH_AND16 = 0x10,   // ANDI
    SEARCH_JUMP = 0x20,    // J/JAL with this 26-bit target field
    SEARCH_VALUE = 0x40,   // the word itself
    SEARCH_MASKED = 0x80,  // (word AND mask) = value
};

// Scans the whole image once. Returns 0.
int SearchMIPS(ImageState& img, uint32_t SearchType, uint32_t value, uint32_t mask);
// Writes the hits as listing lines. 1 when written, 0 when the file could not be created or written.
int PrintResults(const ImageState& img, const char* path);

class AtomicWriter;
// The same lines into a writer the caller commits.
void WriteResults(const ImageState& img, AtomicWriter& out);

// The lines a results listing of the last search writes: one per word whose bit is set and that
// the listing shows (a code section holds it in an ELF mode), so a LUI pair is two.
uint32_t ListedResultCount(const ImageState& img);

