// Find Functions: one pass over the code for calls and prologues, then sizes up to the next start.
#include "core/names/SymbolFunctions.h"

#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/Settings.h"
#include "core/names/Fingerprints.h"
#include "isa/Processors.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t kJrRa = 0x03E00008;

bool IsPrologue(uint32_t w) {
    // ADDIU or DADDIU SP,SP with a negative immediate.
    const uint32_t top = w & 0xFFFF8000;
    return top == 0x27BD8000 || top == 0x67BD8000;
}

bool EndsFlow(uint32_t w) {
    return w == kJrRa || (w >> 26) == 2 || (w & 0xFFFF0000) == 0x10000000; // JR RA, J, B
}

struct Candidate {
    uint32_t address;
    uint32_t run;
};

} // namespace

std::vector<FoundFunction> FindFunctions(const RefImage& image, const SymbolTable* named) {
    std::vector<FoundFunction> found;
    const CodeSpans code(image);
    const std::vector<CodeSpans::Span>& spans = code.spans();
    if (spans.empty()) return found;

    std::vector<Candidate> candidates;
    for (uint32_t si = 0; si < spans.size(); ++si) {
        const CodeSpans::Span& s = spans[si];
        // The first non-NOP at or after `o` when it is a prologue.
        auto prologueFrom = [&](uint32_t o) {
            for (int pad = 0; o < s.end && pad < 64; o += 4, ++pad) {
                const uint32_t w = LoadWord(image.data, o, image.byteOrder);
                if (w == 0) continue;
                if (IsPrologue(w)) candidates.push_back({s.first + (o - s.begin), si});
                return;
            }
        };
        prologueFrom(s.begin);
        for (uint32_t o = s.begin; o < s.end; o += 4) {
            const uint32_t w = LoadWord(image.data, o, image.byteOrder);
            if ((w >> 26) == 3) { // JAL
                const uint32_t pc = s.first + (o - s.begin);
                const uint32_t target = ((pc + 4) & 0xF0000000) | ((w & 0x03FFFFFF) << 2);
                if (target >= s.first && target < s.last) {
                    candidates.push_back({target, si});
                } else if (int t = code.SpanOf(target); t >= 0) {
                    candidates.push_back({target, uint32_t(t)});
                }
            } else if (EndsFlow(w) && o + 8 < s.end) {
                prologueFrom(o + 8);
            }
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.address < b.address; });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Candidate& a, const Candidate& b) { return a.address == b.address; }),
                     candidates.end());

    const std::vector<Symbol>* names = named ? &named->symbols() : nullptr;
    auto nextNamedFunction = [&](uint32_t after) -> uint64_t {
        if (!names) return UINT64_MAX;
        auto it = std::upper_bound(names->begin(), names->end(), after,
                                   [](uint32_t a, const Symbol& s) { return a < s.address; });
        for (int steps = 0; it != names->end() && steps < 64; ++it, ++steps)
            if (it->kind == SymbolKind::Function && it->origin != SymbolOrigin::Found) return it->address;
        return UINT64_MAX;
    };
    found.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        const Symbol* has = named ? named->At(c.address) : nullptr;
        if (has && has->origin != SymbolOrigin::Found) continue;
        uint64_t end = spans[c.run].last;
        if (i + 1 < candidates.size()) end = std::min<uint64_t>(end, candidates[i + 1].address);
        end = std::min(end, nextNamedFunction(c.address));
        found.push_back({c.address, uint32_t(end - c.address)});
    }
    return found;
}

std::string FoundFunctionName(uint32_t address) {
    char b[16];
    std::snprintf(b, sizeof b, "func_%08X", address);
    return b;
}

size_t AddFoundFunctions(SymbolTable& table, const std::vector<FoundFunction>& found) {
    table.Reserve(found.size(), found.size() * 13);
    for (const FoundFunction& f : found) {
        const std::string name = FoundFunctionName(f.address);
        Symbol s;
        s.address = f.address, s.rank = 3, s.name = name, s.size = f.size;
        s.kind = SymbolKind::Function, s.origin = SymbolOrigin::Found;
        table.Add(s);
    }
    table.Finish();
    return found.size();
}

std::vector<FoundFunction> FindImageFunctions(const ImageState& img, const SymbolTable* named) {
    const std::vector<WordRun> runs = ListedRuns(img);
    const ModeRecord& m = img.mode();
    RefImage r{img.ELFData.data(), std::min<size_t>(img.ELFSize, img.ELFData.size()), runs, m.ByteOrder,
               m.Language};
    return FindFunctions(r, named);
}
