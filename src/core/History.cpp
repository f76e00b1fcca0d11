// Undo and redo steps over a WordImage, the saved point and the original words.
#include "core/History.h"

#include <algorithm>

size_t History::Apply(const std::vector<WordWrite>& writes) {
    Step step{{}, {}, generation_};
    size_t stored = 0;
    for (const WordWrite& w : writes) {
        if (!image_->Holds(w.position)) continue;
        ++stored;
        uint32_t old = image_->Word(w.position);
        bool oldMark = image_->Marked(w.position);
        if (old == w.word && oldMark == w.mark) continue;
        Remember(w.position, old);
        image_->Put(&w, 1); // one at a time: a later write of the same word reads this one
        step.undo.push_back({w.position, old, oldMark});
        step.redo.push_back(w);
    }
    if (step.redo.empty()) return stored;
    std::reverse(step.undo.begin(), step.undo.end());
    steps_.erase(steps_.begin() + std::ptrdiff_t(done_), steps_.end());
    if (saved_ && *saved_ > done_) saved_.reset(); // the saved state was among the dropped steps
    steps_.push_back(std::move(step));
    ++done_;
    return stored;
}

std::vector<WordWrite> History::RestoreWrites(uint32_t first, uint32_t last) const {
    std::vector<WordWrite> writes;
    for (uint64_t p = first; p <= last; p += 4) {
        uint32_t pos = uint32_t(p);
        if (!image_->Holds(pos)) continue;
        if (auto it = originals_.find(pos); it != originals_.end())
            writes.push_back({pos, it->second, false});
        else if (image_->Marked(pos)) // marked but never changed: only the mark goes
            writes.push_back({pos, image_->Word(pos), false});
    }
    return writes;
}

bool History::Undo() {
    if (!CanUndo()) return false;
    Step& s = steps_[--done_];
    Replay(s, s.undo);
    return true;
}

bool History::Redo() {
    if (!CanRedo()) return false;
    Step& s = steps_[done_++];
    Replay(s, s.redo);
    return true;
}

void History::Replay(Step& s, const std::vector<WordWrite>& writes) {
    if (s.generation != generation_) {
        // Recorded before the last save, which cleared every mark: from now on a mark of this
        // step tells that the word differs from the saved file, so the exports still see every
        // change. Unchanged since the save, a word still is the saved one.
        for (const auto* list : {&s.undo, &s.redo})
            for (const WordWrite& w : *list)
                if (!originals_.count(w.position)) originals_.emplace(w.position, image_->Word(w.position));
        for (auto* list : {&s.undo, &s.redo})
            for (WordWrite& w : *list)
                w.mark = w.word != originals_[w.position];
        s.generation = generation_;
    }
    image_->Put(writes.data(), writes.size());
}

void History::Remember(uint32_t position, uint32_t word) {
    originals_.try_emplace(position, word);
}

void History::MarkSaved() {
    saved_ = done_;
    ++generation_;
    originals_.clear();
}

void History::Clear() {
    steps_.clear();
    done_ = 0;
    saved_ = 0;
    originals_.clear();
}

std::optional<uint32_t> History::Original(uint32_t position) const {
    auto it = originals_.find(position);
    if (it == originals_.end()) return std::nullopt;
    return it->second;
}
