// The editor's Undo and Redo of a 100,000-word paste over a 32 MiB PS2 RAM image, as the menu
// commands run them: the words and marks put back, the saved-state check and the page rebuilt; and
// Enter in an instruction cell, the word stored and the list told what to redraw.
#include "BenchEditor.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using bench::TheEditor;

constexpr uint32_t kImage = 32u << 20;
constexpr uint32_t kWords = 100000;

struct SixtyRows : View {
    void Changed(Editor&, unsigned) override {}
    ListMetrics Metrics() const { return {true, 20 + 60 * 16, 20, 16}; }
} view;

struct ClipboardHost : SilentHost {
    std::string clipboard;
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    std::string ClipboardText() override { return clipboard; }
} host;

void LoadImage() {
    Editor& ed = TheEditor();
    ResetState();
    LoadProcessSettings();
    AttachEditor(ed, &host, &view);
    ListMeasured(ed, view.Metrics());
    ResetEditor(ed);
    InitMainWindow(ed);
    MainCommand(ed, MNU_PS2_RAM);
    ed.Image.ELFData.assign(kImage, 0);
    ed.Image.ELFSize = kImage;
    ed.Image.ModData.assign(MarkArrayBytes(kImage, ed.Image.mode()), 0);
    MainCommand(ed, MNU_PS2_RAM); // the history and menus for this image
}

void UndoRedo(benchmark::State& state, bool timeUndo) {
    Editor& ed = TheEditor();
    LoadImage();
    std::string block;
    char line[16];
    for (uint32_t i = 0; i < kWords; ++i) {
        std::snprintf(line, sizeof line, "%08X\n", 0x24040000u | (i & 0xFFFF));
        block += line;
    }
    host.clipboard = block;
    ed.Image.CurrAddy = 0x00100000;
    ShowPage(ed);
    SelectListRow(ed, 0);
    MainCommand(ed, MNU_PASTE);
    if (!IsMarked(ed.Image, 0x00100000 + 4 * (kWords - 1))) {
        state.SkipWithError("paste not applied");
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        MainCommand(ed, MNU_UNDO);
        auto t1 = Clock::now();
        MainCommand(ed, MNU_REDO);
        auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(timeUndo ? t1 - t0 : t2 - t1).count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}

void BM_EditorUndoPaste100k(benchmark::State& state) {
    UndoRedo(state, true);
}
void BM_EditorRedoPaste100k(benchmark::State& state) {
    UndoRedo(state, false);
}
BENCHMARK(BM_EditorUndoPaste100k)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorRedoPaste100k)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One Enter in the instruction cell of a 60-row page of random words: the line assembled, stored
// as an undo step, the list told what changed and the next row's cell opened, as typing down a
// page does. Every 50 rows the box closes and opens again on the first row (not timed).
void BM_EditorEnterInstruction(benchmark::State& state) {
    Editor& ed = TheEditor();
    LoadImage();
    std::mt19937 rng(3000);
    for (uint32_t o = 0x00100000; o < 0x00100000 + 4 * 64; o += 4) {
        uint32_t w = rng();
        std::memcpy(&ed.Image.ELFData[o], &w, 4);
    }
    ed.Image.CurrAddy = 0x00100000;
    ShowPage(ed);
    auto reopen = [&] {
        EditBoxKey(ed, EditKey::Escape);
        SelectListRow(ed, 0);
        ListDoubleClick(ed, 2);
    };
    reopen();
    using Clock = std::chrono::steady_clock;
    int row = 0;
    for (auto _ : state) {
        ed.EditBoxText = "addiu a0,a0,1";
        auto t0 = Clock::now();
        EditBoxKey(ed, EditKey::Enter);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (++row == 50) {
            reopen();
            row = 0;
        }
    }
    if (!ed.lvEditedItem.active || !IsMarked(ed.Image, 0x00100000)) state.SkipWithError("edit not stored");
}
BENCHMARK(BM_EditorEnterInstruction)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
