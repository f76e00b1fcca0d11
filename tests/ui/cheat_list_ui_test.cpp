// The Cheats window in Qt: opened from the main window's key, drawing the list, its boxes and
// fields forwarded to the editor, a refused line shown with the cursor on it, and the main
// window's undo from the window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <deque>

#include "QtTestEnv.h"
#include "app/CheatListWindow.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "app/Process.h"
#include "core/image/WordAccess.h"
#include "fixtures/Fixtures.h"
#include "ui/CheatListWindow.h"
#include "ui/MainWindow.h"
#include "ui/QtHost.h"

namespace {

struct SavingHost : QtHost {
    using QtHost::QtHost;
    std::deque<std::string> saves;
    bool PromptSaveAs(std::string& path, const std::string&) override {
        if (saves.empty()) return false;
        path = saves.front();
        saves.pop_front();
        return true;
    }
};

const char* const kPnach = "[Infinite Lives]\r\n"
                           "author=Tester\r\n"
                           "patch=1,EE,00000100,word,00000063\r\n"
                           "\r\n"
                           "[Stop Timer]\r\n"
                           "patch=1,EE,00000180,word,00000000\r\n";

class CheatListUi : public ::testing::Test {
  protected:
    fixtures::TempDir tmp;
    void SetUp() override {
        ResetState();
        INIFile = tmp.path("ELFVorpane.cfg").string();
        LoadProcessSettings();
    }
    void TearDown() override { ResetState(); }
};

} // namespace

TEST_F(CheatListUi, TheWindowDrawsTheListAndForwardsItsBoxesAndFields) {
    SavingHost host(nullptr);
    MainWindow w(&host);
    w.ShowAtSavedPlace();
    Editor& ed = w.editor();
    MainCommand(ed, MNU_PS2_RAM);
    std::vector<uint32_t> ram(0x100, 7);
    ASSERT_TRUE(OpenPath(ed, tmp.write("ram.bin", fixtures::WordsToBytes(ram, 1)), 0));
    ASSERT_TRUE(qttest::Activate(&w));
    QTest::keyClick(&w, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    CheatListWindow* cw = host.cheatListWindow();
    ASSERT_TRUE(cw);
    cw->openFile(tmp.write("a.pnach", fixtures::Bytes(kPnach, kPnach + std::strlen(kPnach))));
    QTableWidget* list = cw->cheatsList();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 0)->text(), "Stop Timer");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(cw->titleBox()->text(), "Infinite Lives");
    EXPECT_EQ(cw->authorBox()->text(), "Tester");
    EXPECT_EQ(cw->codesBox()->toPlainText(), "patch=1,EE,00000100,word,00000063\n");

    list->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(CheatRowOn(CheatsOf(ed), 0));
    EXPECT_TRUE(cw->caption()->text().endsWith("2 cheats (1 on)")) << cw->caption()->text().toStdString();

    // A refused line: said, the cursor on it, the typing kept, and the row stays.
    cw->codesBox()->setPlainText("patch=1,EE,00000100,word,00000064\nzz");
    QString said;
    qttest::WhenModal([&](QWidget* m) {
        if (auto* box = qobject_cast<QMessageBox*>(m)) said = box->text();
    });
    list->setCurrentCell(1, 0);
    EXPECT_EQ(said, "line 2: not a code line (zz)");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(cw->codesBox()->textCursor().blockNumber(), 1);
    EXPECT_EQ(cw->codesBox()->toPlainText(), "patch=1,EE,00000100,word,00000064\nzz");
    cw->codesBox()->setPlainText("patch=1,EE,00000100,word,00000064");
    ASSERT_TRUE(cw->setCodes());
    EXPECT_EQ(CheatCodesText(CheatsOf(ed), 0), "patch=1,EE,00000100,word,00000064\n");

    cw->titleBox()->setFocus();
    cw->titleBox()->setText("Lives");
    QTest::keyClick(cw->titleBox(), Qt::Key_Return);
    EXPECT_EQ(list->item(0, 0)->text(), "Lives");

    // Apply Once, and its undo from the window's own keys.
    cw->applyOnce();
    EXPECT_EQ(LoadWord(ed.Image.ELFData.data(), 0x100, BO_LE32), 0x64u);
    ASSERT_TRUE(qttest::Activate(cw));
    QTest::keyClick(cw, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LoadWord(ed.Image.ELFData.data(), 0x100, BO_LE32), 7u);

    const std::string path = tmp.path("saved.pnach").string();
    host.saves.push_back(path);
    cw->saveAs();
    EXPECT_EQ(fixtures::ReadText(path),
              "[Lives]\r\nauthor=Tester\r\npatch=1,EE,00000100,word,00000064\r\n\r\n"
              "[Stop Timer]\r\npatch=1,EE,00000180,word,00000000\r\n");
    EXPECT_TRUE(cw->caption()->text().startsWith("saved.pnach: PCSX2 pnach"));

    // Closed and opened again, the list is as it was.
    cw->close();
    EXPECT_FALSE(host.cheatListWindow());
    MainCommand(ed, MNU_CHEATS);
    ASSERT_TRUE(host.cheatListWindow());
    EXPECT_EQ(host.cheatListWindow()->cheatsList()->rowCount(), 2);
    EXPECT_EQ(host.cheatListWindow()->cheatsList()->item(0, 0)->checkState(), Qt::Checked);
}
