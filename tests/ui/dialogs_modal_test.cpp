#include "app/Process.h"
#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

#include "app/About.h"
#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"
#include "ui/AboutDialog.h"
#include "ui/Dialogs.h"
#include "ui/HeaderDialog.h"
#include "ui/HexEditBox.h"
#include "ui/NewFileDialog.h"
#include "ui/UserModeDialog.h"

using qttest::WhenModal;

namespace {

// The image these tests open, apart from any editor's.
ImageState Image;

// The text of the message box the next action opens; the box is dismissed.
void CatchMessage(std::string& text) {
    WhenModal([&text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->windowTitle().toStdString() + ": " + box->text().toStdString();
        box->accept();
    });
}

// Enter, sent where the keyboard is, must leave the dialog open.
void PressEnter(QWidget* dialog) {
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, k);
        QTest::keyClick(dialog, k);
        EXPECT_TRUE(dialog->isVisible()) << k;
    }
}

class ModalDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetState();
        Image = ImageState(DefaultSettings().CurrentMode);
        LoadProcessSettings();
    }
    void TearDown() override { ResetState(); }
    fixtures::TempDir dir;
};

TEST_F(ModalDialogs, HeaderViewerListsSectionsAndOnlyClosesByItsCloseBox) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    std::vector<fixtures::Section> sections = {
        {1, 6, 0x1000, 0x100, 0x40}, {1, 3, 0x1040, 0x140, 0x40}, {8, 3, 0x1080, 0x180, 0x40}};
    ASSERT_TRUE(OpenImage(
        Image, dir.write("a.elf", fixtures::MakeElf(0x1000, sections, fixtures::Bytes(0x200, 0))), 0));
    bool ran = false;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<HeaderDialog*>(w);
        ASSERT_NE(d, nullptr);
        ran = true;
        EXPECT_EQ(d->windowTitle(), "ELF Headers");
        ASSERT_EQ(d->choiceList()->count(), 3);
        EXPECT_EQ(d->choiceList()->itemText(2), "Segment Headers");
        QAbstractItemModel* m = d->rowList()->model();
        EXPECT_EQ(m->rowCount(), 14);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Name");
        EXPECT_EQ(m->data(m->index(0, 1)).toString(), "464C457F");
        d->choiceList()->setCurrentIndex(2);
        EXPECT_EQ(m->rowCount(), 36);
        EXPECT_EQ(m->data(m->index(12, 0)).toString(), "Section");
        EXPECT_EQ(m->data(m->index(12, 1)).toString(), "1");
        PressEnter(d);
        QTest::keyClick(d, Qt::Key_Escape); // as the close box
    });
    EXPECT_EQ(HeaderDlg(nullptr, Image), 0);
    EXPECT_TRUE(ran);
}

TEST_F(ModalDialogs, CustomModeRefusesThenSets) {
    Settings.CurrentMode = ModeRecord{0xF0, 4, 2, 1, 0, 0, 0, 1};
    std::string msg;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<UserModeDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Custom Mode");
        EXPECT_EQ(d->fileTypeList()->currentText(), "ELF");
        EXPECT_EQ(d->byteOrderList()->itemText(0), "Little Endian 32-Bit (78563412");
        EXPECT_EQ(d->headerSizeBox()->text(), "00000000");
        PressEnter(d);

        d->headerSizeBox()->clear();
        CatchMessage(msg);
        d->setButton()->click();
        EXPECT_EQ(msg, "Error: Header must be a hex value. WTF did you do?");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Settings.CurrentMode, (ModeRecord{0xF0, 4, 2, 1, 0, 0, 0, 1}));

        QTest::keyClicks(d->headerSizeBox(), "40");
        d->virtualOffsetBox()->setText("80000000");
        d->languageList()->setCurrentIndex(2);
        d->byteOrderList()->setCurrentIndex(2);
        d->setButton()->click();
    });
    EXPECT_EQ(UserModeDlg(nullptr), 1);
    EXPECT_EQ(Settings.CurrentMode, (ModeRecord{0xF0, 4, 2, 4, 0x40, 0x80000000, 0, 4}));

    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<UserModeDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->fileTypeList()->setCurrentIndex(0);
        d->close();
    });
    EXPECT_EQ(UserModeDlg(nullptr), 0);
    EXPECT_EQ(Settings.CurrentMode.FileType, 2u);
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<UserModeDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->fileTypeList()->setCurrentIndex(0);
        d->headerSizeBox()->setText("10");
        QTest::keyClick(d->headerSizeBox(), Qt::Key_Escape);
    });
    EXPECT_EQ(UserModeDlg(nullptr), 0);
    EXPECT_EQ(Settings.CurrentMode, (ModeRecord{0xF0, 4, 2, 4, 0x40, 0x80000000, 0, 4}));
}

