// Buffered output for any file the program writes (exports, images, states, settings, search
// files). A file target is written to a temporary file beside it and renamed over it only when
// every byte was written, so an existing file is never left half
// overwritten and a failed export leaves no partial file. A descriptor target (standard output, or a
// device or pipe named as the path) is written straight through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/TextKit.h"

// The file a path finally names: every symbolic link followed, a dangling one to the file it
// names (an export writes through a link and keeps it).
std::string OutputTarget(const std::string& path);

class AtomicWriter {
  public:
    static constexpr size_t kBufferSize = 1 << 20;
    // Room that Reserve may ask for in one go.
    static constexpr size_t kMaxReserve = 4096;

    AtomicWriter();
    ~AtomicWriter(); // a target never committed is removed
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    bool Create(const std::string& path); // false when the file cannot be created
    void AttachDescriptor(int fd);        // not closed here
    // Everything drained is appended to *sink (a piece of a larger export built in memory).
    void AttachMemory(std::vector<char>* sink);
    void Flush() { Drain(); }

    // At least n (at most kMaxReserve) writable bytes at the cursor; Advance commits what was used.
    char* Reserve(size_t n) {
        if (size_t(end_ - cur_) < n) Drain();
        return cur_;
    }
    void Advance(size_t n) { cur_ += n; }
    void Put(const char* s, size_t n); // large blocks go straight to the target

    bool Commit(); // false when any write failed; a file target is then removed
    // Commit in two steps, so several outputs can all be written before any is put in place:
    // Finish writes and closes (a file target stays a temporary), Publish renames it over the target.
    bool Finish();
    bool Publish();
    void Abandon(); // drops everything written so far (a file target is removed)
    // A scratch file whose reader refuses a torn copy (by a checksum) need not wait for the disk
    // before its rename.
    void SkipSync() { sync_ = false; }
    bool failed() const { return failed_; }

  private:
    void Drain();
    void WriteOut(const char* p, size_t n);
    void Close();

    std::unique_ptr<char[]> buf_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    int fd_ = -1;
    bool ownFd_ = false;
    bool failed_ = false;
    bool finished_ = false;
    bool sync_ = true;
    std::vector<char>* memory_ = nullptr;
    std::string tmp_, target_; // tmp_ empty when writing straight to the target
};
