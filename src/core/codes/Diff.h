// Comparing two images word by word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ImageState;

struct WordRun;

struct DiffResult {
    std::vector<uint32_t> offsets; // image offsets of the words that differ, ascending
    size_t oldSize = 0, newSize = 0;
    size_t compared = 0; // the common length
    bool SizesDiffer() const { return oldSize != newSize; }
    // "Sizes differ (OLD and NEW bytes); the first N bytes compared." (%08X); empty when
    // the sizes agree.
    std::string SizeNote() const;
};

// The words at the offsets the runs list (see ListedRuns) that differ between the two images,
// within their common length. A last word cut by the common length compares only its bytes
// below it.
DiffResult DiffImages(const uint8_t* oldImage, size_t oldSize, const uint8_t* newImage, size_t newSize,
                      const std::vector<WordRun>& runs);

// `img` against another image (a file read in the same mode): the words the mode
// lists (code sections in an ELF mode, else every word), `img` being the new one.
DiffResult DiffWithImage(const ImageState& img, const uint8_t* other, size_t otherSize);

// The words of NEW (`img`) at the result's offsets, as the changed-words export writes
// them in `CodeFormat` (listing lines of NEW, or code lines after the format's header). Straight
// from the offsets, without a walk over the whole image.
class AtomicWriter;
void WriteDiff(const ImageState& img, AtomicWriter& out, const DiffResult& d, uint32_t CodeFormat);

// Reads the file at `path` as the mode of `img` splits it, into `image` (padded to whole words),
// leaving `img` and its header records as they are; an N64 ROM in another layout is brought to
// the layout of the ROM `img` holds. The image size, or 0 when nothing was read (the
// loader's message shown).
uint32_t LoadComparedFile(const ImageState& img, const std::string& path, std::vector<uint8_t>& image);

// The compared file as the command line reads it: straight into memory it does not clear first
// when the mode needs no layout change and the file reads whole, else through LoadComparedFile
// (whose messages a failure shows). Same bytes and size either way.
struct ComparedFile {
    std::unique_ptr<uint8_t[]> raw;
    std::vector<uint8_t> loaded;
    uint32_t size = 0; // 0: nothing was read
    const uint8_t* data() const { return raw ? raw.get() : loaded.data(); }
};
ComparedFile ReadComparedFile(const ImageState& img, const std::string& path);

// "1 word differs" / "N words differ".
std::string WordsDifferText(size_t n);
