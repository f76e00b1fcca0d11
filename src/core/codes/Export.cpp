// Listing and code lines of an image, formatted into the writer's buffer.
#include "core/codes/Export.h"

#include "core/image/Results.h"
#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Messages.h"
#include "core/image/WordAccess.h"
#include "core/image/Marks.h"
#include "core/codes/Pnach.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "disasm/Disassemble.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>

namespace {
// Longest line: address, blank, value, two blanks, the decoder's text area, CR LF.
constexpr size_t kLineRoom = kListingLineRoom;
static_assert(kLineRoom <= AtomicWriter::kMaxReserve);

bool Marked(const ImageState& img, uint32_t o, uint32_t ws) {
    uint32_t i = o / ws;
    return (i >> 3) < img.ModData.size() && GetBitFlag(img.ModData.data(), i);
}

// The bytes a pnach of the changes also compares with: the file its CRC names. Its lines are then
// the marked words and every word that differs from that file, saved since or not.
const uint8_t* PnachBase(const ImageState& img, ListedWords which, uint32_t CodeFormat) {
    if (which != ListedWords::Changed || CodeFormat != CODES_PNACH || img.mode().FileType != FT_ELF ||
        !img.eFileCRC || img.crcBytes.size() < img.ByteEnd())
        return nullptr;
    return img.crcBytes.data();
}

bool Listed(const ImageState& img, uint32_t o, uint32_t ws, ListedWords which, const uint8_t* base) {
    return which == ListedWords::All || Marked(img, o, ws) ||
           (base && std::memcmp(img.ELFData.data() + o, base + o, 4) != 0);
}

void PutHalfLine(char* p, uint32_t a, uint32_t half) {
    PutHex8(p, a);
    p[8] = ' ';
    PutHex4(p + 9, half);
    p[13] = '\r', p[14] = '\n';
}
} // namespace

size_t FormatListingLine(const ImageState& img, char* p, uint32_t A, uint32_t V, uint32_t disAddress,
                         const DisOptions& options) {
    PutHex8(p, A);
    p[8] = ' ';
    PutHex8(p + 9, V);
    p[17] = ' ', p[18] = ' ';
    int n = DisassembleLen(disAddress, V, p + 19, img.mode().Language, options);
    if (n < 0) n = 0;
    return 19 + std::min<size_t>(size_t(n), 1024);
}

static void PutListingLine(const ImageState& img, AtomicWriter& out, uint32_t A, uint32_t V,
                           uint32_t disAddress, const DisOptions& o) {
    char* p = out.Reserve(kLineRoom);
    size_t len = FormatListingLine(img, p, A, V, disAddress, o);
    p[len] = '\r', p[len + 1] = '\n';
    out.Advance(len + 2);
}

