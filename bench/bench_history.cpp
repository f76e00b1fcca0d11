// Undo and redo of a 100,000-word paste over a 32 MiB PS2 RAM image, its parsing and applying,
// and the step of a compare that changed every word.
#include "core/image/History.h"
#include "core/image/ImageState.h"
#include "core/codes/Paste.h"
#include "core/image/Settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The image the benchmarks load; the core keeps none.
ImageState Image;

constexpr uint32_t kImage = 32u << 20;
constexpr uint32_t kWords = 100000;

void LoadImage() {
    Image = ImageState(DefaultSettings().CurrentMode);
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode); // PS2 RAM
    Image.ELFData.assign(kImage, 0);
    Image.ELFSize = kImage;
    Image.ModData.assign(MarkArrayBytes(kImage, Image.Mode), 0);
}

// A block as Copy Words gives it: one word a line.
std::string WordBlock() {
    std::string s;
    char line[16];
    for (uint32_t i = 0; i < kWords; ++i) {
        std::snprintf(line, sizeof line, "%08X\n", 0x24040000u | (i & 0xFFFF));
        s += line;
    }
    return s;
}

// One step of the paste, then the timed half of each undo / redo pair.
void UndoRedo(benchmark::State& state, bool timeUndo, bool pastSave) {
    LoadImage();
    ImageWords words(Image);
    History h(words);
    PasteResult r = ParsePaste(Image, WordBlock(), 0x00100000, ImageWords(Image));
    if (!r.ok || h.Apply(r.writes) != kWords) {
        state.SkipWithError("paste not applied");
        return;
    }
    if (pastSave) h.MarkSaved(); // the step predates the save: marks come from the saved words
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        h.Undo();
        auto t1 = Clock::now();
        h.Redo();
        auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(timeUndo ? t1 - t0 : t2 - t1).count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}

void BM_UndoPaste100k(benchmark::State& state) {
    UndoRedo(state, true, false);
}
void BM_RedoPaste100k(benchmark::State& state) {
    UndoRedo(state, false, false);
}
void BM_UndoPaste100kPastSave(benchmark::State& state) {
    UndoRedo(state, true, true);
}

// The paste as one step: the replaced words read, the originals kept, the words stored.
void BM_ApplyPaste100k(benchmark::State& state) {
    LoadImage();
    ImageWords words(Image);
    History h(words);
    PasteResult r = ParsePaste(Image, WordBlock(), 0x00100000, ImageWords(Image));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        h.Apply(r.writes);
        auto t1 = Clock::now();
        h.Undo();
        h.Clear(); // a fresh history each time, as after an open
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}

// Compare With File of two unrelated images: a step of every word, recorded and undone.
void BM_ApplyCompareWholeImage(benchmark::State& state) {
    LoadImage();
    ImageWords words(Image);
    History h(words);
    std::vector<WordWrite> writes(kImage / 4);
    for (uint32_t i = 0; i < kImage / 4; ++i)
        writes[i] = {4 * i, i | 1, true};
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        h.Apply(writes);
        auto t1 = Clock::now();
        h.Undo();
        h.Clear();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kImage / 4));
}

void BM_ParsePasteWords100k(benchmark::State& state) {
    LoadImage();
    const std::string block = WordBlock();
    for (auto _ : state) {
        PasteResult r = ParsePaste(Image, block, 0x00100000, ImageWords(Image));
        benchmark::DoNotOptimize(r.writes.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}

} // namespace

BENCHMARK(BM_UndoPaste100k)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoPaste100k)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoPaste100kPastSave)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyPaste100k)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyCompareWholeImage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePasteWords100k)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
