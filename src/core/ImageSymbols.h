// The names of the image in force: one symbol set, read from the ELF at open and from symbol files,
// and the lookups that put them into the decoder's and assembler's options.
#pragma once
#include "asm/ASMlib.h"
#include "core/Symbols.h"
#include "disasm/Dislib.h"

#include <string>
#include <vector>

// The set in force (empty when none are loaded), finished after every change made here.
SymbolTable& ImageSymbols();
// The symbol files loaded into it, in order.
std::vector<std::string>& ImageSymbolFiles();

struct ImageState;
// Replaces the set with the names the image carries: in an ELF mode its .symtab, else none. The
// file list is cleared.
void ReadImageSymbols(const ImageState& img);
// Adds a symbol file to the set; false with the message in `error` when it cannot be read.
bool AddSymbolFile(const std::string& path, SymbolFileReport& report, std::string& error,
                   SymbolFormat format = SymbolFormat::Auto);

// `options` with target names from `table` (unchanged when it is empty or null). Names the
// assembler would read as a register or a number, or cut into pieces, keep the digits.
DisOptions WithTargetNames(DisOptions options, const SymbolTable* table);
AsmOptions WithTargetNames(AsmOptions options, const SymbolTable* table);

// An address typed where the editor or the command line takes one: hex digits, or with symbols a
// name or expression. false with the reason in `error`.
bool ReadTypedAddress(const std::string& text, uint32_t& address, std::string& error);
