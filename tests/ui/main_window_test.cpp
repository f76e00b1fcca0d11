// The real main window: menus, paging, the in-place edit box, saving and the settings at close.
#include "app/Process.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "core/image/WordAccess.h"
#include "fixtures/Fixtures.h"
#include "ui/EditBox.h"
#include "ui/MainWindow.h"
#include "ui/PageList.h"
#include "ui/QtConvert.h"
#include "ui/QtHost.h"
#include "ui/UserModeDialog.h"

#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>

using qttest::WhenModal;

namespace {

// Qt's own boxes and choosers, with the file prompts answered from a script.
struct PromptedHost : QtHost {
    using QtHost::QtHost;
    std::deque<std::string> opens, saves;
    std::vector<std::string> messages;
    bool PromptOpen(std::string& path, uint32_t& readOnly) override {
        if (opens.empty()) return false;
        path = opens.front();
        opens.pop_front();
        readOnly = 0;
        return true;
    }
    bool PromptSave(std::string& path) override {
        if (saves.empty()) return false;
        path = saves.front();
        saves.pop_front();
        return true;
    }
    void Message(const std::string& text, const std::string&) override { messages.push_back(text); }
};

// A PS2 ELF: one code section at 0x00100000 (file offset 0x1000), entry at its start.
fixtures::Bytes GameElf() {
    fixtures::Bytes data(0x3000, 0);
    for (uint32_t i = 0; i < 0x800; ++i)
        fixtures::PutWord(data, 0x1000 + 4 * i, 0x24020000 | i, 1);
    return fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x1000, 0x2000}}, data);
}

class MainWindowTest : public ::testing::Test {
  protected:
    fixtures::TempDir tmp;
    void SetUp() override {
        ResetState();
        INIFile = tmp.path("ELFVorpane.cfg").string();
        LoadProcessSettings();
    }
    void TearDown() override { ResetState(); }

    static QString Cell(MainWindow& w, int row, int col) {
        QAbstractItemModel* m = w.list()->model();
        return m->data(m->index(row, col)).toString();
    }
    static QPoint CellCentre(MainWindow& w, int row, int col) {
        return w.list()->visualRect(w.list()->model()->index(row, col)).center();
    }
};

} // namespace

