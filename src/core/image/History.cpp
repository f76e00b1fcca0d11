// Undo and redo steps over a WordImage, the saved point and the original words.
#include "core/image/History.h"
#include "core/image/KeySort.h"

#include <algorithm>

size_t History::Apply(const std::vector<WordWrite>& writes) {
    // The writes that hold a word, and beside each the word and mark its position had before it.
    // Kept in the step's own lists from the start: Compare With File can make a step of every
    // word, and a second copy of it would double the peak.
    Step step{{}, {}, generation_};
    std::vector<WordWrite>& redo = step.redo;
    std::vector<WordWrite>& undo = step.undo;
    redo.reserve(writes.size());
    undo.reserve(writes.size());
    bool ascending = true;
    for (const WordWrite& w : writes) {
        if (!image_->Holds(w.position)) continue;
        ascending = ascending && (redo.empty() || redo.back().position < w.position);
        redo.push_back(w);
        undo.push_back({w.position, image_->Word(w.position), image_->Marked(w.position)});
    }
    const size_t n = redo.size();
    auto changes = [&](size_t k) { return undo[k].word != redo[k].word || undo[k].mark != redo[k].mark; };
    // The original of a changed position is its word before the step: writes before the first
    // change of it left it as it was.
    std::vector<Kept> kept;
    if (ascending) {
        for (size_t k = 0; k < n; ++k)
            if (changes(k)) kept.push_back({undo[k].position, undo[k].word});
    } else {
        // Positions in ascending order, each group in step order. A later write of a position
        // replaces what the earlier one stored, not what the image held.
        std::vector<uint64_t> keys(n);
        for (size_t k = 0; k < n; ++k)
            keys[k] = uint64_t(redo[k].position) << 32 | k;
        SortByHigh32(keys); // position << 32 | index
        for (size_t j = 1; j < n; ++j)
            if (keys[j] >> 32 == keys[j - 1] >> 32) undo[uint32_t(keys[j])] = redo[uint32_t(keys[j - 1])];
        for (size_t j = 0; j < n;) {
            const uint64_t position = keys[j] >> 32;
            const size_t first = uint32_t(keys[j]);
            bool any = false;
            for (; j < n && keys[j] >> 32 == position; ++j)
                any = any || changes(uint32_t(keys[j]));
            if (any) kept.push_back({undo[first].position, undo[first].word});
        }
    }
    // Writes that change nothing leave the step.
    size_t m = 0;
    for (size_t k = 0; k < n; ++k)
        if (changes(k)) undo[m] = undo[k], redo[m] = redo[k], ++m;
    undo.resize(m);
    redo.resize(m);
    if (m < n / 2) undo.shrink_to_fit(), redo.shrink_to_fit();
    if (m == 0) return n;
    Remember(kept);
    image_->Put(redo.data(), redo.size());
    std::reverse(undo.begin(), undo.end());
    steps_.erase(steps_.begin() + std::ptrdiff_t(done_), steps_.end());
    if (saved_ && *saved_ > done_) saved_.reset(); // the saved state was among the dropped steps
    steps_.push_back(std::move(step));
    ++done_;
    return n;
}

std::vector<WordWrite> History::RestoreWrites(uint32_t first, uint32_t last) const {
    std::vector<WordWrite> writes;
    for (uint64_t p = first; p <= last; p += 4) {
        uint32_t pos = uint32_t(p);
        if (!image_->Holds(pos)) continue;
        if (const uint32_t* o = FindOriginal(pos))
            writes.push_back({pos, *o, false});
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
        // change. Unchanged since the save, a word still is the saved one. Both lists hold the
        // same positions.
        std::vector<Kept> kept;
        for (const WordWrite& w : s.undo)
            if (!FindOriginal(w.position)) kept.push_back({w.position, image_->Word(w.position)});
        std::sort(kept.begin(), kept.end(), [](Kept a, Kept b) { return a.position < b.position; });
        kept.erase(
            std::unique(kept.begin(), kept.end(), [](Kept a, Kept b) { return a.position == b.position; }),
            kept.end());
        Remember(kept);
        for (auto* list : {&s.undo, &s.redo})
            for (WordWrite& w : *list)
                w.mark = w.word != *FindOriginal(w.position);
        s.generation = generation_;
    }
    image_->Put(writes.data(), writes.size());
}

const uint32_t* History::FindOriginal(uint32_t position) const {
    auto it = std::lower_bound(originals_.begin(), originals_.end(), position,
                               [](const Kept& k, uint32_t p) { return k.position < p; });
    if (it != originals_.end() && it->position == position) return &it->word;
    auto r = recent_.find(position);
    return r == recent_.end() ? nullptr : &r->second;
}

void History::Remember(std::vector<Kept>& kept) {
    auto byPosition = [](const Kept& a, const Kept& b) { return a.position < b.position; };
    if (kept.size() <= 64 && recent_.size() + kept.size() <= std::max<size_t>(4096, originals_.size() / 16)) {
        for (const Kept& k : kept)
            if (!FindOriginal(k.position)) recent_.emplace(k.position, k.word);
        return;
    }
    // Kept first wins: the map's words are older than the step's, the sorted part's older still.
    auto merge = [&](std::vector<Kept>& older, std::vector<Kept>& newer) {
        std::vector<Kept> out;
        out.reserve(older.size() + newer.size());
        size_t i = 0, j = 0;
        while (i < older.size() || j < newer.size()) {
            if (j == newer.size() || (i < older.size() && older[i].position <= newer[j].position)) {
                if (j < newer.size() && older[i].position == newer[j].position) ++j;
                out.push_back(older[i++]);
            } else {
                out.push_back(newer[j++]);
            }
        }
        newer.swap(out);
    };
    if (!recent_.empty()) {
        std::vector<Kept> r;
        r.reserve(recent_.size());
        for (const auto& [p, w] : recent_)
            r.push_back({p, w});
        std::sort(r.begin(), r.end(), byPosition);
        recent_.clear();
        merge(r, kept);
    }
    if (originals_.empty())
        originals_.swap(kept);
    else
        merge(originals_, kept), originals_.swap(kept);
}

void History::MarkSaved() {
    saved_ = done_;
    ++generation_;
    originals_.clear();
    recent_.clear();
}

void History::Clear() {
    steps_.clear();
    done_ = 0;
    saved_ = 0;
    originals_.clear();
    recent_.clear();
}

std::optional<uint32_t> History::Original(uint32_t position) const {
    if (const uint32_t* o = FindOriginal(position)) return *o;
    return std::nullopt;
}
