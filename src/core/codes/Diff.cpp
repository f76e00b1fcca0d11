// Comparing two images word by word, and writing the difference.
#include "core/codes/Diff.h"

#include "core/image/Elf.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/WordAccess.h"
#include "core/files/SaveStates.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace {

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// `n` whole words from offset o, both images holding all their bytes.
void DiffWords(const uint8_t* a, const uint8_t* b, uint64_t o, uint64_t n, std::vector<uint32_t>& out) {
    // Eight words at a time with no branch inside: one test covers them while they agree, which
    // is nearly always.
    for (; n >= 8; n -= 8, o += 32) {
        uint64_t x = (Load64(a + o) ^ Load64(b + o)) | (Load64(a + o + 8) ^ Load64(b + o + 8)) |
                     (Load64(a + o + 16) ^ Load64(b + o + 16)) | (Load64(a + o + 24) ^ Load64(b + o + 24));
        if (x == 0) continue;
        for (uint64_t k = o; k < o + 32; k += 4)
            if (Load32(a + k) != Load32(b + k)) out.push_back(uint32_t(k));
    }
    for (; n; --n, o += 4)
        if (Load32(a + o) != Load32(b + o)) out.push_back(uint32_t(o));
}

} // namespace

namespace {

// Whole words from `begin`, or (partial) the one word the common length cuts, of which only the
// bytes below it compare.
struct Span {
    uint64_t begin, n;
    bool partial;
};

// Words [from, to) of the spans laid end to end.
void DiffSpans(const uint8_t* a, const uint8_t* b, uint64_t common, const std::vector<Span>& spans,
               uint64_t from, uint64_t to, std::vector<uint32_t>& out) {
    uint64_t at = 0; // words of the spans before this one
    for (const Span& s : spans) {
        const uint64_t lo = std::max(from, at), hi = std::min(to, at + s.n);
        if (lo < hi) {
            if (s.partial) {
                if (std::memcmp(a + s.begin, b + s.begin, size_t(common - s.begin)) != 0)
                    out.push_back(uint32_t(s.begin));
            } else {
                DiffWords(a, b, s.begin + 4 * (lo - at), hi - lo, out);
            }
        }
        at += s.n;
        if (at >= to) break;
    }
}

constexpr uint64_t kDiffShare = 1 << 20; // words a thread compares at least

} // namespace

DiffResult DiffImages(const uint8_t* oldImage, size_t oldSize, const uint8_t* newImage, size_t newSize,
                      const std::vector<WordRun>& runs) {
    DiffResult r;
    r.oldSize = oldSize;
    r.newSize = newSize;
    r.compared = std::min(oldSize, newSize);
    const uint64_t common = r.compared;
    // The offsets listed are the multiples of 4 in [begin, end); those below common - 3 hold a
    // whole word in both images, and at most one more starts below common.
    const uint64_t fullEnd = common >= 3 ? common - 3 : 0;
    std::vector<Span> spans;
    uint64_t total = 0;
    for (const WordRun& run : runs) {
        uint64_t begin = (uint64_t(run.begin) + 3) & ~uint64_t(3);
        uint64_t end = std::min<uint64_t>(run.end, common);
        if (begin >= end) continue;
        uint64_t full = std::min(end, fullEnd);
        uint64_t n = full > begin ? (full - begin + 3) / 4 : 0;
        if (n) spans.push_back({begin, n, false});
        uint64_t last = begin + 4 * n;
        if (last < end) spans.push_back({last, 1, true});
        total += n + (last < end);
    }
    // Two images of a console's memory are tens of megabytes: the compare is bound by memory
    // reads, which several cores share out. Each takes a stretch and the stretches join in order.
    const unsigned workers = unsigned(
        std::min<uint64_t>({std::max(1u, std::thread::hardware_concurrency()), 8, total / kDiffShare}));
    if (workers < 2) {
        DiffSpans(oldImage, newImage, common, spans, 0, total, r.offsets);
    } else {
        std::vector<std::vector<uint32_t>> found(workers);
        std::vector<std::thread> threads;
        auto share = [&](unsigned t) {
            DiffSpans(oldImage, newImage, common, spans, total * t / workers, total * (t + 1) / workers,
                      found[t]);
        };
        for (unsigned t = 1; t < workers; ++t) {
            try {
                threads.emplace_back(share, t);
            } catch (const std::system_error&) {
                share(t); // no thread to spare: this one does it
            }
        }
        share(0);
        for (std::thread& t : threads)
            t.join();
        size_t n = 0;
        for (const auto& f : found)
            n += f.size();
        r.offsets.reserve(n);
        for (const auto& f : found)
            r.offsets.insert(r.offsets.end(), f.begin(), f.end());
    }
    // Runs come in file order, but keep the promise even for runs given out of order.
    if (!std::is_sorted(r.offsets.begin(), r.offsets.end())) {
        std::sort(r.offsets.begin(), r.offsets.end());
        r.offsets.erase(std::unique(r.offsets.begin(), r.offsets.end()), r.offsets.end());
    }
    return r;
}

