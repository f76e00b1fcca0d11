// An image's names (ImageState::Symbols), read from the ELF at open and from symbol files, and the
// lookups that put them into the decoder's and assembler's options.
#pragma once
#include "asm/Assemble.h"
#include "core/image/Symbols.h"
#include "disasm/Disassemble.h"

#include <string>
#include <vector>

struct ImageState;
// Replaces the image's names with those it carries: in an ELF mode its .symtab, else none. The
// file list is cleared.
void ReadImageSymbols(ImageState& img);

// `options` with target names from `table` (unchanged when it is empty or null). Names the
// assembler would read as a register or a number, or cut into pieces, keep the digits.
DisOptions WithTargetNames(DisOptions options, const SymbolTable* table);
AsmOptions WithTargetNames(AsmOptions options, const SymbolTable* table);

// The assembler's options for the image: its mode's, and its names once loaded.
AsmOptions ImageAsmOptions(const ImageState& img);

// An address typed where the editor or the command line takes one: hex digits, or with the
// image's names a name or expression. false with the reason in `error`.
bool ReadTypedAddress(const ImageState& img, const std::string& text, uint32_t& address, std::string& error,
                      std::string* clash = nullptr);
