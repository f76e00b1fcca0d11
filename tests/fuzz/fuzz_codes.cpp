// Arbitrary code-list text read under each processor and applied to a small image in each kind of
// mode: every line is either writes (a pnach byte string or double gives several) or a note, the counts add up, and each changed word holds
// its last write and is marked.
#include "core/codes/CheatDatabase.h"
#include "core/codes/CodeList.h"
#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"

#include <cstring>

// The image the harness feeds; the core keeps none.
static ImageState Image;

namespace {

void Mode(uint8_t pick) {
    static const uint32_t kModes[] = {768, 769, 770, 771, 772, 775};
    SelectBuiltinMode(kModes[pick % 6], Image.Mode);
    if (Image.Mode.FileType == FT_N64ROM) Image.Mode.ByteOrder = (pick >> 3) & 7;
    ResetElfState(Image);
    if (Image.Mode.FileType == FT_ELF) {
        // An unaligned section edge and one running past the image.
        Image.segmentHeader[0] = {0, 1, 0x6, 0x00100000, 0x10, 0x42, 0, 0, 0, 0};
        Image.segmentHeader[1] = {0, 1, 0x6, 0x00200000, 0xF0, 0x100, 0, 0, 0, 0};
        Image.segmentCount = 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Mode(data[0]);
    const char* text = reinterpret_cast<const char*>(data + 1);
    CodeList list = ReadCodeList(text, size - 1, Image.Mode.Language);
    uint32_t last = 0;
    size_t s = 0;
    for (const CodeWrite& w : list.writes) {
        if (w.line < last || (w.size != 1 && w.size != 2 && w.size != 4) || (w.address & (w.size - 1u)))
            __builtin_trap();
        for (; s < list.skipped.size() && list.skipped[s].line < w.line; ++s) {
        }
        // A written line may carry a note of how it was read (lines 0), never a skip.
        for (size_t t = s; t < list.skipped.size() && list.skipped[t].line == w.line; ++t)
            if (list.skipped[t].lines != 0) __builtin_trap();
        last = w.line;
    }

    const uint32_t imageSize = 0x102 + data[0] % 4; // a last word cut short
    Image.ELFData.assign((imageSize + 3) & ~3u, 0xA5);
    Image.ELFSize = imageSize;
    MakeEditMarks(Image);
    ApplyResult r = ApplyCodeList(Image, list);
    if (r.applied + r.notes.size() != list.writes.size() + list.skipped.size()) __builtin_trap();
    if (Image.ELFData.size() != ((imageSize + 3) & ~3u)) __builtin_trap();
    for (size_t i = 0; i < r.changed.size(); ++i) {
        const WordChange& c = r.changed[i];
        if (i && c.position <= r.changed[i - 1].position) __builtin_trap();
        if (WordAtPosition(Image, c.position) != c.after) __builtin_trap();
        uint32_t off = c.position;
        if (Image.Mode.FileType == FT_ELF && !MapELF32Address(Image, c.position, off))
            __builtin_trap();
        if (!IsMarked(Image, off)) __builtin_trap();
    }
    r.Report();

    // The same text as a cheat database: every cheat's codes read and applied, notes naming
    // places that exist.
    if (LooksLikeCheatDatabase({text, size - 1})) {
        const std::vector<CheatEntry> all = ReadCheatDatabase({text, size - 1});
        for (const CheatEntry* e : CheatsForImage(all, Image)) {
            CodeList c = ReadCheatCodes(*e, Image.Mode.Language);
            for (const CodeWrite& w : c.writes)
                if (w.line == 0 || w.line > c.origins.size()) __builtin_trap();
            ApplyCodeList(Image, c).Report();
            CheatListText({e});
        }
    }
    return 0;
}