DiffResult DiffWithImage(const ImageState& img, const uint8_t* other, size_t otherSize) {
    return DiffImages(other, otherSize, img.ELFData.data(), img.ByteEnd(), ListedRuns(img));
}

namespace {

constexpr size_t kDiffPiece = 1 << 14; // offsets a thread formats at a time

// The lines of offsets [from, to), run k holding the first of them.
void PutDiffLines(const ImageState& img, AtomicWriter& out, const std::vector<WordRun>& runs,
                  const std::vector<uint32_t>& offsets, size_t from, size_t to, size_t k,
                  uint32_t CodeFormat) {
    const uint32_t order = img.mode().ByteOrder;
    for (size_t i = from; i < to; ++i) {
        const uint32_t o = offsets[i];
        while (k + 1 < runs.size() && o >= runs[k].end)
            ++k;
        const uint32_t a = (o + runs[k].delta) | runs[k].orMask;
        uint32_t ram, code = a;
        if (CodesNeedRam(img, CodeFormat) && RomWordToRam(img, o, ram)) code = ram;
        PutExportLine(img, out, CodeFormat, code, LoadWord(img.ELFData.data(), o, order), a);
    }
}

} // namespace

void WriteDiff(const ImageState& img, AtomicWriter& out, const DiffResult& d, uint32_t CodeFormat) {
    PutCodesHeader(img, out, CodeFormat, uint32_t(d.offsets.size()));
    const std::vector<WordRun> runs = ListedRuns(img);
    const std::vector<uint32_t>& offsets = d.offsets;
    const size_t n = offsets.size();
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 7u) - 1;
    // A code line is a few stores, but a listing line is a decode: many of those are formatted on
    // several cores, a round of pieces at a time, and written in order.
    if (CodeFormat != CODES_LISTING || n < 2 * kDiffPiece || workers < 2) {
        PutDiffLines(img, out, runs, offsets, 0, n, 0, CodeFormat);
        return;
    }
    std::vector<std::vector<char>> texts(workers);
    auto format = [&](size_t t, size_t from, size_t to, size_t k) {
        AtomicWriter w;
        w.AttachMemory(&texts[t]);
        PutDiffLines(img, w, runs, offsets, from, to, k, CodeFormat);
        w.Flush();
    };
    size_t k = 0; // the run of the next piece's first offset
    for (size_t round = 0; round < n && !out.failed(); round += workers * kDiffPiece) {
        std::vector<std::thread> threads;
        size_t pieces = 0;
        for (; pieces < workers && round + pieces * kDiffPiece < n; ++pieces) {
            const size_t from = round + pieces * kDiffPiece, to = std::min(n, from + kDiffPiece);
            while (k + 1 < runs.size() && offsets[from] >= runs[k].end)
                ++k;
            texts[pieces].clear();
            try {
                threads.emplace_back(format, pieces, from, to, k);
            } catch (const std::system_error&) {
                format(pieces, from, to, k); // no thread to spare: this one does it
            }
        }
        for (std::thread& t : threads)
            t.join();
        for (size_t t = 0; t < pieces; ++t)
            out.Put(texts[t].data(), texts[t].size());
    }
}

