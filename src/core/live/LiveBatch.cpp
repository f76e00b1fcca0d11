#include "core/live/LiveBatch.h"

#include <algorithm>
#include <cstring>

bool LiveBatch::Begin(std::string& error) {
    blocks_.clear();
    writes_.clear();
    failed_.clear();
    requests_ = 0;
    if (watch_.empty()) return true;
    std::sort(watch_.begin(), watch_.end());
    watch_.erase(std::unique(watch_.begin(), watch_.end()), watch_.end());
    std::vector<LiveSource::Span> spans;
    for (uint32_t b : watch_) {
        const uint32_t off = b * kBlock, n = std::min<uint32_t>(kBlock, Size() - off);
        std::vector<uint8_t>& bytes = blocks_[b];
        bytes.assign(kBlock, 0);
        spans.push_back({off, n, bytes.data()});
    }
    ++requests_;
    if (!source_.ReadSpans(spans, error)) {
        failed_ = error;
        blocks_.clear();
        return false;
    }
    return true;
}

uint8_t* LiveBatch::Block(uint32_t index) {
    auto it = blocks_.find(index);
    if (it != blocks_.end()) return it->second.data();
    std::vector<uint8_t> bytes(kBlock, 0);
    const uint32_t off = index * kBlock, n = std::min<uint32_t>(kBlock, Size() - off);
    std::string error;
    ++requests_;
    if (!source_.Read(off, bytes.data(), n, error)) {
        if (failed_.empty()) failed_ = error;
        return nullptr;
    }
    watch_.push_back(index);
    return blocks_.emplace(index, std::move(bytes)).first->second.data();
}

bool LiveBatch::Read(uint32_t offset, uint8_t* out, uint32_t n) {
    for (uint32_t i = 0; i < n;) {
        const uint32_t at = offset + i, b = at / kBlock, in = at % kBlock, k = std::min(n - i, kBlock - in);
        const uint8_t* block = Block(b);
        if (!block) {
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out + i, block + in, k);
        i += k;
    }
    return true;
}

void LiveBatch::Write(uint32_t offset, const uint8_t* data, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        writes_.emplace_back(offset + i, data[i]);
        // Later reads in this refresh see the write, as the emulator's memory would.
        auto it = blocks_.find((offset + i) / kBlock);
        if (it != blocks_.end()) it->second[(offset + i) % kBlock] = data[i];
    }
}

bool LiveBatch::Flush(std::string& error) {
    if (writes_.empty()) return true;
    // The last write of each byte, then runs of adjacent bytes.
    std::stable_sort(writes_.begin(), writes_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, uint32_t>> runs; // offset, start in bytes
    for (size_t i = 0; i < writes_.size(); ++i) {
        if (i + 1 < writes_.size() && writes_[i + 1].first == writes_[i].first) continue;
        const uint32_t off = writes_[i].first;
        if (runs.empty() || runs.back().first + (bytes.size() - runs.back().second) != off)
            runs.emplace_back(off, uint32_t(bytes.size()));
        bytes.push_back(writes_[i].second);
    }
    std::vector<LiveSource::Span> spans;
    for (size_t r = 0; r < runs.size(); ++r) {
        const uint32_t end = r + 1 < runs.size() ? runs[r + 1].second : uint32_t(bytes.size());
        spans.push_back({runs[r].first, end - runs[r].second, bytes.data() + runs[r].second});
    }
    writes_.clear();
    ++requests_;
    if (!source_.WriteSpans(spans, error)) {
        failed_ = error;
        return false;
    }
    return true;
}
