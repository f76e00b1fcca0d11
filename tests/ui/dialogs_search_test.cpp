#include "app/Process.h"
#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/search/ImageRefs.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"
#include "ui/Dialogs.h"
#include "ui/HexEditBox.h"
#include "ui/QtHost.h"
#include "ui/SearchWindow.h"

namespace {

// The image these tests open, apart from any editor's.
ImageState Image;

class SearchWindowUi : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetState();
        Image = ImageState(DefaultSettings().CurrentMode);
        LoadProcessSettings();
        SelectBuiltinMode(ModeCommand(MODE_N64_RAM_LE), Image.Mode); // N64 RAM, little-endian words
        std::vector<uint32_t> words(0x1000, 0);
        words[0x1000 / 4] = 0x080048D0; // J 80012340
        words[0x2000 / 4] = 0x0C0048D0; // JAL 80012340
        ASSERT_TRUE(OpenImage(Image, dir.write("ram.bin", fixtures::WordsToBytes(words, 1)), 0));

        main.setWindowTitle("ELF Vorpane v1.01");
        open = main.addAction("Open");
        open->setShortcut(QKeySequence("Ctrl+O"));
        open->setShortcutContext(Qt::ApplicationShortcut);
        connect();
        main.resize(300, 200);
        main.show();
    }
    void TearDown() override {
        host.CloseSearchWindow();
        ResetState();
        Image = ImageState(DefaultSettings().CurrentMode);
    }
    void connect() {
        QObject::connect(open, &QAction::triggered, [this] { ++opened; });
    }
    SearchWindow* Open() {
        host.OpenSearchWindow(Image, [this](uint32_t p) { jumps.push_back(p); });
        SearchWindow* w = host.searchWindow();
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    void Search(SearchWindow* w, int kind, const char* value) {
        w->kindList()->setCurrentIndex(kind);
        w->valueBox()->clear();
        QTest::keyClicks(w->valueBox(), value);
        QTest::mouseClick(w->searchButton(), Qt::LeftButton);
    }

    fixtures::TempDir dir;
    QMainWindow main;
    QtHost host{&main}; // the search window's owner
    QAction* open = nullptr;
    int opened = 0;
    std::vector<uint32_t> jumps;
};

