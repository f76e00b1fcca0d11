// ShowPage of a 60-row page (row texts and the page model, no painting), and Page Down held
// over a 32 MiB image; both again with a selection spanning the whole image.
#include "BenchEditor.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Settings.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using bench::TheEditor;

// A list 60 rows high.
struct SixtyRows : View {
    unsigned changes = 0;
    void Changed(Editor&, unsigned what) override { changes |= what; }
    ListMetrics Metrics() const { return {true, 20 + 60 * 16, 20, 16}; }
} view;

SilentHost host;

constexpr uint32_t kImage = 32u << 20; // a PS2 RAM dump

// Random words decode into every kind of row, as a real dump does.
void LoadImage(uint32_t mode) {
    Editor& ed = TheEditor();
    ResetState();
    ResetElfState(ed.Image);
    LoadProcessSettings();
    SelectBuiltinMode(mode, ed.Image.Mode);
    ed.Image.ELFData.assign(kImage, 0);
    std::mt19937 rng(5900);
    for (uint32_t o = 0; o < kImage; o += 4) {
        uint32_t w = rng();
        std::memcpy(&ed.Image.ELFData[o], &w, 4);
    }
    ed.Image.ELFSize = kImage;
    ed.Image.ModData.assign(MarkArrayBytes(kImage, ed.Image.mode()), 0);
    AttachEditor(ed, &host, &view);
    ListMeasured(ed, view.Metrics());
    ResetEditor(ed);
}

// Each iteration builds the page 64 KiB on from the last one, so no two pages in a row share rows;
// `afterPage` runs on each page built, inside the timing.
template <class AfterPage>
void ShowPagesAcross(benchmark::State& state, Editor& ed, AfterPage afterPage) {
    uint32_t at = 0;
    for (auto _ : state) {
        ed.Image.CurrAddy = at;
        ShowPage(ed);
        afterPage();
        at = (at + 0x10000) & 0x1FFFFF0;
    }
}
void ShowPagesAcross(benchmark::State& state, Editor& ed) {
    ShowPagesAcross(state, ed, [&] { benchmark::DoNotOptimize(ed.ListRows.data()); });
}

void BM_ShowPage60(benchmark::State& state) {
    Editor& ed = TheEditor();
    LoadImage(0x301); // PS2 RAM
    ShowPagesAcross(state, ed);
    state.counters["rows"] = double(ed.ListRows.size());
}
BENCHMARK(BM_ShowPage60)->Unit(benchmark::kMicrosecond);

// The same page with names: 100,000 symbols spread over the image as a big game's symbol file, every
// row named, every jump and branch target looked up for View > "Names In Operands". Target: 1 ms.
void BM_ShowPage60Labels(benchmark::State& state) {
    Editor& ed = TheEditor();
    LoadImage(0x301);
    std::mt19937 rng(16);
    SymbolTable& names = ed.Image.Symbols;
    names.Clear();
    for (uint32_t i = 0; i < 100000; ++i)
        names.Add((rng() % kImage) & ~3u, "sym_" + std::to_string(i));
    // Every row of the pages visited is named too, so each row writes a label.
    for (uint32_t page = 0; page < kImage; page += 0x10000)
        for (uint32_t o = page; o < page + 4 * 60; o += 4)
            names.Add(o, "row_" + std::to_string(o));
    names.Finish();
    ShowPagesAcross(state, ed);
    size_t labelled = 0;
    for (const ListRow& r : ed.ListRows)
        labelled += !r.label.empty();
    state.counters["rows"] = double(ed.ListRows.size());
    state.counters["labelled"] = double(labelled);
    names.Clear();
}
BENCHMARK(BM_ShowPage60Labels)->Unit(benchmark::kMicrosecond);

