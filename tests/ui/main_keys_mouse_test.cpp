// The main window against the keyboard and mouse: Tab never leaves the edit box, Home and End in
// the list, the edit box's font, the wheel over the column header.
#include "app/Process.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"
#include "ui/EditBox.h"
#include "ui/MainWindow.h"
#include "ui/PageList.h"
#include "ui/QtHost.h"

#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QWheelEvent>

namespace {

struct QuietHost : QtHost {
    using QtHost::QtHost;
    std::vector<std::string> messages;
    void Message(const std::string& text, const std::string&) override { messages.push_back(text); }
    bool ChooseFont(LogFont&, uint32_t&) override { return false; }
};

class KeysAndMouse : public ::testing::Test {
  protected:
    fixtures::TempDir tmp;
    QuietHost host{nullptr};
    std::unique_ptr<MainWindow> w;
    void SetUp() override {
        ResetState();
        INIFile = tmp.path("ELFVorpane.cfg").string();
        LoadProcessSettings();
        Settings.CurrentMode = SysVars[MODE_PS2_RAM]; // PS2 RAM
        w = std::make_unique<MainWindow>(&host);
        w->ShowAtSavedPlace();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(qttest::Activate(w.get())); // the keys go to the active window
    }
    void TearDown() override {
        w->close();
        w.reset();
        ResetState();
    }
    void OpenZeros(uint32_t bytes) {
        fixtures::Bytes data(bytes, 0);
        ASSERT_TRUE(OpenPath(w->editor(), tmp.write("dump.bin", data), 0));
    }
    QPoint CellCentre(int row, int col) {
        return w->list()->visualRect(w->list()->model()->index(row, col)).center();
    }
};

} // namespace

TEST_F(KeysAndMouse, TabStaysInTheEditBox) {
    OpenZeros(0x1000);
    QWidget* vp = w->list()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(2, 2));
    QTest::mouseDClick(vp, Qt::LeftButton, {}, CellCentre(2, 2));
    EditBox* box = w->editBox();
    ASSERT_TRUE(box->isVisible());
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(box, k);
        EXPECT_TRUE(box->isVisible()) << k;
        EXPECT_TRUE(box->hasFocus()) << k;
        EXPECT_EQ(w->editor().lvEditedItem.active, 1u) << k;
    }
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    ASSERT_TRUE(w->list()->hasFocus());
    QTest::keyClick(w->list(), Qt::Key_Tab);
    EXPECT_TRUE(w->list()->hasFocus());
    EXPECT_TRUE(host.messages.empty());
}

// The box draws its text as the cell under it does, so nothing jumps when a cell opens.
TEST_F(KeysAndMouse, EditBoxUsesTheListFont) {
    LogFont big = Settings.ListFont;
    big.lfHeight = -40;
    big.lfWeight = 700;
    Settings.ListFont = big;
    MainCommand(w->editor(), MNU_FONT); // not confirmed: the font is given to the list all the same
    OpenZeros(0x1000);
    ASSERT_NE(w->list()->font(), w->font());
    MainCommand(w->editor(), MNU_GOTO);
    ASSERT_TRUE(w->editBox()->isVisible());
    EXPECT_EQ(w->editBox()->font(), w->list()->font());
    QTest::keyClick(w->editBox(), Qt::Key_Escape);
    MainCommand(w->editor(), MNU_DEFAULTFONT);
    MainCommand(w->editor(), MNU_GOTO);
    EXPECT_EQ(w->editBox()->font(), w->list()->font());
    QTest::keyClick(w->editBox(), Qt::Key_Escape);
}

TEST_F(KeysAndMouse, HomeAndEndSelectTheFirstAndLastRow) {
    OpenZeros(0x1000);
    int rows = w->list()->model()->rowCount();
    ASSERT_GT(rows, 3);
    w->list()->setFocus();
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, CellCentre(2, 1));
    ASSERT_EQ(w->editor().ListSelection, 2);
    QTest::keyClick(w->list(), Qt::Key_End);
    EXPECT_EQ(w->editor().ListSelection, rows - 1);
    EXPECT_EQ(w->list()->selectionModel()->selectedRows().value(0).row(), rows - 1);
    QTest::keyClick(w->list(), Qt::Key_Home);
    EXPECT_EQ(w->editor().ListSelection, 0);
    EXPECT_EQ(w->editor().Image.CurrAddy, 0u); // the page itself does not move
}

TEST_F(KeysAndMouse, WheelOverTheColumnHeaderPages) {
    OpenZeros(0x10000);
    w->editor().Image.CurrAddy = 0x100;
    ShowPage(w->editor());
    QHeaderView* h = w->list()->horizontalHeader();
    QPoint at(5, 5);
    QWheelEvent e(at, h->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(h, &e);
    EXPECT_EQ(w->editor().Image.CurrAddy, 0x100u + 4 * uint32_t(QApplication::wheelScrollLines()));
}

// The keyboard alone: Go To turns the page and selects the row, so F2 opens it; Shift+F10 opens the
// list's menu at the selected row, Name Address, Freeze and Unfreeze in it.
TEST_F(KeysAndMouse, GoToThenF2AndShiftF10AtTheRow) {
    OpenZeros(0x1000);
    PageList* list = w->list();
    QTest::keyClick(w.get(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(w->editBox()->isVisible());
    QTest::keyClicks(w->editBox(), "40");
    QTest::keyClick(w->editBox(), Qt::Key_Return);
    EXPECT_EQ(w->editor().Image.CurrAddy, 0x40u);
    EXPECT_EQ(w->editor().ListSelection, 0);
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_TRUE(w->editBox()->isVisible());
    EXPECT_EQ(w->editor().lvEditedItem.row, 0u);
    QTest::keyClick(w->editBox(), Qt::Key_Escape);

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(w->editor().ListSelection, 2);
    const QRect row = list->visualRect(list->model()->index(2, 0));
    QPoint at;
    QStringList items;
    qttest::WhenPopup([&](QWidget* p) {
        at = p->pos();
        for (QAction* a : p->actions())
            items << a->text().section('\t', 0, 0);
        QTest::keyClick(p, Qt::Key_Escape);
    });
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(qttest::WaitFor([&] { return !items.isEmpty(); }));
    EXPECT_EQ(at, list->viewport()->mapToGlobal(row.bottomLeft()));
    for (const char* text : {"Na&me Address...", "Free&ze", "U&nfreeze"})
        EXPECT_TRUE(items.contains(text)) << text;
    EXPECT_FALSE(w->action(MNU_FREEZE)->isEnabled()); // no game attached
    EXPECT_EQ(w->action(MNU_FREEZE)->shortcut(), QKeySequence("Ctrl+K"));
}
