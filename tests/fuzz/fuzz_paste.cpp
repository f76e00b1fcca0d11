// Arbitrary pasted blocks on a small image: a refused block names a line of it and changes
// nothing; an accepted one stays inside the image, and undo gives back the image and marks byte for
// byte, redo the pasted state, also across a save.
#include "core/image/History.h"
#include "core/image/ImageState.h"
#include "core/codes/Paste.h"
#include "core/image/Settings.h"
#include "fuzz/FuzzCommon.h"

#include <algorithm>
#include <string_view>
#include <vector>

// The image the harness feeds; the core keeps none.
static ImageState Image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Image = ImageState(DefaultSettings().CurrentMode);
        return true;
    }();
    (void)ready;
    fuzz::Input in{data, size};
    // The first byte picks the mode: PS2 RAM, N64 RAM (masked addresses), N64 big-endian, PS1 RAM.
    static const uint32_t modes[] = {769, 771, 772, 775};
    SelectBuiltinMode(modes[in.u8() % 4], Image.Mode);
    uint32_t start = in.u32() % 0x140;
    Image.ELFData.assign(0x100, 0);
    for (size_t i = 0; i < Image.ELFData.size(); ++i)
        Image.ELFData[i] = uint8_t(i * 37);
    Image.ELFSize = uint32_t(Image.ELFData.size());
    Image.ModData.assign(MarkArrayBytes(Image.ELFSize, Image.Mode), 0);
    const std::vector<uint8_t> image = Image.ELFData, marks = Image.ModData;

    std::string_view block(reinterpret_cast<const char*>(in.p), in.n);
    PasteResult r = ParsePaste(Image, block, start, ImageWords(Image));
    if (Image.ELFData != image) __builtin_trap(); // parsing stores nothing
    size_t lines = size_t(std::count(block.begin(), block.end(), '\n')) + 1;
    if (!r.ok) {
        if (!r.writes.empty() || r.line == 0 || r.line > lines) __builtin_trap();
        return 0;
    }
    for (const WordWrite& w : r.writes)
        if (!ImageWords(Image).Holds(w.position) || !w.mark) __builtin_trap();

    ImageWords words(Image);
    History h(words);
    h.Apply(r.writes);
    const std::vector<uint8_t> pasted = Image.ELFData, pastedMarks = Image.ModData;
    h.Undo();
    if (Image.ELFData != image || Image.ModData != marks || !h.AtSavedPoint()) __builtin_trap();
    h.Redo();
    if (Image.ELFData != pasted || Image.ModData != pastedMarks) __builtin_trap();

    // Saved, then undone past the save and redone: the words that differ from the saved ones are
    // the marked ones, and back at the save nothing is.
    std::fill(Image.ModData.begin(), Image.ModData.end(), 0);
    h.MarkSaved();
    // Marks and originals follow aligned words; rows of an unaligned page overlap their neighbours.
    const bool aligned =
        std::all_of(r.writes.begin(), r.writes.end(), [](const WordWrite& w) { return w.position % 4 == 0; });
    for (int pass = 0; pass < 2; ++pass) {
        h.Undo();
        if (Image.ELFData != image) __builtin_trap();
        for (uint32_t o = 0; o < Image.ELFSize; o += 4) {
            bool differs = !std::equal(&Image.ELFData[o], &Image.ELFData[o] + 4, &pasted[o]);
            if (aligned && ImageWords(Image).Marked(o) != differs) __builtin_trap();
        }
        h.Redo();
        if (Image.ELFData != pasted ||
            (aligned && std::any_of(Image.ModData.begin(), Image.ModData.end(), [](uint8_t b) { return b; })))
            __builtin_trap();
    }
    return 0;
}