// The same page with sized names: the 100,000 symbols are functions and typed data tables with
// sizes, and each page visited holds a table (its rows read "name+OFFSET") and a function ending
// inside it (a rule). Target: at most 2 times BM_ShowPage60Labels, side by side in one run.
void BM_ShowPage60SizedNames(benchmark::State& state) {
    Editor& ed = TheEditor();
    LoadImage(0x301);
    std::mt19937 rng(16);
    SymbolTable& names = ed.Image.Symbols;
    names.Clear();
    auto add = [&](uint32_t at, std::string name, uint32_t size, SymbolKind kind) {
        Symbol s;
        s.address = at, s.name = name, s.size = size, s.kind = kind;
        s.type = kind == SymbolKind::Data ? DataType::U32 : DataType::None;
        names.Add(s);
    };
    for (uint32_t i = 0; i < 100000; ++i)
        add((rng() % kImage) & ~3u, "sym_" + std::to_string(i), i % 2 ? 0x40 : 0x80,
            i % 2 ? SymbolKind::Function : SymbolKind::Data);
    for (uint32_t page = 0; page < kImage; page += 0x10000) {
        add(page, "table_" + std::to_string(page), 0x80, SymbolKind::Data);
        add(page + 0x80, "func_" + std::to_string(page), 0x40, SymbolKind::Function);
    }
    names.Finish();
    ShowPagesAcross(state, ed);
    size_t labelled = 0, rules = 0;
    for (const ListRow& r : ed.ListRows)
        labelled += !r.label.empty(), rules += r.endsFunction;
    state.counters["rows"] = double(ed.ListRows.size());
    state.counters["labelled"] = double(labelled);
    state.counters["rules"] = double(rules);
    names.Clear();
}
BENCHMARK(BM_ShowPage60SizedNames)->Unit(benchmark::kMicrosecond);

void BM_PageDownHeld(benchmark::State& state) {
    Editor& ed = TheEditor();
    LoadImage(0x301);
    ed.Image.CurrAddy = 0;
    ShowPage(ed);
    int64_t pages = 0;
    for (auto _ : state) {
        ListKeyDown(ed, ListKey::PageDown);
        if (ed.Image.CurrAddy >= 0x1FFFFFC) ed.Image.CurrAddy = 0; // the last page: start again
        ++pages;
    }
    state.SetItemsProcessed(pages);
}
BENCHMARK(BM_PageDownHeld)->Unit(benchmark::kMicrosecond);

// The rebuild with every word selected, and the per-row test the list draws the selection by.
void BM_ShowPage60WholeImageSelected(benchmark::State& state) {
    Editor& ed = TheEditor();
    LoadImage(0x301);
    ed.Image.CurrAddy = 0;
    ShowPage(ed);
    SelectListRow(ed, 0);
    ed.ListRange = {true, 0, kImage - 4};
    int selected = 0;
    ShowPagesAcross(state, ed, [&] {
        for (int r = 0; r < int(ed.ListRows.size()); ++r)
            selected += RowSelected(ed, r);
        benchmark::DoNotOptimize(selected);
    });
    state.counters["rows"] = double(ed.ListRows.size());
}
BENCHMARK(BM_ShowPage60WholeImageSelected)->Unit(benchmark::kMicrosecond);

// Shift+Page Down held: the range grows a page at a time.
void BM_ShiftPageDownHeld(benchmark::State& state) {
    Editor& ed = TheEditor();
    LoadImage(0x301);
    ed.Image.CurrAddy = 0;
    ShowPage(ed);
    SelectListRow(ed, 0);
    int64_t pages = 0;
    for (auto _ : state) {
        ListKeyDown(ed, ListKey::PageDown, {false, true});
        if (ed.Image.CurrAddy >= 0x1FFFFFC) {
            ed.Image.CurrAddy = 0;
            ShowPage(ed);
            SelectListRow(ed, 0);
        }
        ++pages;
    }
    state.SetItemsProcessed(pages);
}
BENCHMARK(BM_ShiftPageDownHeld)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
