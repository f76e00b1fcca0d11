// Committing a word or an instruction to a row's position, as the editor's value and instruction
// cells do (and `vorpane-cli patch`).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "asm/Assemble.h"

struct ImageState;
struct WordWrite;

// Position of a list row: in an ELF mode a virtual address, otherwise an image offset.
// Stores `word` at `position` as one marked write of StoreWords, the store the history uses too (in
// the mode's byte order, through the code sections in an ELF mode), and sets img.eModified.
// Returns false when nothing could be stored (an unmapped ELF address, a position outside the
// image, an unknown byte order); eModified is set all the same, as for any commit.
bool CommitWord(ImageState& img, uint32_t position, uint32_t word);
// The same for a block (a paste): the writes stored in order through StoreWords, eModified set
// when there is any. Returns the number stored.
size_t CommitWords(ImageState& img, const WordWrite* writes, size_t n);

// Assembles `text` (cut to 255 characters, as the instruction cell holds) at the row's disassembly
// address position + VirtualOffset, with the image's names, without storing it.
AsmResult AssembleAtPosition(const ImageState& img, uint32_t position, std::string_view text);

// Assembles `text` (cut to 255 characters) at the row's disassembly address position + VirtualOffset
// and commits the word. false with the assembler's message in `error` when it is refused.
bool CommitInstruction(ImageState& img, uint32_t position, const std::string& text, std::string& error,
                       std::string* warning = nullptr, std::string* clash = nullptr);

// The word a row shows at `position`: the ELF lookup in an ELF mode, else the image word
// (0 past the image end).
uint32_t WordAtPosition(const ImageState& img, uint32_t position);

// Position of an address typed into an address cell: (a AND NOT AddressMask) - VirtualOffset.
uint32_t TypedAddressToPosition(const ImageState& img, uint32_t address);
