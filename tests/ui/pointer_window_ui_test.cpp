// The Pointer Scan window in Qt: opened from a Cheat Search result, a session added through the
// file and address prompts, the scan run aside and listed, Go To and Copy Codes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "QtTestEnv.h"
#include "app/Process.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/PointerGame.h"
#include "ui/CheatSearchWindow.h"
#include "ui/PointerWindow.h"
#include "ui/QtHost.h"

namespace {
ImageState Image; // apart from any editor's

class PointerWindowUi : public ::testing::Test {
  protected:
    fixtures::TempDir dir;
    QMainWindow main;
    QtHost host{&main};
    std::vector<uint32_t> jumps;
    CheatLinks links;

    void SetUp() override {
        ResetState();
        Image = ImageState(DefaultSettings().CurrentMode);
        LoadProcessSettings();
        SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode);
        SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Settings.CurrentMode); // the mode files are read in
        ASSERT_TRUE(
            OpenImage(Image, dir.write("ram.bin", fixtures::PointerGameRam(fixtures::kPs2Ram, 0)), 0));
        links.image = &Image;
        links.jumpTo = [this](uint32_t p) { jumps.push_back(p); };
        main.resize(300, 200);
        main.show();
    }
    void TearDown() override { ResetState(); }
};

QPushButton* Button(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (QString(b->text()).remove('&') == text) return b;
    return nullptr;
}
} // namespace

TEST_F(PointerWindowUi, FromAResultToTheChainAndItsCode) {
    host.OpenCheatWindow(links);
    CheatSearchWindow* cheat = host.cheatWindow();
    ASSERT_TRUE(cheat);
    const auto& c = fixtures::kPs2Ram;
    cheat->addFiles({dir.write("lives3.bin", fixtures::PointerGameRam(c, 0, 3))});
    cheat->valueBox()->setText("3");
    cheat->runStep(true);
    cheat->wait();
    cheat->addFiles({dir.write("lives2.bin", fixtures::PointerGameRam(c, 0, 2))});
    cheat->cmpBox()->setCurrentIndex(cheat->cmpBox()->findText("Equal to"));
    cheat->valueBox()->setText("2");
    cheat->runStep(false);
    cheat->wait();
    ASSERT_EQ(cheat->resultsList()->model()->rowCount(), 1);
    cheat->resultsList()->selectRow(0);

    QPushButton* find = Button(cheat, "Find Pointers...");
    ASSERT_TRUE(find);
    find->click();
    auto* w = cheat->findChild<PointerWindow*>();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->sessionList()->count(), 1);
    EXPECT_EQ(w->sessionList()->item(0)->text(), "lives3.bin and 1 more snapshot: 00110048");

    // Add Session...: the file, then the value's address in it.
    const std::string run2 = dir.write("run2.bin", fixtures::PointerGameRam(c, 1));
    qttest::WhenModal([&](QWidget* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(files, nullptr);
        qttest::WhenModal([](QWidget* d) {
            auto* input = d->findChild<QLineEdit*>("text");
            ASSERT_NE(input, nullptr);
            auto* label = d->findChild<QLabel*>();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), "&Address of the value in run2.bin:");
            input->setText("109048");
            QMetaObject::invokeMethod(d, "accept");
        });
        files->setDirectory(QString::fromStdString(dir.dir().string()));
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(run2)); // a whole path: no wait for the folder's listing
        QMetaObject::invokeMethod(files, "accept");
    });
    Button(w, "Add Session...")->click();
    ASSERT_EQ(w->sessionList()->count(), 2);
    EXPECT_EQ(w->sessionList()->item(1)->text(), "run2.bin: 00109048");

    w->basesBox()->setText("101000-101FFF");
    Button(w, "Find")->click();
    w->wait();
    QTableView* list = w->resultsList();
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->columnCount(), 4);
    EXPECT_EQ(list->model()->headerData(3, Qt::Horizontal).toString(), "run2.bin");
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "2 00101100 +20 +48");
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), "0010A420 00109048");
    EXPECT_EQ(w->statusLabel()->text(), "1 chain; bases in 00101000-00101FFF.");

    Button(w, "Go To")->click();
    EXPECT_EQ(jumps, std::vector<uint32_t>{fixtures::kStatic});
    w->valueBox()->setText("99");
    Button(w, "Copy Codes")->click();
    if (QGuiApplication::clipboard()->text().isEmpty()) GTEST_SKIP() << "no clipboard here";
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "[Pointer 00101100 +20 +48]\r\npatch=1,EE,60101100,extended,00000063\r\n"
              "patch=1,EE,00020002,extended,00000020\r\npatch=1,EE,00000048,extended,00000000\r\n");

    // A scan the boxes refuse says why and keeps the list.
    w->basesBox()->setText("200-100");
    QString refusal;
    qttest::WhenModal([&](QWidget* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        ASSERT_NE(box, nullptr);
        refusal = box->text();
    });
    Button(w, "Find")->click();
    EXPECT_TRUE(refusal.startsWith("A base range is FROM-TO")) << refusal.toStdString();
    EXPECT_EQ(list->model()->rowCount(), 1);
}
