// An image whose bytes are a running game's RAM. Attaching makes the image state the RAM's size in
// the source's mode; pages are read when first needed and kept, the shown rows are read again on
// each refresh, and a word is stored only once the game holds it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/live/LiveSource.h"

struct ImageState;

class LiveImage {
  public:
    static constexpr uint32_t kPage = 0x1000;

    // Replaces img with the game's RAM (all zero until read) in the source's mode; eFileName is
    // cleared, since there is no file behind it.
    void Attach(ImageState& img, std::unique_ptr<LiveSource> source);
    // Hands the attached RAM (read so far) over to `img`, which the image is from then on.
    void MoveTo(ImageState& img);
    void Detach();
    bool Attached() const { return source_ != nullptr; }
    LiveSource* Source() const { return source_.get(); }

    // Reads every page of [offset, offset + n) not read yet. Pages the target refuses (unmapped
    // memory behind a GDB stub) stay zero and are counted in Unreadable(); a broken link fails.
    bool Ensure(uint32_t offset, uint32_t n, std::string& error);
    bool EnsureAll(std::string& error) { return Ensure(0, ramSize_, error); }
    uint32_t Unreadable() const { return unreadable_; }

    // Reads [offset, offset + n) again (cut to the RAM) and stores it in the image; `changed` gets
    // the offsets of the words whose bytes differ from what the image held.
    bool Refresh(uint32_t offset, uint32_t n, std::vector<uint32_t>& changed, std::string& error);

    // Writes `word` at `offset` in the mode's byte order and reads it back; only then does the
    // image hold it. The image's edit marks are left to the caller.
    bool WriteWord(uint32_t offset, uint32_t word, std::string& error);

    // The whole RAM read fresh, for a snapshot file or a cheat-search step.
    bool Snapshot(std::vector<uint8_t>& out, std::string& error);

  private:
    bool ReadPages(uint32_t first, uint32_t last, std::string& error);

    ImageState* img_ = nullptr;
    std::unique_ptr<LiveSource> source_;
    std::vector<uint8_t> loaded_; // one byte per page
    uint32_t ramSize_ = 0;
    uint32_t unreadable_ = 0;
};