TEST_F(MainWindowTest, MenusStatusBarAndStartState) {
    MainWindow w;
    w.ShowAtSavedPlace();
    EXPECT_EQ(w.windowTitle(), "ELF Vorpane v1.01");
    QStringList tops;
    for (QAction* a : w.menuBar()->actions())
        tops << a->text();
    EXPECT_EQ(tops, (QStringList{"&File", "&Edit", "&View", "&Mode", "&Help"})); // Alt+F and the others
    QStringList file;
    for (QAction* a : w.menuBar()->actions()[0]->menu()->actions())
        file << a->text();
    // The described items come first, in their order; later commands follow them.
    EXPECT_EQ(file.mid(0, 8), (QStringList{"&New\tCTRL+N", "&Open\tCTRL+O", "&Save\tCTRL+S",
                                           "&Save As\tCTRL+SHIFT+S", "&Save As Text", "&Save Changes As Text",
                                           "Save Changes As &Codes", "&Save Page As Text"}));
    EXPECT_EQ(w.action(MNU_CODES_N64)->text(), "&N64");
    EXPECT_EQ(w.action(MNU_CODES_N64)->data().toUInt(), uint32_t(MNU_CODES_N64));

    EXPECT_FALSE(w.action(MNU_SAVE)->isEnabled());
    EXPECT_FALSE(w.action(MNU_PS1_ELF)->isEnabled());
    EXPECT_TRUE(w.action(MNU_PS2_ELF)->isChecked());
    EXPECT_TRUE(w.action(MNU_ALIGN)->isChecked());
    EXPECT_FALSE(w.action(MNU_OPEN)->isCheckable());
    QAction* go = w.action(MNU_GOTO);
    EXPECT_EQ(go->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_F5), QKeySequence("Ctrl+G")}));
    EXPECT_EQ(go->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(w.action(MNU_SAVEAS)->shortcut(), QKeySequence("Ctrl+Shift+S"));

    EXPECT_EQ(w.statusPart(0)->width(), 100);
    EXPECT_EQ(w.list()->model()->headerData(2, Qt::Horizontal).toString(), "Instruction");
    EXPECT_EQ(w.list()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // A checkable item chosen from the menu keeps the editor's mark, not Qt's toggle.
    w.action(MNU_N64_ROM)->trigger();
    EXPECT_TRUE(w.action(MNU_N64_ROM)->isChecked());
    EXPECT_FALSE(w.action(MNU_PS2_ELF)->isChecked());
    w.action(MNU_N64_ROM)->trigger();
    EXPECT_TRUE(w.action(MNU_N64_ROM)->isChecked());
}

TEST_F(MainWindowTest, OpenPageEditSaveReopenAndClose) {
    std::string path = tmp.write("game.elf", GameElf());
    PromptedHost host(nullptr);
    host.opens = {path};
    auto w = std::make_unique<MainWindow>(&host);
    Editor& ed = w->editor();
    w->ShowAtSavedPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->action(MNU_OPEN)->trigger();
    EXPECT_EQ(w->windowTitle(), "ELF Vorpane v1.01 - game.elf");
    int page = w->list()->model()->rowCount();
    ASSERT_GT(page, 3);
    EXPECT_EQ(page, CalcPageSize(ed));
    // Every row of the page is wholly visible.
    EXPECT_LE(w->list()->visualRect(w->list()->model()->index(page - 1, 0)).bottom(),
              w->list()->viewport()->height());
    EXPECT_EQ(Cell(*w, 0, 0), "00100000");

    w->list()->setFocus();
    QTest::keyClick(w->list(), Qt::Key_PageDown);
    uint32_t first = 0x00100000 + 4 * uint32_t(page - 1);
    EXPECT_EQ(ed.Image.CurrAddy, first);
    EXPECT_EQ(Cell(*w, 0, 0), QString("%1").arg(first, 8, 16, QChar('0')).toUpper());

    QWidget* vp = w->list()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(*w, 2, 1));
    QTest::mouseDClick(vp, Qt::LeftButton, {}, CellCentre(*w, 2, 1));
    EditBox* box = w->editBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), Cell(*w, 2, 1));
    EXPECT_EQ(box->geometry(), w->list()->cellRect(2, 1));
    QTest::keyClicks(box, "12ab3gc");
    EXPECT_EQ(box->text(), "12AB3C");
    QTest::keyClick(box, Qt::Key_Return);

    uint32_t edited = first + 8;
    EXPECT_EQ(WordAtPosition(ed.Image, edited), 0x12AB3Cu);
    EXPECT_EQ(Cell(*w, 2, 1), "0012AB3C");
    QAbstractItemModel* m = w->list()->model();
    EXPECT_EQ(m->data(m->index(2, 2), Qt::BackgroundRole).value<QColor>(), ColorRefToQColor(0xE1E1E1));
    EXPECT_EQ(m->data(m->index(3, 2), Qt::BackgroundRole).value<QColor>(), ColorRefToQColor(0xFFFFFF));
    EXPECT_EQ(w->statusPart(0)->text(), "Modified");
    EXPECT_TRUE(w->action(MNU_CODES_PS2)->isEnabled());
    // The next row's value cell is open.
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->geometry(), w->list()->cellRect(3, 1));
    EXPECT_EQ(box->text(), Cell(*w, 3, 1));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());

    w->action(MNU_SAVE)->trigger();
    EXPECT_EQ(w->statusPart(0)->text(), "Saved");
    EXPECT_EQ(LoadWord(fixtures::ReadFile(path).data(), 0x1000 + (edited - 0x00100000), 1), 0x12AB3Cu);

    host.opens = {path};
    w->action(MNU_OPEN)->trigger();
    EXPECT_EQ(ed.Image.CurrAddy, 0x00100000u);
    QTest::keyClick(w->list(), Qt::Key_PageDown);
    EXPECT_EQ(Cell(*w, 2, 1), "0012AB3C");
    EXPECT_EQ(m->data(m->index(2, 1), Qt::BackgroundRole).value<QColor>(), ColorRefToQColor(0xFFFFFF));

    w->resize(640, 400);
    QSize size = w->size();
    EXPECT_TRUE(w->close());
    w.reset();
    fixtures::Bytes cfg = fixtures::ReadFile(INIFile);
    ASSERT_EQ(cfg.size(), 356u);
    SettingsRecord saved = DecodeSettings(cfg.data(), cfg.size());
    EXPECT_EQ(saved.MainWidth, uint32_t(size.width()));
    EXPECT_EQ(saved.MainHeight, uint32_t(size.height()));
    EXPECT_EQ(saved.MainPlacement.right - saved.MainPlacement.left, size.width());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainWindowTest, WheelPagesOnlyOverTheList) {
    Settings.CurrentMode = SysVars[MODE_PS2_RAM];
    std::string path = tmp.write("dump.bin", fixtures::Bytes(0x10000, 0));
    PromptedHost host(nullptr);
    MainWindow w(&host);
    Editor& ed = w.editor();
    w.ShowAtSavedPlace();
    ASSERT_TRUE(OpenPath(ed, path, 0));
    ed.Image.CurrAddy = 0x100;
    ShowPage(ed);
    auto wheel = [](QWidget* target, int delta, Qt::KeyboardModifiers mods) {
        QPoint at(5, 5);
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    wheel(w.list()->viewport(), -120, Qt::NoModifier);
    EXPECT_EQ(ed.Image.CurrAddy, 0x100u + 4 * uint32_t(QApplication::wheelScrollLines()));
    wheel(w.list()->viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(ed.Image.CurrAddy, 0x100u + 4 * uint32_t(QApplication::wheelScrollLines() - CalcPageSize(ed)));
    uint32_t before = ed.Image.CurrAddy;
    wheel(w.statusBar(), -120, Qt::NoModifier);
    EXPECT_EQ(ed.Image.CurrAddy, before);
    w.close();
}

TEST_F(MainWindowTest, GoToByItsShortcut) {
    Settings.CurrentMode = SysVars[MODE_PS1_RAM]; // PS1 RAM: addresses carry 0x80000000
    std::string path = tmp.write("ram.bin", fixtures::Bytes(0x10000, 0));
    PromptedHost host(nullptr);
    MainWindow w(&host);
    Editor& ed = w.editor();
    w.ShowAtSavedPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(OpenPath(ed, path, 0));
    ASSERT_TRUE(qttest::Activate(&w)); // a window's shortcut needs it active
    w.list()->setFocus();
    QTest::keyClick(w.list(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(w.editBox()->isVisible());
    EXPECT_EQ(w.editBox()->geometry(), w.list()->cellRect(0, 0));
    EXPECT_EQ(w.editBox()->maxLength(), 8);
    QTest::keyClicks(w.editBox(), "80001234");
    QTest::keyClick(w.editBox(), Qt::Key_F5); // an edit is open: nothing
    QTest::keyClick(w.editBox(), Qt::Key_Return);
    EXPECT_FALSE(w.editBox()->isVisible());
    EXPECT_EQ(ed.Image.CurrAddy, 0x1234u);
    EXPECT_EQ(Cell(w, 0, 0), "80001234");
    EXPECT_TRUE(host.messages.empty());
    w.close();
}

// Every cell opens with its own text, whatever the box held from the cell edited before.
TEST_F(MainWindowTest, EachCellOpensWithItsOwnText) {
    std::string path = tmp.write("game.elf", GameElf());
    PromptedHost host(nullptr);
    MainWindow w(&host);
    Editor& ed = w.editor();
    w.ShowAtSavedPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(OpenPath(ed, path, 0));
    EditBox* box = w.editBox();
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        BeginEdit(ed, 0, 2);
        ASSERT_TRUE(box->isVisible());
        ASSERT_EQ(box->text(), Cell(w, 0, 2));
        if (commit) {
            box->setText("LUI V0,0x1234");
            QTest::keyClick(box, Qt::Key_Return); // moves on to the next row's instruction
        }
        QTest::keyClick(box, Qt::Key_Escape);
        MainCommand(ed, MNU_GOTO);
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), Cell(w, 0, 0));
        QTest::keyClick(box, Qt::Key_Escape);
        BeginEdit(ed, 2, 2);
        QTest::keyClick(box, Qt::Key_Escape);
        BeginEdit(ed, 1, 1);
        EXPECT_EQ(box->text(), Cell(w, 1, 1));
        EXPECT_EQ(ed.EditBoxText, Cell(w, 1, 1).toStdString());
        QTest::keyClick(box, Qt::Key_Escape);
    }
    // Enter and F2 on the list open the selected row's cell of the kind edited last, the value here.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_F2}) {
        SelectListRow(ed, 3);
        w.list()->setFocus();
        QTest::keyClick(w.list(), k);
        ASSERT_TRUE(box->isVisible()) << k;
        EXPECT_EQ(box->geometry(), w.list()->cellRect(3, 1));
        EXPECT_EQ(box->text(), Cell(w, 3, 1));
        QTest::keyClick(box, Qt::Key_Escape);
    }
    ed.Image.eModified = 0; // nothing to ask at close
    w.close();
}

