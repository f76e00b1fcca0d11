// A running game's RAM for one refresh of the code engines. The blocks the last refresh read are
// read again in one request at its start, a block first needed now is read when it is needed (and
// from then on with the others), and the writes are kept and sent in one request at its end.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/image/RamAccess.h"
#include "core/live/LiveSource.h"

class LiveBatch final : public RamAccess {
  public:
    static constexpr uint32_t kBlock = 64;
    explicit LiveBatch(LiveSource& source) : source_(source) {}

    // Starts a refresh: the blocks read last time, read again in one request.
    bool Begin(std::string& error);
    // Sends the refresh's writes, runs of adjacent bytes, in one request.
    bool Flush(std::string& error);

    uint32_t Size() const override { return source_.RamSize(); }
    bool Read(uint32_t offset, uint8_t* out, uint32_t n) override;
    void Write(uint32_t offset, const uint8_t* data, uint32_t n) override;

    // Requests made since the last Begin (Begin's own included).
    uint32_t Requests() const { return requests_; }
    // A read or write step that failed in this refresh.
    const std::string& Failed() const { return failed_; }

  private:
    uint8_t* Block(uint32_t index); // null when it could not be read

    LiveSource& source_;
    std::unordered_map<uint32_t, std::vector<uint8_t>> blocks_; // read in this refresh
    std::vector<uint32_t> watch_;                               // blocks to read at the next Begin
    std::vector<std::pair<uint32_t, uint8_t>> writes_;          // offset, byte, in order
    uint32_t requests_ = 0;
    std::string failed_;
};
