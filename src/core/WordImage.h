// The words and edit marks of an image as the undo history and paste see them, by row position.
#pragma once
#include <cstdint>

// A row position: in an ELF mode a virtual address, otherwise an image offset.
class WordImage {
  public:
    virtual ~WordImage() = default;
    // Whether a whole word can be stored at the position (inside the image; in an ELF mode inside
    // a code section).
    virtual bool Holds(uint32_t position) const = 0;
    virtual uint32_t Word(uint32_t position) const = 0;
    virtual bool Marked(uint32_t position) const = 0;
    // Stores the word in the mode's byte order and sets or clears its mark; only called where
    // Holds answers true.
    virtual void Put(uint32_t position, uint32_t word, bool mark) = 0;
};

// The process-wide image under the mode in force.
WordImage& ImageInForce();
