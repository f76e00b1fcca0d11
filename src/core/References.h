// Who refers to an address: jumps, branches, LUI + partner pairs and data words (pointers).
#pragma once
#include "core/Export.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

enum class RefKind : uint8_t { Jump, Branch, HiLo, Pointer };
const char* RefKindName(RefKind kind); // "jump", "branch", "hi/lo", "pointer"

struct Reference {
    uint32_t offset;  // image offset of the referring word (for hi/lo the partner, which completes it)
    uint32_t address; // its shown address
    RefKind kind;
    uint32_t hiOffset; // hi/lo: the LUI's image offset; otherwise the same as offset
};

// The words to scan: image bytes, the runs of offsets with their shown addresses (ListedRuns(img)
// gives those of an image), the byte order and the processor code. Instructions are
// decoded at their shown address, as the list does; a processor code other than R5900, R3000 or
// R4300i (low byte) finds pointers only, and an unknown byte order finds nothing.
struct RefImage {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::span<const WordRun> runs;
    uint32_t byteOrder = 0;
    uint32_t processor = 0;
};

// Every reference to `target`, by offset (one word may appear once for each kind). A hi/lo pair
// is a LUI of a register followed, within 64 words of straight code, by an ADDIU or ORI with that
// register as source or a load or store with it as base; the register is followed until written
// or until the delay slot of a jump or branch ends the straight run.
std::vector<Reference> FindReferences(const RefImage& image, uint32_t target);

// The target of the jump (J, JAL) or branch `word` decoded at shown address `pc` by the processor;
// nullopt for any other word (register jumps included) or an unknown processor.
std::optional<uint32_t> ControlTarget(uint32_t processor, uint32_t word, uint32_t pc);

// For the word at `offset`: when it is a LUI, the address built with its first partner; when it is
// a partner, the address built with the LUI it pairs with. nullopt otherwise.
std::optional<uint32_t> PairAddress(const RefImage& image, uint32_t offset);
