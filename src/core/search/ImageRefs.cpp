// References and LUI pairs of the image, and their listing lines.
#include "core/search/ImageRefs.h"

#include "core/image/Elf.h"
#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"

#include <cstring>

namespace {
// In an ELF mode the loaded data sections, for pointers; offsets a code section lists stay out.
std::vector<WordRun> DataRuns(const ImageState& img, const std::vector<WordRun>& code) {
    std::vector<WordRun> runs;
    if (img.mode().FileType != FT_ELF) return runs;
    for (int i = 0; i < img.segmentCount; ++i) {
        const Elf32_Shdr& s = img.segmentHeader[size_t(i)];
        if (!IsLoadedDataSection(s) || s.sh_offset >= img.WordEnd()) continue;
        const uint32_t end = uint32_t(std::min<uint64_t>(SectionOffsetEnd(s), img.WordEnd()));
        const uint32_t delta = s.sh_addr - s.sh_offset;
        uint32_t from = s.sh_offset;
        for (const WordRun& c : code) {
            if (c.end <= from || c.begin >= end) continue;
            if (c.begin > from) runs.push_back({from, c.begin, delta, 0});
            from = std::max(from, c.end);
        }
        if (from < end) runs.push_back({from, end, delta, 0});
    }
    return runs;
}

template <typename F> auto WithImage(const ImageState& img, F f) {
    const std::vector<WordRun> runs = ListedRuns(img), data = DataRuns(img, runs);
    const ModeRecord& m = img.mode();
    RefImage r{img.ELFData.data(),
               std::min<size_t>(img.ELFSize, img.ELFData.size()),
               runs,
               m.ByteOrder,
               m.Language,
               data};
    return f(r);
}
} // namespace

std::vector<Reference> FindImageReferences(const ImageState& img, uint32_t target) {
    return WithImage(img, [&](const RefImage& r) { return FindReferences(r, target); });
}

std::optional<uint32_t> ImagePairAddress(const ImageState& img, uint32_t offset) {
    return WithImage(img, [&](const RefImage& r) { return PairAddress(r, offset); });
}

uint32_t ReferenceWord(const ImageState& img, const Reference& r) {
    if (uint64_t(r.offset) + 4 > img.ELFData.size()) return 0;
    return LoadWord(img.ELFData.data(), r.offset, img.mode().ByteOrder);
}

void WriteReferences(const ImageState& img, AtomicWriter& out, const std::vector<Reference>& refs) {
    const DisOptions options = CurrentDisOptions(img.Show, img.mode());
    for (const Reference& r : refs) {
        char* p = out.Reserve(kListingLineRoom + 16);
        size_t n = FormatListingLine(img, p, r.address, ReferenceWord(img, r), r.address, options);
        const char* kind = RefKindName(r.kind);
        p[n++] = '\t';
        size_t k = std::strlen(kind);
        std::memcpy(p + n, kind, k);
        n += k;
        p[n] = '\r', p[n + 1] = '\n';
        out.Advance(n + 2);
    }
}

int PrintReferences(const ImageState& img, const char* path, const std::vector<Reference>& refs) {
    AtomicWriter out;
    if (!path || !out.Create(path)) return ExportFailed("SaveResults", 1);
    WriteReferences(img, out, refs);
    if (!out.Commit()) return ExportFailed("SaveResults", 2);
    return 1;
}