void PutExportLine(const ImageState& img, AtomicWriter& out, uint32_t CodeFormat, uint32_t A, uint32_t V,
                   uint32_t disAddress) {
    switch (CodeFormat) {
    case CODES_LISTING:
        PutListingLine(img, out, A, V, disAddress, CurrentDisOptions(img.Show, img.mode()));
        break;
    case CODES_LABELS: {
        const SymbolTable& t = img.Symbols;
        if (const Symbol* s = t.At(A)) {
            size_t n = std::min<size_t>(s->name.size(), 1024);
            char* p = out.Reserve(n + 3);
            std::memcpy(p, s->name.data(), n);
            p[n] = ':', p[n + 1] = '\r', p[n + 2] = '\n';
            out.Advance(n + 3);
        }
        PutListingLine(img, out, A, V, disAddress, WithTargetNames(CurrentDisOptions(img.Show, img.mode()), &t));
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
    case CODES_PNACH:
        PutPnachLine(out, A, V);
        break;
    default:
        break;
    }
}

void PutCodesHeader(const ImageState& img, AtomicWriter& out, uint32_t CodeFormat, uint32_t words) {
    if (CodeFormat != CODES_PNACH) return;
    const bool elf = img.mode().FileType == FT_ELF && img.eFileCRC;
    PutPnachHeader(out, PnachImageName(img.eFileName), words, elf ? &*img.eFileCRC : nullptr);
}

namespace {
constexpr uint32_t kBootRom = 0x1000, kBootSize = 0x100000;

// The entry point from the header copy, read in the image's byte order as the header viewer reads it.
bool RomEntry(const ImageState& img, uint32_t& pc) {
    const uint32_t order = img.mode().ByteOrder;
    if (img.hData.size() < 0x40 || (order != BO_LE32 && order != BO_V64 && order != BO_BE32)) return false;
    if (LoadWord(img.hData.data(), 0, order) != 0x80371240) return false;
    pc = LoadWord(img.hData.data(), 8, order);
    return true;
}
} // namespace

bool CodesNeedRam(const ImageState& img, uint32_t CodeFormat) {
    return img.mode().FileType == FT_N64ROM && CodeFormat != CODES_LISTING && CodeFormat != CODES_LABELS;
}

bool RomWordToRam(const ImageState& img, uint32_t offset, uint32_t& ram) {
    uint32_t pc;
    const uint64_t rom = uint64_t(offset) + img.mode().HeaderSize;
    if (!RomEntry(img, pc) || rom < kBootRom || rom - kBootRom >= kBootSize) return false;
    ram = pc + uint32_t(rom - kBootRom);
    return true;
}

bool RamToRomOffset(const ImageState& img, uint32_t address, uint32_t& offset) {
    uint32_t pc;
    if (!RomEntry(img, pc)) return false;
    const uint32_t k = (address & 0x1FFFFFFF) - (pc & 0x1FFFFFFF);
    const uint64_t rom = uint64_t(kBootRom) + k;
    if (k >= kBootSize || rom < img.mode().HeaderSize) return false;
    offset = uint32_t(rom - img.mode().HeaderSize);
    return true;
}

std::string RomCodeProblem(const ImageState& img, uint32_t CodeFormat, uint32_t offset) {
    uint32_t ram, pc;
    if (!CodesNeedRam(img, CodeFormat) || RomWordToRam(img, offset, ram)) return "";
    const ModeRecord& m = img.mode();
    const std::string at = "Address " + Hex8(AddressOfPosition(m, offset));
    if (!RomEntry(img, pc)) return at + ": the ROM's header gives no entry point, so no code can address it.";
    return at + " is outside the ROM's boot segment (ROM 00001000-00100FFF, loaded at " + Hex8(pc) +
           "), so no code can address it in RAM.";
}

std::string RomCodesProblem(const ImageState& img, uint32_t CodeFormat) {
    if (!CodesNeedRam(img, CodeFormat)) return "";
    const uint32_t ws = EffectiveWordSize(img.mode());
    for (uint64_t o = 0; o < img.WordEnd(); o += 4)
        if (Marked(img, uint32_t(o), ws))
            if (std::string why = RomCodeProblem(img, CodeFormat, uint32_t(o)); !why.empty()) return why;
    return "";
}

std::string RomPageProblem(const ImageState& img, uint32_t CodeFormat, uint32_t start, uint32_t rows) {
    if (!CodesNeedRam(img, CodeFormat)) return "";
    for (uint64_t r = 0; r < rows; ++r) {
        const uint64_t p = uint64_t(start) + 4 * r;
        if (p >= img.ELFSize) break;
        if (std::string why = RomCodeProblem(img, CodeFormat, uint32_t(p)); !why.empty()) return why;
    }
    return "";
}

// The address a code line of the word at `offset` carries: its RAM address in the N64 ROM mode.
static uint32_t CodeLineAddress(const ImageState& img, uint32_t CodeFormat, uint32_t offset, uint32_t shown) {
    uint32_t ram;
    return CodesNeedRam(img, CodeFormat) && RomWordToRam(img, offset, ram) ? ram : shown;
}

std::vector<WordRun> ListedRuns(const ImageState& img) {
    const ModeRecord& m = img.mode();
    const uint32_t limit = img.WordEnd();
    std::vector<WordRun> runs;
    if (limit == 0) return runs;
    if (m.FileType != FT_ELF) {
        runs.push_back({0, limit, m.VirtualOffset, m.AddressMask});
        return runs;
    }
    // Cut the offsets at every code section edge; inside each piece the first section holding
    // its start holds all of it, which is the section every per-offset lookup would pick.
    std::vector<uint32_t> cuts = {0, limit};
    for (int i = 0; i < img.segmentCount; ++i) {
        const Elf32_Shdr& s = img.segmentHeader[size_t(i)];
        if (!IsCodeSection(s)) continue;
        cuts.push_back(uint32_t(std::min<uint64_t>(s.sh_offset, limit)));
        cuts.push_back(uint32_t(std::min<uint64_t>(SectionOffsetEnd(s), limit)));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        uint32_t a = cuts[k], b = cuts[k + 1];
        for (int i = 0; i < img.segmentCount; ++i) {
            const Elf32_Shdr& s = img.segmentHeader[size_t(i)];
            if (IsCodeSection(s) && a >= s.sh_offset && uint64_t(a) < SectionOffsetEnd(s)) {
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

namespace {
// Words per piece of a parallel listing: about 700 KB of text, large enough to keep the hand-over
// cost small and small enough that the pieces in flight stay a few megabytes.
constexpr uint32_t kPieceWords = 1 << 14;

struct Piece {
    WordRun run;
    uint32_t begin, end; // first offset (a multiple of 4) and the end of the piece
};

void FormatPiece(const ImageState& img, AtomicWriter& out, const Piece& p, ListedWords which,
                 uint32_t CodeFormat) {
    const uint32_t order = img.mode().ByteOrder;
    const uint32_t ws = EffectiveWordSize(img.mode());
    const uint8_t* d = img.ELFData.data();
    auto line = [&](uint32_t off) {
        uint32_t a = (off + p.run.delta) | p.run.orMask;
        PutExportLine(img, out, CodeFormat, CodeLineAddress(img, CodeFormat, off, a), LoadWord(d, off, order), a);
    };
    if (which == ListedWords::Results) {
        ForEachResult(img, p.begin, p.end, line);
        return;
    }
    const uint8_t* base = PnachBase(img, which, CodeFormat);
    for (uint64_t o = p.begin; o < p.end; o += 4)
        if (Listed(img, uint32_t(o), ws, which, base)) line(uint32_t(o));
}

std::vector<Piece> Pieces(const ImageState& img, uint64_t pieceWords) {
    std::vector<Piece> pieces;
    for (const WordRun& r : ListedRuns(img)) {
        for (uint64_t o = (uint64_t(r.begin) + 3) & ~uint64_t(3); o < r.end; o += 4 * pieceWords)
            pieces.push_back({r, uint32_t(o), uint32_t(std::min<uint64_t>(o + 4 * pieceWords, r.end))});
    }
    return pieces;
}

unsigned Cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Workers format pieces into a ring of buffers; this thread writes them out in order. A worker takes
// a piece only when its slot's previous piece was written, so memory stays at `slots` pieces.
void WriteParallel(const ImageState& img, AtomicWriter& out, const std::vector<Piece>& pieces, unsigned workers,
                   ListedWords which, uint32_t CodeFormat) {
    const size_t slots = 2 * size_t(workers);
    struct Slot {
        std::vector<char> text;
        bool ready = false;
    };
    std::vector<Slot> ring(slots);
    std::mutex mu;
    std::condition_variable cv;
    size_t next = 0, written = 0;
    bool stop = false;
    auto work = [&] {
        AtomicWriter local;
        for (;;) {
            size_t i;
            {
                std::unique_lock<std::mutex> lock(mu);
                cv.wait(lock, [&] { return stop || next >= pieces.size() || next < written + slots; });
                if (stop || next >= pieces.size()) return;
                i = next++;
            }
            Slot& slot = ring[i % slots];
            slot.text.clear();
            local.AttachMemory(&slot.text);
            FormatPiece(img, local, pieces[i], which, CodeFormat);
            local.Flush();
            {
                std::lock_guard<std::mutex> lock(mu);
                slot.ready = true;
            }
            cv.notify_all();
        }
    };
    std::vector<std::thread> threads;
    try {
        for (unsigned k = 0; k < workers; ++k)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for still finish the work; with none this thread does it.
    }
    if (threads.empty()) {
        for (const Piece& p : pieces)
            FormatPiece(img, out, p, which, CodeFormat);
        return;
    }
    for (size_t i = 0; i < pieces.size() && !out.failed(); ++i) {
        Slot& slot = ring[i % slots];
        {
            std::unique_lock<std::mutex> lock(mu);
            cv.wait(lock, [&] { return slot.ready; });
        }
        out.Put(slot.text.data(), slot.text.size());
        {
            std::lock_guard<std::mutex> lock(mu);
            slot.ready = false;
            ++written;
        }
        cv.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(mu);
        stop = true; // after a failed write the rest is not worth formatting
    }
    cv.notify_all();
    for (std::thread& t : threads)
        t.join();
}
} // namespace

namespace {
// The number of lines a listing of `which` writes, for a header that comes before them.
uint32_t CountListed(const ImageState& img, ListedWords which, uint32_t CodeFormat) {
    const uint32_t ws = EffectiveWordSize(img.mode());
    const uint8_t* base = PnachBase(img, which, CodeFormat);
    uint64_t n = 0;
    for (const WordRun& r : ListedRuns(img)) {
        const uint64_t begin = (uint64_t(r.begin) + 3) & ~uint64_t(3);
        if (which == ListedWords::Results) {
            n += CountResults(img, uint32_t(begin), r.end);
            continue;
        }
        for (uint64_t o = begin; o < r.end; o += 4)
            n += Listed(img, uint32_t(o), ws, which, base);
    }
    return uint32_t(n);
}
} // namespace

void WriteListing(const ImageState& img, AtomicWriter& out, ListedWords which, uint32_t CodeFormat) {
    if (CodeFormat == CODES_PNACH) PutCodesHeader(img, out, CodeFormat, CountListed(img, which, CodeFormat));
    const std::vector<Piece> pieces = Pieces(img, kPieceWords);
    // The writing thread keeps a core of its own. More than a few formatting threads only slow the
    // writes (they compete for the page cache), and the text is already made faster than written.
    const unsigned cores = Cores();
    unsigned workers = unsigned(std::min<size_t>(std::clamp(cores - 1, 1u, 6u), pieces.size()));
    // A few hits are written faster than threads start.
    if (which == ListedWords::Results && img.rescount < kPieceWords) workers = 0;
    if (cores < 2 || pieces.size() < 2 || workers == 0) {
        for (const Piece& p : pieces)
            FormatPiece(img, out, p, which, CodeFormat);
        return;
    }
    WriteParallel(img, out, pieces, workers, which, CodeFormat);
}

void WriteDisFile(const ImageState& img, AtomicWriter& out, uint32_t ChangedOnly, uint32_t CodeFormat) {
    WriteListing(img, out, ChangedOnly == 1 ? ListedWords::Changed : ListedWords::All, CodeFormat);
}

void WriteDisPage(const ImageState& img, AtomicWriter& out, uint32_t start, uint32_t rows,
                  uint32_t CodeFormat) {
    const ModeRecord& m = img.mode();
    const bool elf = m.FileType == FT_ELF;
    if (CodeFormat == CODES_PNACH) {
        // The rows the loop below writes: all of them in an ELF mode, else those inside the image.
        uint64_t n = rows;
        if (!elf)
            n = start >= img.ELFSize ? 0 : std::min<uint64_t>(rows, (uint64_t(img.ELFSize) - start + 3) / 4);
        PutCodesHeader(img, out, CodeFormat, uint32_t(n));
    }
    for (uint64_t r = 0; r < rows; ++r) {
        uint32_t p = start + uint32_t(4 * r);
        uint32_t v;
        if (elf) {
            v = GetELF32Word(img, p);
        } else {
            if (p >= img.ELFSize || uint64_t(start) + 4 * r >= 0x100000000ull) break;
            v = ImageWord(img, p);
        }
        uint32_t shown = p + m.VirtualOffset;
        const uint32_t a = elf ? shown | m.AddressMask : CodeLineAddress(img, CodeFormat, p, shown | m.AddressMask);
        PutExportLine(img, out, CodeFormat, a, v, shown);
    }
}

int ExportFailed(const char* what, int step) {
    ShowMessage(std::string(step == 1 ? "Unable to open file (" : "Unable to write file (") + what + "," +
                std::to_string(step) + ").");
    return 0;
}

int PrintDisFile(const ImageState& img, const char* path, uint32_t ChangedOnly, uint32_t CodeFormat) {
    if (std::string why = ChangedOnly == 1 ? RomCodesProblem(img, CodeFormat) : ""; !why.empty()) {
        ShowMessage(why);
        return 0;
    }
    AtomicWriter out;
    if (!path || !out.Create(path)) return ExportFailed("PrintDisFile", 1);
    WriteDisFile(img, out, ChangedOnly, CodeFormat);
    if (!out.Commit()) return ExportFailed("PrintDisFile", 2);
    return 1;
}

int PrintDisPage(const ImageState& img, const char* path, uint32_t start, uint32_t rows,
                 uint32_t CodeFormat) {
    if (std::string why = RomPageProblem(img, CodeFormat, start, rows); !why.empty()) {
        ShowMessage(why);
        return 0;
    }
    AtomicWriter out;
    if (!path || !out.Create(path)) return ExportFailed("PrintDisPage", 1);
    WriteDisPage(img, out, start, rows, CodeFormat);
    if (!out.Commit()) return ExportFailed("PrintDisPage", 2);
    return 1;
}
