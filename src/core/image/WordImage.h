// The words and edit marks of an image as the undo history and paste see them, by row position.
#pragma once
#include <cstddef>
#include <cstdint>

// A row position: in an ELF mode a virtual address, otherwise an image offset. One word to store
// at a row position, with the mark it leaves:
struct WordWrite {
    uint32_t position = 0;
    uint32_t word = 0;
    bool mark = true;
};

class WordImage {
  public:
    virtual ~WordImage() = default;
    // Whether a whole word can be stored at the position (inside the image; in an ELF mode inside
    // a code section).
    virtual bool Holds(uint32_t position) const = 0;
    virtual uint32_t Word(uint32_t position) const = 0;
    virtual bool Marked(uint32_t position) const = 0;
    // Stores each word in the mode's byte order and sets or clears its mark, in order; positions
    // that hold no word are passed over. Whole steps come here at once, so undo stays fast.
    virtual void Put(const WordWrite* writes, size_t n) = 0;
};

struct ImageState;

// The one way words go into an image: each write's word at its row position in the mode's byte
// order, its mark set or cleared, in order. Positions that hold no word (an unmapped ELF address,
// a word past the image) are passed over, and so is every write in an unknown byte order; a mark
// past the mark array is left alone. Returns the number of words stored. eModified is the
// caller's: CommitWords sets it for a commit or a block, the editor's undo step for a step.
size_t StoreWords(ImageState& img, const WordWrite* writes, size_t n);

// The words of an image state under its mode.
class ImageWords final : public WordImage {
  public:
    explicit ImageWords(ImageState& img) : img_(img) {}
    bool Holds(uint32_t position) const override;
    uint32_t Word(uint32_t position) const override;
    bool Marked(uint32_t position) const override;
    void Put(const WordWrite* writes, size_t n) override;

  private:
    ImageState& img_;
};
