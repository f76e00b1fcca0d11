// Undo and redo of image changes, each step kept as the words it replaced, and the original word of
// every changed position (as the file was opened or last saved) for Restore Original.
#pragma once
#include "core/image/WordImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class History {
  public:
    explicit History(WordImage& image) : image_(&image) {}
    // The words the steps are stored through from now on (a running game's, while attached).
    void SetImage(WordImage& image) { image_ = &image; }

    // Stores the writes in order as one step. Positions that hold no word are skipped. Returns
    // the number of writes stored; a step is recorded only when a word or a mark changed, and it
    // drops the steps that could be redone.
    size_t Apply(const std::vector<WordWrite>& writes);
    // Writes that put the positions in [first, last] (row positions, step 4) back to their
    // original words with the marks clear; only positions changed since the open or last save.
    std::vector<WordWrite> RestoreWrites(uint32_t first, uint32_t last) const;

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    size_t DoneCount() const { return done_; }
    // Put back the words and marks of the last step done / undone; false when there is none. A
    // step recorded before the last save leaves a word marked when it differs from the saved file
    // (the save cleared the marks it had recorded).
    bool Undo();
    bool Redo();

    // The image now equals the file: after a save. Originals are forgotten.
    void MarkSaved();
    // Open, New and a mode change: no steps, the image equals its file, originals forgotten.
    void Clear();
    // True while the image is in the state of the last open, new or save (eModified clear).
    bool AtSavedPoint() const { return saved_ && *saved_ == done_; }

    // The word the position held at the last open or save, when it was changed since.
    std::optional<uint32_t> Original(uint32_t position) const;
    size_t StepCount() const { return steps_.size(); }

  private:
    struct Step {
        std::vector<WordWrite> undo; // the replaced words and marks, last change first
        std::vector<WordWrite> redo; // the new ones, in the order they were stored
        uint32_t generation;         // saves made before its marks were last set
    };
    // The original word of a position, and the word it held at the saved point.
    struct Kept {
        uint32_t position, word;
    };
    void Replay(Step& s, const std::vector<WordWrite>& writes);
    const uint32_t* FindOriginal(uint32_t position) const;
    // Adds the originals of positions not yet kept; `kept` ascending, each position once.
    void Remember(std::vector<Kept>& kept);

    WordImage* image_;
    std::vector<Step> steps_;
    size_t done_ = 0;
    std::optional<size_t> saved_ = 0; // steps done at the saved point; none once it cannot return
    uint32_t generation_ = 0;
    // Sorted, merged once per large step; small steps (cell edits) go to the map until it grows
    // past a share of the sorted part, so neither a big step nor many small ones cost a hash
    // insert or a whole merge per word.
    std::vector<Kept> originals_;
    std::unordered_map<uint32_t, uint32_t> recent_;
};
