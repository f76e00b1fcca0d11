#include "core/ImageRefs.h"

#include "core/Export.h"
#include "core/Modes.h"
#include "core/TextWriter.h"
#include "core/misc.h"

#include <cstring>

namespace {
template <typename F> auto WithImage(F f) {
    const std::vector<WordRun> runs = ListedRuns();
    const ModeRecord& m = Settings.CurrentMode;
    RefImage img{ELFData.data(), std::min<size_t>(ELFSize, ELFData.size()), runs, m.ByteOrder, m.Language};
    return f(img);
}
} // namespace

std::vector<Reference> FindImageReferences(uint32_t target) {
    return WithImage([&](const RefImage& img) { return FindReferences(img, target); });
}

std::optional<uint32_t> ImagePairAddress(uint32_t offset) {
    return WithImage([&](const RefImage& img) { return PairAddress(img, offset); });
}

uint32_t ReferenceWord(const Reference& r) {
    if (uint64_t(r.offset) + 4 > ELFData.size()) return 0;
    return LoadWord(ELFData.data(), r.offset, Settings.CurrentMode.ByteOrder);
}

void WriteReferences(TextWriter& out, const std::vector<Reference>& refs) {
    const DisOptions options = CurrentDisOptions();
    for (const Reference& r : refs) {
        char* p = out.Reserve(kListingLineRoom + 16);
        size_t n = FormatListingLine(p, r.address, ReferenceWord(r), r.address, options);
        const char* kind = RefKindName(r.kind);
        p[n++] = '\t';
        size_t k = std::strlen(kind);
        std::memcpy(p + n, kind, k);
        n += k;
        p[n] = '\r', p[n + 1] = '\n';
        out.Advance(n + 2);
    }
}

int PrintReferences(const char* path, const std::vector<Reference>& refs) {
    TextWriter out;
    if (!path || !out.Create(path)) return ExportFailed("SaveResults", 1);
    WriteReferences(out, refs);
    if (!out.Commit()) return ExportFailed("SaveResults", 2);
    return 1;
}