uint32_t LoadComparedFile(const ImageState& img, const std::string& path, std::vector<uint8_t>& image) {
    const ModeRecord& m = img.mode();
    // Read raw into a state of its own: the ELF and ROM readers would replace the header records.
    // In an ELF mode the words compared are those at the same file offsets anyway.
    ModeRecord mode = m;
    ImageState scratch(mode);
    // An ELF mode compares with an ELF only: a dump or a cut file would differ everywhere or nowhere.
    if (m.FileType == FT_ELF) {
        std::FILE* f = OpenForReading(path.c_str());
        if (!f) {
            ShowMessage("Unable to open file (LoadFile,1).");
            return 0;
        }
        if (ReadELF32Headers(scratch, f) != 0) return 0; // closed the file and showed why
        std::fclose(f);
    }
    std::vector<uint8_t> header;
    // A save state compares by its RAM.
    const uint32_t type = IsStateFileType(m.FileType) ? m.FileType : FT_RAW;
    uint32_t size = LoadFile(scratch, image, header, path.c_str(), m.HeaderSize, type);
    if (size == 0 || m.FileType != FT_N64ROM) return size;
    const uint8_t* first = header.size() >= 4 ? header.data() : image.data();
    uint32_t order = 0;
    for (uint32_t o : {BO_LE32, BO_V64, BO_BE32})
        if (LoadWord(first, 0, o) == kN64RomMagic) order = o;
    if (order == 0 || order == m.ByteOrder ||
        (m.ByteOrder != BO_LE32 && m.ByteOrder != BO_V64 && m.ByteOrder != BO_BE32))
        return size;
    for (size_t o = 0; o + 4 <= image.size(); o += 4)
        StoreWord(image.data(), uint32_t(o), LoadWord(image.data(), uint32_t(o), order), m.ByteOrder);
    return size;
}

namespace {

// The file past the mode's header, whole, or nothing. Memory is not cleared first: a whole-process
// diff is mostly reading two images, and clearing one costs a third of reading it.
bool ReadWhole(const char* path, uint32_t HeaderSize, ComparedFile& out) {
    std::FILE* f = OpenForReading(path);
    if (!f) return false;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long len = std::ftell(f);
        if (len > 0 && uint64_t(len) <= 0xFFFFFFFFull && uint64_t(len) > HeaderSize &&
            std::fseek(f, long(HeaderSize), SEEK_SET) == 0) {
            const size_t size = size_t(len) - HeaderSize, padded = (size + 3) & ~size_t(3);
            std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[padded]);
            if (data && std::fread(data.get(), 1, size, f) == size && std::fgetc(f) == EOF) {
                std::memset(data.get() + size, 0, padded - size);
                out.raw = std::move(data);
                out.size = uint32_t(size);
                ok = true;
            }
        }
    }
    std::fclose(f);
    return ok;
}

} // namespace

ComparedFile ReadComparedFile(const ImageState& img, const std::string& path) {
    ComparedFile c;
    // An N64 ROM may come in another layout and an ELF's headers are checked; anything unusual goes
    // the loader's way, for its messages. A save state is read by its RAM.
    const uint32_t type = img.mode().FileType;
    if (type != FT_N64ROM && type != FT_ELF && !IsStateFileType(type) &&
        ReadWhole(path.c_str(), img.mode().HeaderSize, c))
        return c;
    c.raw.reset();
    c.size = LoadComparedFile(img, path, c.loaded);
    return c;
}

std::string DiffResult::SizeNote() const {
    if (!SizesDiffer()) return {};
    auto hex = [](uint64_t v) { // %08X, wider only for a size past 4 GiB
        char t[16];
        PutHex8(t, uint32_t(v >> 32));
        PutHex8(t + 8, uint32_t(v));
        return v >> 32 ? std::string(t, 16) : std::string(t + 8, 8);
    };
    return "Sizes differ (" + hex(oldSize) + " and " + hex(newSize) + " bytes); the first " + hex(compared) +
           " bytes compared.";
}

std::string WordsDifferText(size_t n) {
    return std::to_string(n) + (n == 1 ? " word differs" : " words differ");
}
