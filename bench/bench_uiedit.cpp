// Enter in an instruction cell of the editor's window (offscreen Qt) and the events it leaves, the
// list's paint among them: what a user typing down a page waits for between two lines. Each round
// closes the box and opens it again on the first row after 50 rows (not timed).
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/Process.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"
#include "ui/MainWindow.h"
#include "ui/PageList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <random>

namespace {

constexpr uint32_t kImage = 32u << 20;

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

void BM_WindowEnterInstruction(benchmark::State& state) {
    QTemporaryDir dir;
    ResetState();
    INIFile = (dir.path() + "/ELFVorpane.cfg").toStdString();
    LoadProcessSettings();
    MainWindow w;
    w.resize(714, 20 + 60 * 22);
    w.show();
    QApplication::processEvents();
    Editor& ed = w.editor();
    MainCommand(ed, MNU_PS2_RAM);
    ed.Image.ELFData.assign(kImage, 0);
    std::mt19937 rng(3000);
    for (uint32_t o = 0; o < kImage; o += 4) {
        uint32_t word = rng();
        std::memcpy(&ed.Image.ELFData[o], &word, 4);
    }
    ed.Image.ELFSize = kImage;
    ed.Image.ModData.assign(MarkArrayBytes(kImage, ed.Image.mode()), 0);
    MainCommand(ed, MNU_PS2_RAM);
    ed.Image.CurrAddy = 0x00100000;
    ShowPage(ed);
    QApplication::processEvents();
    auto reopen = [&] {
        EditBoxKey(ed, EditKey::Escape);
        SelectListRow(ed, 0);
        ListDoubleClick(ed, 2);
        QApplication::processEvents();
    };
    reopen();
    PaintCounter counter;
    w.list()->viewport()->installEventFilter(&counter);
    using Clock = std::chrono::steady_clock;
    int row = 0;
    for (auto _ : state) {
        ed.EditBoxText = "addiu a0,a0,1";
        auto t0 = Clock::now();
        EditBoxKey(ed, EditKey::Enter);
        QApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (++row == 50) {
            reopen();
            row = 0;
        }
    }
    state.counters["rows"] = double(ed.ListRows.size());
    state.counters["paints"] = benchmark::Counter(double(counter.paints), benchmark::Counter::kAvgIterations);
    if (!ed.lvEditedItem.active || !IsMarked(ed.Image, 0x00100000)) state.SkipWithError("edit not stored");
    ed.Image.eModified = 0; // nothing to ask about when the window goes
}
BENCHMARK(BM_WindowEnterInstruction)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
