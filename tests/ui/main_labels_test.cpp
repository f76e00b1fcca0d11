// The Label column of the real list and the Kind column of the search window.
#include "app/Process.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/PageList.h"
#include "ui/QtHost.h"
#include "ui/SearchWindow.h"

#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>

namespace {

// JAL 00100010 at the entry; "main" and "func" named when `named`.
fixtures::Bytes Elf(bool named) {
    fixtures::Bytes data(0x100, 0);
    fixtures::Bytes code = fixtures::WordsToBytes({0x0C040004, 0, 0, 0, 0x03E00008, 0}, 1);
    data.insert(data.end(), code.begin(), code.end());
    std::vector<fixtures::Section> sections = {{0, 0, 0, 0, 0}, {1, 6, 0x00100000, 0x100, 0x18}};
    if (!named) return fixtures::MakeElf(0x00100000, sections, data);
    return fixtures::MakeElfWithSymbols(0x00100000, sections, data,
                                        {{"main", 0x00100000}, {"func", 0x00100010}});
}

class LabelsUi : public ::testing::Test {
  protected:
    fixtures::TempDir tmp;
    void SetUp() override {
        ResetState();
        INIFile = tmp.path("ELFVorpane.cfg").string();
        LoadProcessSettings();
        SelectBuiltinMode(MNU_PS2_ELF, Settings.CurrentMode);
    }
    void TearDown() override { ResetState(); }
};

} // namespace

TEST_F(LabelsUi, LabelColumnFollowsAddressOnlyWhileNamesAreLoaded) {
    MainWindow w;
    Editor& ed = w.editor();
    w.ShowAtSavedPlace();
    QHeaderView* h = w.list()->horizontalHeader();
    ASSERT_TRUE(OpenPath(ed, tmp.write("plain.elf", Elf(false)), 0));
    EXPECT_TRUE(w.list()->isColumnHidden(3)); // the described three columns
    ASSERT_TRUE(OpenPath(ed, tmp.write("named.elf", Elf(true)), 0));
    ASSERT_FALSE(w.list()->isColumnHidden(3));
    EXPECT_EQ(h->visualIndex(3), 1);
    QAbstractItemModel* m = w.list()->model();
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Label");
    EXPECT_EQ(m->data(m->index(0, 3)).toString(), "main");
    EXPECT_EQ(m->data(m->index(4, 3)).toString(), "func");
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), "JAL       func");
    // Cells keep their editor columns: the instruction cell is still column 2.
    EXPECT_GT(w.list()->columnViewportPosition(2), w.list()->columnViewportPosition(3));
}

TEST_F(LabelsUi, FindReferencesFillsTheSearchWindowWithKinds) {
    QtHost host(nullptr); // owns the search window
    MainWindow w(&host);
    Editor& ed = w.editor();
    w.ShowAtSavedPlace();
    ASSERT_TRUE(OpenPath(ed, tmp.write("named.elf", Elf(true)), 0));
    SelectListRow(ed, 4); // func
    MainCommand(ed, MNU_FINDREFS);
    SearchWindow* s = host.searchWindow();
    ASSERT_NE(s, nullptr);
    QAbstractItemModel* m = s->resultsList()->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_FALSE(s->resultsList()->isColumnHidden(kKindColumn));
    EXPECT_EQ(m->headerData(kKindColumn, Qt::Horizontal).toString(), "Kind");
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "00100000");
    EXPECT_EQ(m->data(m->index(0, kKindColumn)).toString(), "jump");
    EXPECT_TRUE(s->saveResultsAction()->isEnabled());
    s->jumpToRow(0);
    EXPECT_EQ(ed.Image.CurrAddy, 0x00100000u);
}