TEST_F(ModalDialogs, NewFileChecksTheSizeAndReturnsTheModeCommand) {
    std::string msg;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<NewFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "New File");
        EXPECT_EQ(d->modeList()->currentText(), "PS2 Raw");
        EXPECT_EQ(d->sizeBox()->text(), "");
        PressEnter(d);
        QTest::keyClicks(d->sizeBox(), "6");
        CatchMessage(msg);
        d->createButton()->click();
        EXPECT_NE(msg.find("4-byte aligned"), std::string::npos);
        d->sizeBox()->clear();
        QTest::keyClicks(d->sizeBox(), "1x0"); // x cannot be typed
        EXPECT_EQ(d->sizeBox()->text(), "10");
        d->modeList()->setCurrentIndex(3);
        d->createButton()->click();
    });
    uint32_t size = 0;
    EXPECT_EQ(NewFileDlg(nullptr, size), 772);
    EXPECT_EQ(size, 0x10u);
    EXPECT_EQ(Image.ELFSize, 0u); // the main window makes the image

    for (bool escape : {false, true}) {
        WhenModal([escape](QWidget* w) {
            auto* d = qobject_cast<NewFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            QTest::keyClicks(d->sizeBox(), "100");
            if (escape)
                QTest::keyClick(d->sizeBox(), Qt::Key_Escape);
            else
                w->close();
        });
        size = 123;
        EXPECT_EQ(NewFileDlg(nullptr, size), 0);
        EXPECT_EQ(size, 123u);
    }
}

TEST_F(ModalDialogs, AboutShowsItsTextAndClosesWithZero) {
    WhenModal([](QWidget* w) {
        auto* d = qobject_cast<AboutDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "About ELF Vorpane");
        EXPECT_EQ(d->textLabel()->text(), QString::fromLatin1(AboutText()));
        PressEnter(d);
        d->close();
    });
    EXPECT_EQ(AboutDlg(nullptr), 0);
    for (bool escape : {false, true}) {
        bool ran = false;
        WhenModal([&ran, escape](QWidget* w) {
            auto* d = qobject_cast<AboutDialog*>(w);
            ASSERT_NE(d, nullptr);
            ran = true;
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->okButton()->click();
        });
        EXPECT_EQ(AboutDlg(nullptr), 0);
        EXPECT_TRUE(ran);
    }
}

TEST(HexEditBox, TypingAndLimits) {
    HexEditBox box;
    box.setLimit(8);
    QTest::keyClicks(&box, "12abxg;Ef99");
    EXPECT_EQ(box.text(), "12ABEF99"); // stops at 8
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "");

    // A 4-character box: only the length is enforced while typing, and a shorter limit keeps the text.
    box.setText("12345");
    box.setLimit(4);
    EXPECT_EQ(box.text(), "12345");
    box.clear();
    QTest::keyClicks(&box, "12345");
    EXPECT_EQ(box.text(), "1234");
}

// The box pastes from the system clipboard itself, as every edit box does.
TEST(HexEditBox, PastingKeepsTheHexRule) {
    if (!qttest::PutOnClipboard("xyz")) GTEST_SKIP() << "no system clipboard on this platform";
    HexEditBox box;
    box.setLimit(8);
    box.setText("C0DE");
    box.end(false);
    box.pasteChecked();
    EXPECT_EQ(box.text(), "C0DE");
    ASSERT_TRUE(qttest::PutOnClipboard("12345"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "C0DE1234"); // cut to the room left, as a limited box does
    ASSERT_TRUE(qttest::PutOnClipboard("80012340 080048D0  J 00012340"));
    box.clear();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "80012340"); // a copied listing line gives its address
    box.setText("C0DE");
    box.end(false);
    ASSERT_TRUE(qttest::PutOnClipboard("beef"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "C0DEbeef");

    // The context menu's Paste follows the same rule.
    box.setText("12");
    box.end(false);
    ASSERT_TRUE(qttest::PutOnClipboard("x"));
    bool pasted = false;
    qttest::WhenPopup([&](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == "&Paste" && a->isEnabled()) a->trigger(), pasted = true;
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&box, &menuEvent);
    EXPECT_TRUE(pasted);
    EXPECT_EQ(box.text(), "12");
}

} // namespace
