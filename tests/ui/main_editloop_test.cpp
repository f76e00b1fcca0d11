// The editing loop in the real window: the range drawn over pages, keys and mouse buttons, the
// right-click menu, the scroll bar and File > Recent.
#include "app/Process.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/Page.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"
#include "core/image/WordAccess.h"
#include "fixtures/Fixtures.h"
#include "ui/EditBox.h"
#include "ui/MainWindow.h"
#include "ui/PageList.h"
#include "ui/QtHost.h"

#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

namespace {

// Qt's windows with the open prompt answered and the clipboard kept here, so that the commands'
// clipboard is the same on every platform.
struct OpeningHost : QtHost {
    using QtHost::QtHost;
    std::string open, clipboard;
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    std::string ClipboardText() override { return clipboard; }
    bool PromptOpen(std::string& path, uint32_t& readOnly) override {
        if (open.empty()) return false;
        path = open;
        readOnly = 0;
        return true;
    }
    void Message(const std::string&, const std::string&) override {}
};

class EditLoopWindowTest : public ::testing::Test {
  protected:
    fixtures::TempDir tmp;
    std::unique_ptr<OpeningHost> host;
    std::unique_ptr<MainWindow> w;
    void SetUp() override {
        ResetState();
        INIFile = tmp.path("ELFVorpane.cfg").string();
        LoadProcessSettings();
        host = std::make_unique<OpeningHost>(nullptr);
        w = std::make_unique<MainWindow>(host.get());
        w->resize(700, 400);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(qttest::Activate(w.get())); // the keys and their shortcuts go to the active window
        std::vector<uint32_t> words(256);
        for (uint32_t i = 0; i < words.size(); ++i)
            words[i] = 0x1000 + i;
        words[1] = 0x08000020; // J 00000080
        w->action(MNU_PS2_RAM)->trigger();
        host->open = tmp.write("dump.bin", fixtures::WordsToBytes(words, 1));
        w->action(MNU_OPEN)->trigger();
        ASSERT_EQ(w->editor().Image.ELFSize, 1024u);
    }
    void TearDown() override {
        w.reset();
        ResetState();
    }
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& i : w->list()->selectionModel()->selectedRows())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    QPoint RowCentre(int row) const {
        return w->list()->visualRect(w->list()->model()->index(row, 1)).center();
    }
};

} // namespace

TEST_F(EditLoopWindowTest, ShiftKeysAndShiftClickDrawTheRangeOnEveryPage) {
    PageList* list = w->list();
    int page = list->model()->rowCount();
    ASSERT_GT(page, 4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(2));
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(4));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, 4}));
    QTest::keyClick(list, Qt::Key_PageDown, Qt::ShiftModifier);
    // The page moved by page - 1 rows; the rows of the range still on it are drawn selected.
    std::vector<int> want;
    for (int r = 0; r <= 4; ++r)
        want.push_back(r);
    EXPECT_EQ(SelectedRows(), want);
    EXPECT_EQ(w->editor().ListRange.rows(), uint32_t(page + 2));
    // A plain click collapses it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(1));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
    EXPECT_EQ(w->editor().ListRange.rows(), 1u);
}

TEST_F(EditLoopWindowTest, RightArrowFollowsAndTheMouseBackButtonReturns) {
    PageList* list = w->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(1));
    EXPECT_EQ(w->targetLabel()->text(), "Target 00000080");
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(w->editor().Image.CurrAddy, 0x80u);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
    QTest::mousePress(list->viewport(), Qt::BackButton, {}, RowCentre(3));
    EXPECT_EQ(w->editor().Image.CurrAddy, 0u);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
    QTest::keyClick(list, Qt::Key_Right, Qt::AltModifier); // Forward
    EXPECT_EQ(w->editor().Image.CurrAddy, 0x80u);
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(w->editor().Image.CurrAddy, 0u);
}

