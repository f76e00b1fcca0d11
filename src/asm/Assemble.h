// Assembler front end: one typed line at an address becomes one word, or an error text and the
// piece of the line it is about.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// A message echoes the piece it refuses; a pasted megabyte stays out of the status bar.
constexpr size_t kAsmMessageMax = 1023;

// The piece of the line a refusal is about: 0 the mnemonic, 1 on the operands as typed, with its
// place in the text; piece -1 when the line as a whole is refused (too few operands).
struct AsmRefused {
    int piece = -1;
    size_t offset = 0, length = 0;
};

// The outcome of one line: result 1 with the word, or -1 with the message (possibly empty).
struct AsmResult {
    int result = -1;
    uint32_t word = 0;
    std::string message;
    // On success, when the line printed back would not read as typed (a J or JAL target the word
    // cannot hold): "jump target 10000000 encoded as 00000000". Empty otherwise.
    std::string warning;
    // On success, a target typed as hex digits that is also a name, and so was read as the name
    // (0x or $ makes it the number). Empty otherwise.
    std::string clash;
    AsmRefused refused; // on failure
    bool ok() const { return result == 1; }
};

AsmResult Assemble(uint32_t address, std::string_view text, uint32_t processor, const AsmOptions& options = {});
