// Assembler front end: one typed line at an address becomes one word, or an error text.
#pragma once
#include <cstdint>

// What the assembler needs of the mode: typed targets may carry the AddressMask bits or not.
struct AsmOptions {
    uint32_t AddressMask = 0;
    // When set, a branch or jump target that is neither a register nor a number is looked up as a
    // name (the piece with its letters as typed); true with its address when one is known.
    bool (*FindName)(const void* context, const char* name, uint32_t& address) = nullptr;
    const void* FindNameContext = nullptr;
    // The whole of coprocessor 2 (the VU0 macro set, the GTE), as the decoder's switch of that name.
    bool FullCop2 = false;
};

// The outcome of one line: result 1 with the word, or -1 with the message (possibly empty).
struct AsmResult {
    int result = -1;
    uint32_t word = 0;
    char message[1024]; // left unset past its end: a line is assembled in a hot loop by some callers
    // On success, when the line printed back would not read as typed (a J or JAL target the word
    // cannot hold): "jump target 10000000 encoded as 00000000". Empty otherwise.
    char warning[64];
    // On success, a target typed as hex digits that is also a name, and so was read as the name
    // (0x or $ makes it the number). Empty otherwise.
    char clash[64];
    bool ok() const { return result == 1; }
};

// `text` is changed in place.
AsmResult Assemble(uint32_t address, char* text, uint32_t processor, const AsmOptions& options = {});