// Enter in a cell redraws the row it changed, not the whole model.
TEST_F(MainWindowTest, ACommitRedrawsOnlyItsRow) {
    std::string path = tmp.write("game.elf", GameElf());
    PromptedHost host(nullptr);
    MainWindow w(&host);
    Editor& ed = w.editor();
    w.ShowAtSavedPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(OpenPath(ed, path, 0));
    QAbstractItemModel* model = w.list()->model();
    int resets = 0;
    std::vector<std::pair<int, int>> changed;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) { changed.emplace_back(a.row(), b.row()); });
    BeginEdit(ed, 1, 2);
    w.editBox()->setText("LUI V0,0x1234");
    QTest::keyClick(w.editBox(), Qt::Key_Return);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Cell(w, 1, 2), QString::fromStdString(ed.ListRows[1].text[2]));
    EXPECT_TRUE(w.editBox()->isVisible());
    EXPECT_EQ(w.editBox()->geometry(), w.list()->cellRect(2, 2));
    QTest::keyClick(w.editBox(), Qt::Key_Escape);
    ed.Image.eModified = 0; // nothing to ask at close
    w.close();
}

// File > Exit (Ctrl+Q) closes every window; with two open each question names its file, and a
// Cancel keeps that window and the ones after it.
TEST_F(MainWindowTest, ExitAsksAboutEachWindowsFileByName) {
    struct AskingHost : PromptedHost {
        using PromptedHost::PromptedHost;
        std::vector<std::string>* asked = nullptr;
        Answer answer = Answer::No;
        Answer AskYesNoCancel(const std::string& text, const std::string&) override {
            asked->push_back(text);
            return answer;
        }
    };
    std::vector<std::string> asked;
    AskingHost hostA(nullptr), hostB(nullptr);
    hostA.asked = hostB.asked = &asked;
    auto a = std::make_unique<MainWindow>(&hostA);
    auto b = std::make_unique<MainWindow>(&hostB);
    a->ShowAtSavedPlace();
    b->ShowBeside(a.get());
    ASSERT_TRUE(OpenPath(a->editor(), tmp.write("first.elf", GameElf()), 0));
    ASSERT_TRUE(OpenPath(b->editor(), tmp.write("second.elf", GameElf()), 0));
    a->editor().Image.eModified = b->editor().Image.eModified = 1;
    hostA.answer = Host::Answer::Cancel;
    ASSERT_TRUE(qttest::Activate(a.get()));
    QTest::keyClick(a.get(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(qttest::WaitFor([&] { return !asked.empty(); }));
    EXPECT_EQ(asked, std::vector<std::string>{"Save first.elf before exit?"});
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible()); // the exit stopped at the first window
    hostA.answer = Host::Answer::No;
    MainCommand(b->editor(), MNU_EXIT);
    ASSERT_TRUE(qttest::WaitFor([&] { return asked.size() == 3; }));
    EXPECT_EQ(asked[1], "Save first.elf before exit?");
    EXPECT_EQ(asked[2], "Save second.elf before exit?");
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
}

TEST_F(MainWindowTest, MovingAloneStoresThePlace) {
    MainWindow w;
    w.ShowAtSavedPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSize size = w.size();
    w.move(w.x() + 37, w.y() + 11);
    qttest::WaitFor([&] { return Settings.MainPlacement.left == w.normalGeometry().x(); });
    EXPECT_EQ(Settings.MainPlacement.left, w.normalGeometry().x());
    EXPECT_EQ(Settings.MainPlacement.top, w.normalGeometry().y());
    EXPECT_EQ(Settings.MainPlacement.right - Settings.MainPlacement.left, size.width());
    w.close();
}

TEST_F(MainWindowTest, DamagedPlacementStaysOnScreen) {
    Settings.MainHeight = 500;
    Settings.MainWidth = 0xFFFFFFFF;
    Settings.MainPlacement.left = -100000;
    Settings.MainPlacement.top = 90000;
    Settings.MainPlacement.right = -20000;
    Settings.MainPlacement.bottom = 95000;
    MainWindow w;
    w.ShowAtSavedPlace();
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.geometry())) << w.geometry().x() << "," << w.geometry().y();
    w.close();
}

