// A pasted block of lines turned into word writes, every line checked before anything is stored.
#pragma once
#include "core/image/History.h"
#include "core/image/WordImage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Each line is one of:
//   ADDRESS WORD [anything]   8 hex digits, a blank, 8 hex digits: a listing line, at its address
//   ADDRESS: instruction      assembled at that address (8 hex digits after the colon: a word)
//   instruction               assembled at the row it goes to
//   WORD                      8 hex digits
// A line without an address goes to the row after the previous line's row, the first to the start
// row. Blank lines, lines starting with # or // and label lines ending in ':' are skipped.
// Addresses are typed addresses, as the address cell reads them, and must be multiples of 4.
struct PasteResult {
    bool ok = true;
    std::vector<WordWrite> writes; // in line order, each marking its word; empty when refused
    size_t line = 0;               // the refused line, counting from 1
    std::string error;             // why it was refused (the assembler's message for an instruction)
    std::string Message() const;   // "Line N: error"
};

// Under the mode of `img`; `image` tells which positions hold a word (a paste reaching one that
// does not is refused whole). A line that does not assemble is quoted as it was typed.
PasteResult ParsePaste(const ImageState& img, std::string_view block, uint32_t startPosition,
                       const WordImage& image);

// Whether `block` is cheat-code lines, to be read as a code list (CodeList.h) rather than by
// ParsePaste: it holds a line no listing, instruction or word line can be (a pnach patch or header
// line, a group line "[NAME]", a code with a 4-digit value), or, in a PS2 mode, it is address and
// word pairs alone of which one names an address no row holds (a PS2 code's type digit leads its
// address). A block of pairs that all land on rows stays listing lines.
bool IsCodeBlock(const ImageState& img, std::string_view block, const WordImage& image);
