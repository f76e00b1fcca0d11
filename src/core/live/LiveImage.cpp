// A running game's RAM as an image: pages read on demand, writes read back.
#include "core/live/LiveImage.h"

#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstring>

void LiveImage::Attach(ImageState& img, std::unique_ptr<LiveSource> source) {
    img_ = &img;
    source_ = std::move(source);
    ramSize_ = source_->RamSize();
    img.Mode = source_->Mode();
    img.ELFData.assign(ramSize_, 0);
    img.ELFSize = ramSize_;
    img.hData.clear();
    img.Results.clear();
    img.rescount = img.reslisted = 0;
    img.eModified = 0;
    img.eReadOnly = 0;
    img.eFileName.clear();
    img.eFileCRC.reset();
    img.crcBytes.clear();
    img.CurrAddy = 0;
    MakeEditMarks(img);
    loaded_.assign((ramSize_ + kPage - 1) / kPage, 0);
    unreadable_ = 0;
}

void LiveImage::MoveTo(ImageState& img) {
    if (!img_ || &img == img_) return;
    img.Mode = img_->mode();
    img.ELFData.swap(img_->ELFData);
    img.ELFSize = img_->ELFSize;
    img.hData.clear();
    img.Results.clear();
    img.rescount = img.reslisted = 0;
    img.eModified = 0;
    img.eReadOnly = 0;
    img.eFileName.clear();
    img.eFileCRC.reset();
    img.CurrAddy = 0;
    MakeEditMarks(img);
    img_ = &img;
}

void LiveImage::Detach() {
    source_.reset();
    img_ = nullptr;
    loaded_.clear();
}

bool LiveImage::ReadPages(uint32_t first, uint32_t last, std::string& error) {
    // Runs of pages in one Read; a run the target refuses is tried again page by page.
    const uint32_t run = 64;
    for (uint32_t p = first; p <= last;) {
        if (loaded_[p]) {
            ++p;
            continue;
        }
        uint32_t q = p;
        while (q + 1 <= last && q + 1 - p < run && !loaded_[q + 1])
            ++q;
        const uint32_t off = p * kPage, n = std::min((q + 1) * kPage, ramSize_) - off;
        if (source_->Read(off, img_->ELFData.data() + off, n, error)) {
            std::fill(loaded_.begin() + p, loaded_.begin() + q + 1, 1);
        } else if (!source_->LastReadRefused()) {
            return false;
        } else {
            for (uint32_t k = p; k <= q; ++k) {
                const uint32_t o = k * kPage, m = std::min(o + kPage, ramSize_) - o;
                if (!source_->Read(o, img_->ELFData.data() + o, m, error)) {
                    if (!source_->LastReadRefused()) return false;
                    std::memset(img_->ELFData.data() + o, 0, m);
                    ++unreadable_;
                }
                loaded_[k] = 1;
            }
        }
        p = q + 1;
    }
    error.clear();
    return true;
}

bool LiveImage::Ensure(uint32_t offset, uint32_t n, std::string& error) {
    if (!source_) {
        error = "not attached";
        return false;
    }
    if (n == 0 || offset >= ramSize_) return true;
    const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(offset) + n, ramSize_));
    return ReadPages(offset / kPage, (end - 1) / kPage, error);
}

bool LiveImage::Refresh(uint32_t offset, uint32_t n, std::vector<uint32_t>& changed, std::string& error) {
    changed.clear();
    if (!source_) {
        error = "not attached";
        return false;
    }
    if (offset >= ramSize_ || n == 0) return true;
    offset &= ~3u;
    const uint32_t end = uint32_t(std::min<uint64_t>((uint64_t(offset) + n + 3) & ~3ull, ramSize_));
    std::vector<uint8_t> fresh(end - offset);
    if (!source_->Read(offset, fresh.data(), uint32_t(fresh.size()), error)) return false;
    uint8_t* held = img_->ELFData.data() + offset;
    for (uint32_t i = 0; i < fresh.size(); i += 4)
        if (std::memcmp(held + i, fresh.data() + i, std::min<size_t>(4, fresh.size() - i)) != 0)
            changed.push_back(offset + i);
    std::memcpy(held, fresh.data(), fresh.size());
    return true;
}

bool LiveImage::WriteWord(uint32_t offset, uint32_t word, std::string& error) {
    if (!source_) {
        error = "not attached";
        return false;
    }
    if (offset % 4 != 0 || uint64_t(offset) + 4 > ramSize_) {
        error = "address " + Hex8(offset) + " is outside the game's RAM";
        return false;
    }
    uint8_t bytes[4] = {};
    StoreWord(bytes, 0, word, img_->mode().ByteOrder);
    if (!source_->Write(offset, bytes, 4, error)) return false;
    std::memcpy(img_->ELFData.data() + offset, bytes, 4);
    return true;
}

bool LiveImage::Snapshot(std::vector<uint8_t>& out, std::string& error) {
    if (!source_) {
        error = "not attached";
        return false;
    }
    std::fill(loaded_.begin(), loaded_.end(), 0);
    unreadable_ = 0;
    if (!EnsureAll(error)) return false;
    out.assign(img_->ELFData.begin(), img_->ELFData.begin() + ramSize_);
    return true;
}
