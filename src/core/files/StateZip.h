// Zip containers of save states, through libzip: entries read as their compressed bytes, and a copy
// written with one entry's data replaced and every other entry copied as it was.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct ZipEntryInfo {
    std::string name;
    uint16_t method = 0; // zip method number
    uint64_t compSize = 0, size = 0;
    uint32_t crc = 0;
    time_t mtime = 0;
    bool encrypted = false;
};

class StateZip {
  public:
    StateZip();
    ~StateZip();
    StateZip(const StateZip&) = delete;
    StateZip& operator=(const StateZip&) = delete;

    // Reads the archive held in `bytes` (which must outlive this object). Refuses a damaged one, an
    // entry whose local header disagrees with the central directory, two entries of one name and
    // a name that climbs out of its folder; `why` says which.
    bool Open(const std::vector<uint8_t>& bytes, std::string& why);
    const std::vector<ZipEntryInfo>& entries() const { return entries_; }
    // The index of the entry named `name`, or -1.
    int Find(const std::string& name) const;
    // The entry's compressed bytes, exactly compSize of them.
    bool ReadRaw(int index, std::vector<uint8_t>& out, std::string& why) const;
    // The first n bytes of the entry, decoding no more of it than they take (stored and Deflate
    // entries; false for other methods, for an entry shorter than n, and for damaged data).
    bool ReadHead(int index, uint8_t* out, size_t n) const;

    // A copy of `bytes` with entry `index` holding `comp` (already compressed by `method`, of
    // uncompressed size `size` and CRC `crc`); every other entry copied as it was.
    static bool WriteReplacing(const std::vector<uint8_t>& bytes, int index, uint16_t method,
                               const std::vector<uint8_t>& comp, uint64_t size, uint32_t crc,
                               std::vector<uint8_t>& out, std::string& why);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<ZipEntryInfo> entries_;
};
