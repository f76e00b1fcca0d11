// Comparing two images word by word.
#pragma once
#include <cstddef>
#include <cstdint>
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

// The image in force against another image (a file read in the same mode): the words the mode
// lists (code sections in an ELF mode, else every word), the image in force being the new one.
DiffResult DiffWithImage(const ImageState& img, const uint8_t* other, size_t otherSize);

// "1 word differs" / "N words differ".
std::string WordsDifferText(size_t n);