// A face of this machine whose letters all have one advance, if it has one; the test's own look at
// the metrics, not the code's.
std::optional<QString> FixedPitchFace() {
    for (const QString& family : QFontDatabase::families()) {
        QFontMetrics m{QFont(family)};
        const int i = m.horizontalAdvance(QLatin1Char('i'));
        if (i > 0 && m.horizontalAdvance(QLatin1Char('W')) == i &&
            m.horizontalAdvance(QLatin1Char('.')) == i && m.horizontalAdvance(QLatin1Char('m')) == i)
            return family;
    }
    return std::nullopt;
}

TEST(QtConvert, FontsAndColours) {
    if (!QApplication::instance()) GTEST_SKIP();
    if (QFontDatabase::families().isEmpty()) GTEST_SKIP() << "no fonts on this machine";
    // Whatever monospace face this machine has; failing one, any face it has.
    const std::optional<QString> fixedFace = FixedPitchFace();
    QByteArray mono = fixedFace.value_or(QFontDatabase::families().value(0)).toLatin1().left(31);
    LogFont lf;
    std::memcpy(lf.lfFaceName.data(), mono.constData(), size_t(mono.size()));
    lf.lfHeight = -15;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    lf.lfPitchAndFamily = 0x31;
    QFont f = LogFontToQFont(lf);
    EXPECT_EQ(f.family(), QString::fromLatin1(mono));
    EXPECT_EQ(f.pixelSize(), 15);
    EXPECT_TRUE(f.bold() && f.italic() && f.underline() && f.strikeOut());
    LogFont back = QFontToLogFont(f, lf);
    EXPECT_EQ(back.FaceName(), mono.toStdString());
    EXPECT_EQ(back.lfHeight, -15);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfPitchAndFamily, fixedFace ? 0x31 : 0x02); // the face's own pitch, whatever was asked
    if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
        EXPECT_FALSE(IsFixedPitch(QFont(QStringLiteral("DejaVu Sans"))));
    }

    // The default "Terminal" is missing here: a fixed-pitch font instead, where the machine has one.
    LogFont damaged;
    std::memcpy(damaged.lfFaceName.data(), "Terminal", 8);
    damaged.lfHeight = INT32_MIN;
    damaged.lfWeight = -5;
    QFont g = LogFontToQFont(damaged);
    if (fixedFace) {
        EXPECT_TRUE(IsFixedPitch(g)) << g.family().toStdString();
    }
    EXPECT_GT(QFontInfo(g).pixelSize(), 0);

    EXPECT_EQ(ColorRefToQColor(0x00E1C0A0), QColor(0xA0, 0xC0, 0xE1));
    EXPECT_EQ(QColorToColorRef(QColor(1, 2, 3)), 0x030201u);
}

