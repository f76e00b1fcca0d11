// Listing and cheat-code export of an image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ImageState;

class AtomicWriter;

// Code formats of PrintDisFile and PrintDisPage.
enum : uint32_t { CODES_LISTING = 0, CODES_PS2 = 1, CODES_PS1 = 2, CODES_N64 = 3, CODES_PNACH = 4 };
// The listing with the image's names: a "NAME:" line before each named row, and names in
// place of named branch and jump targets.
enum : uint32_t { CODES_LABELS = 5 };

// Whole image (only the marked words when ChangedOnly is 1). 1 when written; 0 when the file could
// not be created or written (the message shown, no partial file left behind).
int PrintDisFile(const ImageState& img, const char* path, uint32_t ChangedOnly, uint32_t CodeFormat);
// `rows` list rows from position `start` (a CurrAddy value). Same result as PrintDisFile.
int PrintDisPage(const ImageState& img, const char* path, uint32_t start, uint32_t rows, uint32_t CodeFormat);

// The same exports into a writer the caller commits (standard output, or staged output).
void WriteDisFile(const ImageState& img, AtomicWriter& out, uint32_t ChangedOnly, uint32_t CodeFormat);
void WriteDisPage(const ImageState& img, AtomicWriter& out, uint32_t start, uint32_t rows, uint32_t CodeFormat);

// The words of ListedRuns in file order, all of them, the marked ones or the search hits, formatted
// on the machine's cores in pieces and written in order.
enum class ListedWords { All, Changed, Results };
void WriteListing(const ImageState& img, AtomicWriter& out, ListedWords which, uint32_t CodeFormat);

// The line or lines of one word: A the written address, V the value, disAddress the address the
// instruction text is decoded at (listing only).
void PutExportLine(const ImageState& img, AtomicWriter& out, uint32_t CodeFormat, uint32_t A, uint32_t V,
                   uint32_t disAddress);
struct DisOptions;
// One listing line without its line end into p (at least kListingLineRoom bytes); its length.
constexpr size_t kListingLineRoom = 8 + 1 + 8 + 2 + 1024 + 2;
size_t FormatListingLine(const ImageState& img, char* p, uint32_t A, uint32_t V, uint32_t disAddress,
                         const DisOptions& options);

// What goes before the lines of `words` words: the pnach header for CODES_PNACH (see Pnach.h,
// naming the image's eFileName, with the CRC in an ELF mode), nothing for the other formats. The exports
// above write it themselves; a caller putting lines of its own (a copy) calls it first.
void PutCodesHeader(const ImageState& img, AtomicWriter& out, uint32_t CodeFormat, uint32_t words);

// Image offsets that whole-image exports and results walk, in file order: offsets o (multiples of
// 4) with begin <= o < end, shown at (o + delta) OR orMask. In an ELF mode only the offsets a code
// section holds, each mapped by the first such section; otherwise every word of the image.
struct WordRun {
    uint32_t begin, end, delta, orMask;
};
std::vector<WordRun> ListedRuns(const ImageState& img);

// Cheat codes address RAM. In the N64 ROM mode only the boot segment has a RAM address: the 1 MiB
// from ROM offset 0x1000, loaded at the header's entry point. The RAM address of the word at image
// offset `offset`; false outside it (or when the header gives no entry point).
bool RomWordToRam(const ImageState& img, uint32_t offset, uint32_t& ram);
// The image offset a code's RAM address (its physical part) writes in the boot segment; false outside.
bool RamToRomOffset(const ImageState& img, uint32_t address, uint32_t& offset);
// Whether `CodeFormat` is a cheat code (whose addresses are RAM addresses) and the mode an N64 ROM.
bool CodesNeedRam(const ImageState& img, uint32_t CodeFormat);
// Why the word at `offset` cannot go into a code of `CodeFormat` ("" when it can): "Address
// 00000400 is outside the ROM's boot segment ...".
std::string RomCodeProblem(const ImageState& img, uint32_t CodeFormat, uint32_t offset);
// The same for every word an export would write: the marked ones, or a page of rows.
std::string RomCodesProblem(const ImageState& img, uint32_t CodeFormat);
std::string RomPageProblem(const ImageState& img, uint32_t CodeFormat, uint32_t start, uint32_t rows);

// Reports a failed export: "Unable to open file (WHAT,1)." or "Unable to write file (WHAT,2)."
int ExportFailed(const char* what, int step);