TEST_F(EditLoopWindowTest, ContextMenuClipboardAndUndo) {
    QStringList items;
    for (QAction* a : w->contextMenu()->actions())
        items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, (QStringList{"&Copy\tCTRL+C", "Copy &Words\tCTRL+SHIFT+C", "Copy &As Codes", "-",
                                  "&Paste\tCTRL+V", "&Undo\tCTRL+Z", "&Redo\tCTRL+Y", "Restore &Original",
                                  "F&ill With NOP\tCTRL+DEL", "-", "Fo&llow\tRIGHT", "&Back\tALT+LEFT",
                                  "Forwar&d\tALT+RIGHT", "Find Refer&ences\tCTRL+R", "&Go To\tF5,CTRL+G", "-",
                                  "Na&me Address...\tCTRL+L", "Free&ze\tCTRL+K", "U&nfreeze\tCTRL+SHIFT+K"}));
    EXPECT_EQ(w->action(MNU_REDO)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));

    PageList* list = w->list();
    const int last = list->model()->rowCount() - 1; // as many rows as the font lets the list show
    ASSERT_GE(last, 4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(3));
    w->action(MNU_COPYWORDS)->trigger();
    EXPECT_EQ(host->clipboard, "00001002\r\n00001003\r\n");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(last));
    w->action(MNU_PASTE)->trigger();
    const uint32_t at = 4 * uint32_t(last);
    EXPECT_EQ(ImageWord(w->editor().Image, at), 0x1002u);
    EXPECT_EQ(ImageWord(w->editor().Image, at + 4), 0x1003u);
    EXPECT_EQ(w->statusPart(0)->text(), "Modified");
    EXPECT_TRUE(w->action(MNU_UNDO)->isEnabled());
    w->action(MNU_UNDO)->trigger();
    EXPECT_EQ(ImageWord(w->editor().Image, at), 0x1000u + uint32_t(last));
    EXPECT_EQ(w->editor().Image.eModified, 0u);
    EXPECT_FALSE(w->action(MNU_UNDO)->isEnabled());
}

// In the edit box the clipboard keys are the box's own, not the list's block commands.
TEST_F(EditLoopWindowTest, ClipboardKeysInTheEditBoxStayInTheBox) {
    // The box pastes from the system clipboard itself, as every edit box does.
    if (!qttest::PutOnClipboard("nop")) GTEST_SKIP() << "no system clipboard on this platform";
    QPoint cell = w->list()->visualRect(w->list()->model()->index(2, 2)).center();
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(w->editBox()->isVisible());
    w->editBox()->selectAll();
    QTest::keyClick(w->editBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->editBox()->text(), "nop");
    EXPECT_EQ(ImageWord(w->editor().Image, 8), 0x1002u);
    EXPECT_FALSE(w->action(MNU_UNDO)->isEnabled());
    QTest::keyClick(w->editBox(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->editBox()->text().toStdString(), w->editor().ListRows[2].text[2]);
    QTest::keyClick(w->editBox(), Qt::Key_Return);
    EXPECT_EQ(ImageWord(w->editor().Image, 8), 0x1002u);
    EXPECT_TRUE(
        IsMarked(w->editor().Image, 8)); // Enter on the unchanged text marks the word, as a commit does
    EXPECT_TRUE(w->action(MNU_UNDO)->isEnabled());
}

TEST_F(EditLoopWindowTest, KeyboardEditingOfTheValueAndInstructionCells) {
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, RowCentre(3)); // the value column
    QTest::keyClick(w->list(), Qt::Key_F2);
    EditBox* box = w->editBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(w->editor().lvEditedItem.column, 1u);
    EXPECT_EQ(box->geometry(), w->list()->cellRect(3, 1));
    box->selectAll();
    QTest::keyClicks(box, "abcd");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(ImageWord(w->editor().Image, 12), 0xABCDu);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->geometry(), w->list()->cellRect(3, 2));
    // A refusal leaves the text as typed with the cursor on the bad name.
    box->setText("addu a0, a1, zz");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "addu a0, a1, zz");
    EXPECT_EQ(box->cursorPosition(), 13);
    EXPECT_FALSE(box->hasSelectedText());
    box->setText("nop");
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(ImageWord(w->editor().Image, 12), 0u);
    EXPECT_EQ(box->geometry(), w->list()->cellRect(3, 1));
    EXPECT_EQ(box->selectedText(), "00000000");
}

TEST_F(EditLoopWindowTest, ScrollBarFollowsThePageAndMovesIt) {
    QScrollBar* bar = w->scrollBar();
    int page = w->list()->model()->rowCount();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), 256 - page);
    QTest::keyClick(w->list(), Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), page - 1);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(w->editor().Image.CurrAddy, uint32_t(4 * (256 - page)));
    EXPECT_EQ(w->list()->model()->rowCount(), page); // still one page of rows
    bar->setValue(10);
    EXPECT_EQ(w->editor().Image.CurrAddy, 40u);
}

TEST_F(EditLoopWindowTest, RecentMenuNamesTheOpenedFile) {
    QAction* recent = w->action(MNU_RECENT1);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->isVisible());
    EXPECT_TRUE(recent->text().endsWith("dump.bin"));
    EXPECT_FALSE(w->action(MNU_RECENT1 + 1)->isVisible());
}