TEST_F(MainWindowTest, FilePrompts) {
    QCheckBox* box = nullptr;
    std::unique_ptr<QFileDialog> open(MakeOpenDialog(nullptr, box));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(open->nameFilters(), QStringList{"All Files (*.*)"});
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    auto* fs = open->findChild<QFileSystemModel*>();
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(fs->nameFilters(), QStringList{"*"}); // files without a dot are listed too

    std::unique_ptr<QFileDialog> save(MakeSaveDialog(nullptr));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));

    // The read-only box reaches the editor through the open prompt.
    std::string path = tmp.write("rom", fixtures::Bytes(16, 0));
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->findChild<QCheckBox*>("readOnly")->setChecked(true);
        auto* name = d->findChild<QLineEdit*>("fileNameEdit"); // typed, as the directory may still be loading
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        QMetaObject::invokeMethod(d, "accept");
    });
    QtHost host(nullptr);
    std::string chosen;
    uint32_t ro = 0;
    ASSERT_TRUE(host.PromptOpen(chosen, ro));
    EXPECT_EQ(chosen, path);
    EXPECT_EQ(ro, 1u);
}

// File > Open In New Window: a second main window on its own editor; closing it leaves the first
// and writes no settings, the last window to close writes them.
TEST_F(MainWindowTest, OpenInNewWindowGivesASecondEditor) {
    Settings.CurrentMode = SysVars[MODE_PS2_RAM];
    std::string a = tmp.write("a.bin", fixtures::Bytes(0x100, 0x11));
    std::string b = tmp.write("b.bin", fixtures::Bytes(0x100, 0x22));
    PromptedHost host(nullptr);
    MainWindow w(&host);
    w.ShowAtSavedPlace();
    ASSERT_TRUE(OpenPath(w.editor(), a, 0));
    host.opens.push_back(b);
    w.action(MNU_OPENWINDOW)->trigger();
    ASSERT_EQ(MainWindow::OpenWindows().size(), 2u);
    MainWindow* second = MainWindow::OpenWindows()[1];
    QPointer<MainWindow> gone(second);
    EXPECT_EQ(second->editor().Image.eFileName, b);
    EXPECT_EQ(w.editor().Image.eFileName, a);
    EXPECT_EQ(second->windowTitle(), "ELF Vorpane v1.01 - b.bin");
    EXPECT_TRUE(second->testAttribute(Qt::WA_DeleteOnClose));

    std::filesystem::remove(INIFile);
    ASSERT_TRUE(second->close());
    EXPECT_TRUE(qttest::WaitFor([&] { return gone.isNull(); }));
    EXPECT_FALSE(std::filesystem::exists(INIFile));
    EXPECT_EQ(w.editor().Image.eFileName, a);
    ASSERT_TRUE(w.close());
    EXPECT_EQ(fixtures::ReadFile(INIFile).size(), 356u);
}

