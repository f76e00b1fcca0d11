#include "core/Export.h"

#include "core/Messages.h"
#include "core/Modes.h"
#include "core/TextWriter.h"
#include "core/elf.h"
#include "core/misc.h"
#include "disasm/Dislib.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// Longest line: address, blank, value, two blanks, the decoder's text area, CR LF.
constexpr size_t kLineRoom = 8 + 1 + 8 + 2 + 1024 + 2;
static_assert(kLineRoom <= TextWriter::kMaxReserve);

// Offsets below this hold a whole word inside the buffer and start below ELFSize.
uint32_t WordLimit() {
    size_t n = ELFData.size();
    if (n < 4) return 0;
    return uint32_t(std::min<uint64_t>(ELFSize, n - 3));
}

bool Marked(uint32_t o, uint32_t ws) {
    uint32_t i = o / ws;
    return (i >> 3) < ModData.size() && GetBitFlag(ModData.data(), i);
}

void PutHalfLine(char* p, uint32_t a, uint32_t half) {
    PutHex8(p, a);
    p[8] = ' ';
    PutHex4(p + 9, half);
    p[13] = '\r', p[14] = '\n';
}
} // namespace

void PutExportLine(TextWriter& out, uint32_t CodeFormat, uint32_t A, uint32_t V, uint32_t disAddress) {
    switch (CodeFormat) {
    case CODES_LISTING: {
        char* p = out.Reserve(kLineRoom);
        PutHex8(p, A);
        p[8] = ' ';
        PutHex8(p + 9, V);
        p[17] = ' ', p[18] = ' ';
        int n = DisassembleLen(disAddress, V, p + 19, Settings.CurrentMode.Language, CurrentDisOptions());
        if (n < 0) n = 0;
        size_t len = 19 + std::min<size_t>(size_t(n), 1024);
        p[len] = '\r', p[len + 1] = '\n';
        out.Advance(len + 2);
        break;
    }
    case CODES_PS2: {
        char* p = out.Reserve(19);
        PutHex8(p, A | 0x20000000);
        p[8] = ' ';
        PutHex8(p + 9, V);
        p[17] = '\r', p[18] = '\n';
        out.Advance(19);
        break;
    }
    case CODES_PS1: { // low half first, as the console keeps a word in memory
        char* p = out.Reserve(30);
        PutHalfLine(p, A | 0x80000000, V & 0xFFFF);
        PutHalfLine(p + 15, (A + 2) | 0x80000000, V >> 16);
        out.Advance(30);
        break;
    }
    case CODES_N64: {
        char* p = out.Reserve(30);
        PutHalfLine(p, A | 0x81000000, V >> 16);
        PutHalfLine(p + 15, (A + 2) | 0x81000000, V & 0xFFFF);
        out.Advance(30);
        break;
    }
    default:
        break;
    }
}

std::vector<WordRun> ListedRuns() {
    const ModeRecord& m = Settings.CurrentMode;
    const uint32_t limit = WordLimit();
    std::vector<WordRun> runs;
    if (limit == 0) return runs;
    if (m.FileType != FT_ELF) {
        runs.push_back({0, limit, m.VirtualOffset, m.AddressMask});
        return runs;
    }
    // Cut the offsets at every code section edge; inside each piece the first section holding
    // its start holds all of it, which is the section every per-offset lookup would pick.
    std::vector<uint32_t> cuts = {0, limit};
    for (int i = 0; i < segmentCount; ++i) {
        const Elf32_Shdr& s = segmentHeader[size_t(i)];
        if (!IsCodeSection(s)) continue;
        cuts.push_back(uint32_t(std::min<uint64_t>(s.sh_offset, limit)));
        cuts.push_back(uint32_t(std::min<uint64_t>(uint64_t(s.sh_offset) + s.sh_size, limit)));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        uint32_t a = cuts[k], b = cuts[k + 1];
        for (int i = 0; i < segmentCount; ++i) {
            const Elf32_Shdr& s = segmentHeader[size_t(i)];
            if (IsCodeSection(s) && a >= s.sh_offset && uint64_t(a) < uint64_t(s.sh_offset) + s.sh_size) {
                uint32_t delta = s.sh_addr - s.sh_offset;
                if (!runs.empty() && runs.back().end == a && runs.back().delta == delta)
                    runs.back().end = b;
                else
                    runs.push_back({a, b, delta, 0});
                break;
            }
        }
    }
    return runs;
}

void WriteDisFile(TextWriter& out, uint32_t ChangedOnly, uint32_t CodeFormat) {
    const uint32_t order = Settings.CurrentMode.ByteOrder;
    const uint32_t ws = EffectiveWordSize();
    const uint8_t* d = ELFData.data();
    for (const WordRun& r : ListedRuns()) {
        for (uint64_t o = (uint64_t(r.begin) + 3) & ~uint64_t(3); o < r.end; o += 4) {
            uint32_t off = uint32_t(o);
            if (ChangedOnly == 1 && !Marked(off, ws)) continue;
            uint32_t a = (off + r.delta) | r.orMask;
            PutExportLine(out, CodeFormat, a, LoadWord(d, off, order), a);
        }
    }
}

void WriteDisPage(TextWriter& out, uint32_t start, uint32_t rows, uint32_t CodeFormat) {
    const ModeRecord& m = Settings.CurrentMode;
    const bool elf = m.FileType == FT_ELF;
    for (uint64_t r = 0; r < rows; ++r) {
        uint32_t p = start + uint32_t(4 * r);
        uint32_t v;
        if (elf) {
            v = GetELF32Word(p);
        } else {
            if (p >= ELFSize || uint64_t(start) + 4 * r >= 0x100000000ull) break;
            v = ImageWord(p);
        }
        uint32_t shown = p + m.VirtualOffset;
        PutExportLine(out, CodeFormat, shown | m.AddressMask, v, shown);
    }
}

int ExportFailed(const char* what, int step) {
    ShowMessage(std::string(step == 1 ? "Unable to open file (" : "Unable to write file (") + what + "," +
                std::to_string(step) + ").");
    return 0;
}

int PrintDisFile(const char* path, uint32_t ChangedOnly, uint32_t CodeFormat) {
    TextWriter out;
    if (!path || !out.Create(path)) return ExportFailed("PrintDisFile", 1);
    WriteDisFile(out, ChangedOnly, CodeFormat);
    if (!out.Commit()) return ExportFailed("PrintDisFile", 2);
    return 1;
}

int PrintDisPage(const char* path, uint32_t start, uint32_t rows, uint32_t CodeFormat) {
    TextWriter out;
    if (!path || !out.Create(path)) return ExportFailed("PrintDisPage", 1);
    WriteDisPage(out, start, rows, CodeFormat);
    if (!out.Commit()) return ExportFailed("PrintDisPage", 2);
    return 1;
}
