// The Cheat Search window in Qt: steps run aside and land in the list, keys, and the host keeping
// one window per main window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "app/Process.h"
#include "QtTestEnv.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"
#include "ui/CheatSearchWindow.h"
#include "ui/QtHost.h"
#include "ui/WindowPlace.h"

namespace {

// The image these tests open, apart from any editor's.
ImageState Image;
fixtures::Bytes Frame(uint32_t lives) {
    std::vector<uint32_t> w(0x400, 3); // every word 3 at first: many candidates
    w[0x40] = lives;
    return fixtures::WordsToBytes(w, 1);
}

class CheatWindowUi : public ::testing::Test {
  protected:
    fixtures::TempDir dir;
    QMainWindow main;
    QtHost host{&main};
    std::vector<uint32_t> jumps, refs;
    CheatLinks links;

    void SetUp() override {
        ResetState();
        Image = ImageState(DefaultSettings().CurrentMode);
        LoadProcessSettings();
        SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode); // PS2 RAM
        ASSERT_TRUE(OpenImage(Image, dir.write("ram.bin", Frame(3)), 0));
        links.image = &Image;
        links.jumpTo = [this](uint32_t p) { jumps.push_back(p); };
        links.references = [this](uint32_t a) { refs.push_back(a); };
        main.resize(300, 200);
        main.show();
    }
    void TearDown() override { ResetState(); }
};
} // namespace

TEST_F(CheatWindowUi, StepsFromTheKeyboardToAResult) {
    host.OpenCheatWindow(links);
    CheatSearchWindow* w = host.cheatWindow();
    ASSERT_TRUE(w);
    host.OpenCheatWindow(links);
    EXPECT_EQ(host.cheatWindow(), w); // one window, raised again
    ASSERT_TRUE(qttest::Activate(w));
    w->addOpenImage();
    w->valueBox()->setFocus();
    w->valueBox()->setText("3");
    QTest::keyClick(w->valueBox(), Qt::Key_Return); // Enter runs the first scan
    w->wait();
    EXPECT_EQ(w->countLabel()->text(), "1024 candidates");
    EXPECT_EQ(w->resultsList()->model()->rowCount(), 1024);
    w->addFiles({dir.write("f1.bin", Frame(2))});
    w->cmpBox()->setCurrentIndex(w->cmpBox()->findText("Decreased"));
    QSignalSpy shown(w, &CheatSearchWindow::stepShown);
    QTest::keyClick(w->valueBox(), Qt::Key_Return); // now the next scan, its end told by the window
    ASSERT_TRUE(shown.count() == 1 || shown.wait());
    EXPECT_EQ(w->countLabel()->text(), "1 candidate");
    auto* snapshots = w->findChild<QListWidget*>("snapshots");
    ASSERT_TRUE(snapshots);
    EXPECT_EQ(snapshots->currentRow(), 1); // the last: it stays, and a step on it again asks first
    QTableView* list = w->resultsList();
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "00000100");
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), "2");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(jumps, std::vector<uint32_t>{0x100});
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(refs, std::vector<uint32_t>{0x100});
    QString question;
    qttest::WhenModal([&](QWidget* m) {
        auto* box = qobject_cast<QMessageBox*>(m);
        ASSERT_NE(box, nullptr);
        question = box->text();
        box->button(QMessageBox::No)->click();
    });
    w->runStep(false);
    EXPECT_EQ(question, "f1.bin: this is the snapshot the last step used. Scan it again?");
    EXPECT_EQ(w->state().search.steps().size(), 2u);
    w->codeValueBox()->setText("99");
    w->copyCodes();
    EXPECT_EQ(w->noteLabel()->text(), "1 code line (PCSX2 pnach) for 1 result copied");
    // A refused step (another size) changes nothing.
    w->addFiles({dir.write("short.bin", fixtures::Bytes(16, 0))});
    QString refusal;
    qttest::WhenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        refusal = box->text();
    });
    w->runStep(false);
    w->wait();
    EXPECT_TRUE(refusal.startsWith("The snapshot is 16 bytes")) << refusal.toStdString();
    EXPECT_EQ(w->countLabel()->text(), "1 candidate");
    w->undoStep();
    EXPECT_EQ(w->countLabel()->text(), "1024 candidates");
}

// Add Files starts where the image is: snapshots are kept beside it as a rule.
TEST_F(CheatWindowUi, AddFilesStartsInTheImagesFolder) {
    host.OpenCheatWindow(links);
    CheatSearchWindow* w = host.cheatWindow();
    ASSERT_TRUE(w);
    auto* add = w->findChild<QPushButton*>("addFiles");
    ASSERT_TRUE(add);
    QString folder;
    qttest::WhenModal([&](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(d, nullptr);
        folder = d->directory().absolutePath();
        d->reject();
    });
    add->click();
    EXPECT_EQ(folder, QFileInfo(QString::fromStdString(Image.eFileName)).absolutePath());
}

// Moved and sized, it opens there again after a close.
TEST_F(CheatWindowUi, OpensWhereItWasClosed) {
    host.OpenCheatWindow(links);
    CheatSearchWindow* w = host.cheatWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QRect want = qttest::PlaceFor(w, {30, 40}, {600, 450});
    if (want.isEmpty()) GTEST_SKIP() << "with this font the window is larger than the screen";
    w->setGeometry(want);
    ASSERT_TRUE(qttest::WaitFor([&] { return w->geometry() == want; }));
    w->close();
    ASSERT_FALSE(host.cheatWindow());
    host.OpenCheatWindow(links);
    ASSERT_TRUE(host.cheatWindow());
    EXPECT_EQ(host.cheatWindow()->geometry(), want);
}

// Beside a main window at the screen's right edge, a tool window opens wholly on the screen at the
// size its layout needs, however small its built-in size.
TEST(WindowPlace, PlacesTheSizeTheLayoutNeeds) {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.resize(300, 200);
    owner.move(avail.right() - 300, avail.top());
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* wide = new QWidget(&w);
    wide->setMinimumSize(std::min(500, avail.width() - 40), 100);
    layout->addWidget(wide);
    PlaceBeside(w, &owner, QSize(200, 150),
                [](const std::vector<WinRect>& screens, int bw, int bh, int top, const WinRect* m) {
                    return StartPlacement{BesideMainWindow(*m, screens, bw, bh, top), false};
                });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_GE(w.width(), wide->minimumWidth());
    EXPECT_TRUE(avail.contains(w.frameGeometry())) << w.frameGeometry().x() << "+" << w.frameGeometry().width();
}