// The Custom Mode dialog names the slot of the window that opened it; the other window edits none.
TEST_F(MainWindowTest, CustomModeCaptionIsTheOpeningWindows) {
    MainWindow first, second;
    QString title;
    WhenModal([&](QWidget* d) {
        ASSERT_NE(qobject_cast<UserModeDialog*>(d), nullptr);
        title = d->windowTitle();
        EXPECT_EQ(first.editor().UserModeSlot, -1);
        d->close();
    });
    second.action(MNU_CUSTOM2)->trigger();
    EXPECT_EQ(title, "Custom Mode - Custom 2");
    EXPECT_EQ(second.editor().UserModeSlot, -1);
}

// Address and value keep their widths; label and instruction share the rest, and a window too
// narrow for them scrolls sideways instead of cutting the instruction off.
TEST_F(MainWindowTest, ColumnsShareTheWidthAndScrollWhenTheyCannotFit) {
    MainWindow w;
    w.ShowAtSavedPlace();
    PageList* list = w.list();
    list->setColumnHidden(3, false); // as with names loaded
    w.resize(1000, 400);
    qttest::WaitFor([&] { return w.width() == 1000; });
    list->fitColumns();
    const int fixed = list->columnWidth(0) + list->columnWidth(1);
    EXPECT_EQ(fixed + list->columnWidth(2) + list->columnWidth(3), list->viewport()->width());
    EXPECT_GT(list->columnWidth(2), list->columnWidth(3));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    w.resize(420, 400);
    qttest::WaitFor([&] { return list->horizontalScrollBar()->isVisible(); });
    EXPECT_GE(list->columnWidth(2), 240);
    EXPECT_TRUE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), fixed);
}
