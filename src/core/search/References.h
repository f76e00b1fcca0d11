// Who refers to an address: jumps, branches, LUI + partner pairs and data words (pointers).
#pragma once
#include "core/codes/Export.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A pair lists its LUI as Hi and each partner by what it does with the address: Load, Store, or
// Addr (an ADDIU or ORI that only builds it).
enum class RefKind : uint8_t { Jump, Branch, Hi, Load, Store, Addr, Pointer };
const char* RefKindName(RefKind kind); // "jump", "branch", "hi", "load", "store", "addr", "pointer"

struct Reference {
    uint32_t offset;  // image offset of the referring word
    uint32_t address; // its shown address
    RefKind kind;
    uint32_t hiOffset; // a partner's LUI (the first that reaches it); otherwise the same as offset
};

// The words to scan: image bytes, the runs of offsets with their shown addresses (ListedRuns(img)
// gives those of an image), the byte order, the processor code, and runs searched for pointers
// only (an ELF's loaded data). Instructions are decoded at their shown address, as the list does;
// a processor code other than R5900, R3000 or R4300i (low byte) finds pointers only, and an unknown
// byte order finds nothing.
struct RefImage {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::span<const WordRun> runs;
    uint32_t byteOrder = 0;
    uint32_t processor = 0;
    std::span<const WordRun> dataRuns = {};
};

// Every reference to `target`, by offset (one word may appear once for each kind). A pair is a LUI
// of a register and an ADDIU or ORI with that register as source or a load or store with it as
// base, reached along a path the CPU may run: the register is followed for 64 words through both
// ways of a conditional branch (after its delay slot, which runs first; a likely branch's only when
// taken) and into always-taken branches, until written; calls, register jumps and words of no
// instruction end a path, and branch targets more than 256 words from the LUI are not followed. A
// LUI in a delay slot goes on where its branch does.
std::vector<Reference> FindReferences(const RefImage& image, uint32_t target);
// The same answer with every word decoded and every LUI followed: slow, and kept as the plain model
// FindReferences is checked against.
std::vector<Reference> FindReferencesPlainly(const RefImage& image, uint32_t target);

// The target of the jump (J, JAL) or branch `word` decoded at shown address `pc` by the processor;
// nullopt for any other word (register jumps included) or an unknown processor.
std::optional<uint32_t> ControlTarget(uint32_t processor, uint32_t word, uint32_t pc);

// For the word at `offset`: when it is a LUI, the address built with its nearest partner; when it is
// a partner, the address built with the nearest LUI reaching it (before it, else after). nullopt
// otherwise.
std::optional<uint32_t> PairAddress(const RefImage& image, uint32_t offset);