TEST_F(SearchWindowUi, SearchListsHitsAndDoubleClickJumps) {
    SearchWindow* w = Open();
    ASSERT_NE(w, nullptr);
    host.OpenSearchWindow(Image, [](uint32_t) {});
    EXPECT_EQ(host.searchWindow(), w); // never a second window
    EXPECT_EQ(w->windowTitle(), "ASM Search");
    ASSERT_EQ(w->kindList()->count(), 8);
    EXPECT_EQ(w->kindList()->itemData(7).toUInt(), 0x80u);
    EXPECT_EQ(w->valueBox()->text(), "0");
    EXPECT_FALSE(w->saveResultsAction()->isEnabled());

    w->kindList()->setCurrentIndex(7);
    EXPECT_TRUE(w->maskBox()->isVisible());
    EXPECT_TRUE(w->maskLabel()->isVisible());
    w->kindList()->setCurrentIndex(5);
    EXPECT_FALSE(w->maskBox()->isVisible());
    EXPECT_FALSE(w->maskLabel()->isVisible());

    Search(w, 5, "80012340");
    QAbstractItemModel* m = w->resultsList()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Instruction");
    EXPECT_EQ(m->data(m->index(1, 0)).toString(), "80002000");
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "0C0048D0");
    EXPECT_TRUE(w->saveResultsAction()->isEnabled());

    QTableView* list = w->resultsList();
    QPoint at = list->visualRect(m->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(jumps, std::vector<uint32_t>{0x2000});
    list->setCurrentIndex(m->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(jumps.back(), 0x1000u);

    std::string path = dir.path("hits.txt").string();
    w->setSavePrompt([&](std::string& p) { return p = path, true; });
    w->saveResultsAction()->trigger();
    EXPECT_EQ(fixtures::ReadText(path).substr(0, 17), "80001000 080048D0");

    QLabel* hits = w->findChild<QLabel*>("hits");
    ASSERT_NE(hits, nullptr);
    EXPECT_EQ(hits->text(), "2 hits");

    // Nothing found: the list empties. Enter in the value box searches too.
    w->kindList()->setCurrentIndex(6);
    w->valueBox()->setText("DEADBEEF");
    Image.rescount = 99;
    QTest::keyClick(w->valueBox(), Qt::Key_Return);
    EXPECT_EQ(Image.rescount, 0u);
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(hits->text(), "0 hits");
}

TEST_F(SearchWindowUi, SixteenBitLimitAndMessage) {
    SearchWindow* w = Open();
    ASSERT_NE(w, nullptr);
    w->valueBox()->setText("12345"); // left from a 32-bit kind
    std::string msg;
    qttest::WhenModal([&](QWidget* m) {
        if (auto* box = qobject_cast<QMessageBox*>(m)) {
            msg = box->windowTitle().toStdString() + ": " + box->text().toStdString();
            box->accept();
        }
    });
    w->kindList()->setCurrentIndex(1);
    QTest::mouseClick(w->searchButton(), Qt::LeftButton);
    EXPECT_EQ(msg, "Error: It's a 16-Bit search, asshole. Don't enter anything higher than FFFF.");
    w->valueBox()->clear();
    QTest::keyClicks(w->valueBox(), "12345");
    EXPECT_EQ(w->valueBox()->text(), "1234");
}

TEST_F(SearchWindowUi, MainWindowShortcutsWorkFromTheSearchWindow) {
    SearchWindow* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(qttest::Activate(w));
    for (QWidget* target : {static_cast<QWidget*>(w->valueBox()), static_cast<QWidget*>(w->resultsList()),
                            static_cast<QWidget*>(w->kindList())}) {
        target->setFocus();
        int before = opened;
        QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(opened, before + 1) << target->metaObject()->className();
    }
}

TEST_F(SearchWindowUi, PlacementIsKeptAcrossCloseAndRestart) {
    SearchWindow* w = Open();
    ASSERT_NE(w, nullptr);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect want = qttest::PlaceFor(w, {40, 50}, {420, 330});
    if (want.isEmpty()) GTEST_SKIP() << "with this font the window is larger than the screen";
    w->setGeometry(want);
    qttest::WaitFor([&] {
        QRect l = w->resultsList()->geometry();
        return w->resultsList()->parentWidget()->width() - l.right() - 1 == l.left();
    });
    // The results list follows the size, repeating its left margin.
    QRect list = w->resultsList()->geometry();
    QWidget* client = w->resultsList()->parentWidget();
    EXPECT_EQ(client->width() - list.right() - 1, list.left());
    EXPECT_EQ(client->height() - list.bottom() - 1, list.left());

    main.hide();
    w->close();
    EXPECT_FALSE(host.SearchWindowOpen());
    EXPECT_TRUE(main.isVisible()); // closing shows the main window

    SettingsBytes file = EncodeSettings(Settings);
    Settings = DecodeSettings(file.data(), file.size());
    w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), want);
    EXPECT_EQ(w->resultsList()->model()->rowCount(), 0); // a new window starts empty
    EXPECT_FALSE(w->saveResultsAction()->isEnabled());

    // Damaged settings put it back on the screen.
    w->close();
    Settings.SearchPlacement.left = -90000, Settings.SearchPlacement.right = 2000000000;
    Settings.SearchPlacement.top = 70000, Settings.SearchPlacement.bottom = 70100;
    w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(avail.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();

    // Closed along with the main window: the main window is not shown again.
    main.hide();
    host.CloseSearchWindow();
    EXPECT_FALSE(host.SearchWindowOpen());
    EXPECT_FALSE(main.isVisible());
}

} // namespace

// Escape and Ctrl+W close the search window from any of its boxes.
TEST_F(SearchWindowUi, EscapeAndCtrlWClose) {
    for (QKeySequence key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SearchWindow* w = Open();
        ASSERT_NE(w, nullptr);
        QPointer<SearchWindow> alive(w);
        ASSERT_TRUE(qttest::Activate(w)); // a window's shortcut needs it active
        w->valueBox()->setFocus();
        QTest::keySequence(w->valueBox(), key);
        EXPECT_TRUE(qttest::WaitFor([&] { return !alive || !alive->isVisible(); }))
            << key.toString().toStdString();
    }
}

TEST_F(SearchWindowUi, ReferencesShowTheAddressSearchedInTheValueBox) {
    SearchWindow* w = Open();
    ASSERT_NE(w, nullptr);
    w->kindList()->setCurrentIndex(1); // a 16-bit kind would cut the address to four digits
    const uint32_t target = 0x80012340;
    host.ShowReferences(Image, target, FindImageReferences(Image, target), nullptr);
    EXPECT_EQ(w->valueBox()->text(), "80012340");
    EXPECT_EQ(w->kindList()->currentIndex(), 0); // the 32-bit kind, which holds all eight digits
    EXPECT_EQ(w->resultsList()->model()->rowCount(), 2);
}
