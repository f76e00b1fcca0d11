// Reading and applying a 100,000-line code list (PS2 raw and pnach lines of every width) to a
// 32 MiB PS2 RAM image, and to a PS2 ELF image through its code sections; and the editor's
// "Apply Codes..." of the same list from a file, one undo step and the report included.
#include "BenchEditor.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "app/Undo.h"
#include "core/codes/CodeList.h"
#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using bench::TheEditor;

constexpr uint32_t kImageBytes = 32u << 20;
constexpr int kLines = 100000;

std::string MakeList(uint32_t base, uint32_t span) {
    std::mt19937 rng(99);
    std::string text;
    char line[64];
    for (int i = 0; i < kLines; ++i) {
        uint32_t a = base + (rng() % span & ~3u), v = rng();
        switch (i % 4) {
        case 0:
            std::snprintf(line, sizeof line, "2%07X %08X\r\n", a, v);
            break;
        case 1:
            std::snprintf(line, sizeof line, "0%07X 000000%02X\r\n", a + 1, v & 0xFF);
            break;
        case 2:
            std::snprintf(line, sizeof line, "1%07X 0000%04X\r\n", a + 2, v & 0xFFFF);
            break;
        default:
            std::snprintf(line, sizeof line, "patch=1,EE,%08X,word,%08X\r\n", a, v);
            break;
        }
        text += line;
    }
    return text;
}

void RawImage() {
    Editor& ed = TheEditor();
    ResetState();
    LoadProcessSettings();
    Settings = Defaults;
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), ed.Image.Mode);
    ed.Image.ELFData.assign(kImageBytes, 0);
    ed.Image.ELFSize = kImageBytes;
    MakeEditMarks(ed.Image);
}

// Twenty sections, the code one last, so every lookup walks the whole table.
void ElfImage() {
    Editor& ed = TheEditor();
    RawImage();
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), ed.Image.Mode);
    ResetElfState(ed.Image);
    for (int i = 0; i < 19; ++i)
        ed.Image.segmentHeader[size_t(i)] = {0, 1, 0x2, uint32_t(0x01000000 * (i + 2)), 0, 0x1000, 0,
                                             0, 0, 0};
    ed.Image.segmentHeader[19] = {0, 1, 0x6, 0x00100000, 0x1000, kImageBytes - 0x1000, 0, 0, 0, 0};
    ed.Image.segmentCount = 20;
}

void BM_ReadCodeList(benchmark::State& state) {
    std::string text = MakeList(0x00100000, kImageBytes - 0x00200000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadCodeList(text.data(), text.size(), CPU_R5900));
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReadCodeList)->Unit(benchmark::kMillisecond);

template <bool Elf> void BM_ReadAndApplyCodeList(benchmark::State& state) {
    Editor& ed = TheEditor();
    Elf ? ElfImage() : RawImage();
    std::string text = MakeList(0x00100000, kImageBytes - 0x00200000);
    for (auto _ : state) {
        ApplyResult r = ApplyCodeList(ed.Image, ReadCodeList(text.data(), text.size(), CPU_R5900));
        if (r.applied != kLines) state.SkipWithError("not every write applied");
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReadAndApplyCodeList<false>)
    ->Name("BM_ReadAndApplyCodeList/ps2-ram")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndApplyCodeList<true>)
    ->Name("BM_ReadAndApplyCodeList/ps2-elf")
    ->Unit(benchmark::kMillisecond);

// A host whose open prompt names the code file and whose message box only counts.
struct CodeFileHost : SilentHost {
    std::string path;
    int messages = 0;
    bool PromptOpen(std::string& p, uint32_t& readOnly) override {
        p = path;
        readOnly = 0;
        return true;
    }
    void Message(const std::string&, const std::string&) override { ++messages; }
};

struct NoView : View {
    void Changed(Editor&, unsigned) override {}
    ListMetrics Metrics() const { return {true, 20 + 40 * 16, 20, 16}; }
};

void BM_EditorApplyCodes(benchmark::State& state) {
    Editor& ed = TheEditor();
    RawImage();
    std::string text = MakeList(0x00100000, kImageBytes - 0x00200000);
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    CodeFileHost host;
    host.path = dir + "/vorpane-bench-codes-" + std::to_string(getpid());
    if (std::FILE* f = std::fopen(host.path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    NoView view;
    AttachEditor(ed, &host, &view);
    ListMeasured(ed, view.Metrics());
    ResetEditor(ed);
    for (auto _ : state) {
        state.PauseTiming(); // each time on the image as opened, with a history of its own
        std::memset(ed.Image.ELFData.data(), 0, ed.Image.ELFData.size());
        ClearMarks(ed.Image);
        ClearEditHistory(ed);
        state.ResumeTiming();
        MainCommand(ed, MNU_APPLYCODES);
        if (ed.EditHistory.StepCount() != 1) state.SkipWithError("no undo step recorded");
    }
    AttachEditor(ed, nullptr, nullptr);
    std::remove(host.path.c_str());
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_EditorApplyCodes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
