// Every menu item, submenu and dialog control is reached with Alt and a letter: each has a
// mnemonic, and none shares it with another in its menu or dialog.
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/Process.h"
#include "core/files/ImageFiles.h"
#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "fixtures/Fixtures.h"
#include "ui/AboutDialog.h"
#include "ui/CheatListWindow.h"
#include "ui/CheatSearchWindow.h"
#include "ui/DialogParts.h"
#include "ui/FontChooser.h"
#include "ui/HeaderDialog.h"
#include "ui/MainWindow.h"
#include "ui/NewFileDialog.h"
#include "ui/PointerWindow.h"
#include "ui/QtHost.h"
#include "ui/SearchWindow.h"
#include "ui/UserModeDialog.h"

#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <map>
#include <set>

namespace {

// The letter after a lone '&', lower-cased; null for none.
QChar Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] != '&') return text[i + 1].toLower();
            ++i;
        }
    return {};
}

// The described File items all carry "&Save"; they keep it.
bool DescribedSave(const QString& text) {
    static const QStringList kSaves = {"&Save", "&Save As", "&Save As Text", "&Save Changes As Text",
                                       "&Save Page As Text"};
    return kSaves.contains(text);
}

class Letters {
  public:
    Letters(QString where, QStringList& problems) : where_(std::move(where)), problems_(problems) {}
    // Notes `text`'s mnemonic; false when it has none.
    bool Note(const QString& text) {
        const QChar c = Mnemonic(text);
        if (c.isNull()) {
            problems_ << where_ + ": \"" + text + "\" has no mnemonic";
            return false;
        }
        auto [it, fresh] = seen_.emplace(c, text);
        if (!fresh && !(DescribedSave(text) && DescribedSave(it->second)))
            problems_ << where_ + ": \"" + text + "\" and \"" + it->second + "\" share '" + c + "'";
        return true;
    }

  private:
    QString where_;
    QStringList& problems_;
    std::map<QChar, QString> seen_;
};

void CheckMenu(QMenu* menu, const QString& where, QStringList& problems) {
    Letters letters(where, problems);
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString text = a->text().section('\t', 0, 0);
        letters.Note(text);
        if (a->menu()) CheckMenu(a->menu(), where + " > " + text, problems);
    }
}

bool IsControl(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w);
}

// Qt's own parts: a chooser's controls and a combo box's list. Their letters count; their labels
// are Qt's.
bool QtOwned(QWidget* w, QWidget* dialog) {
    if (qobject_cast<QFileDialog*>(dialog) && w->objectName() != "readOnly") return true;
    for (QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
        if (qobject_cast<QFontDialog*>(p) || qobject_cast<QComboBox*>(p)) return true;
    return false;
}

void CheckDialog(QWidget* d, QStringList& problems) {
    const QString where = d->metaObject()->className() + QString(" \"") + d->windowTitle() + "\"";
    Letters letters(where, problems);
    std::set<QWidget*> reached;
    for (QMenuBar* bar : d->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions()) {
            letters.Note(a->text());
            if (a->menu()) CheckMenu(a->menu(), where + " > " + a->text(), problems);
        }
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->buddy() && (!QtOwned(l, d) || !Mnemonic(l->text()).isNull()) && letters.Note(l->text()))
            reached.insert(l->buddy());
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
        if (!(b->focusPolicy() & Qt::TabFocus) || reached.count(b) || b->text().isEmpty()) continue;
        // Qt's hidden or unlettered buttons (a chooser's own OK) are not ours to letter.
        if (QtOwned(b, d) && (!b->isVisibleTo(d) || Mnemonic(b->text()).isNull())) continue;
        if (letters.Note(b->text())) reached.insert(b);
    }
    for (QWidget* w : d->findChildren<QWidget*>()) {
        if (!IsControl(w) || !(w->focusPolicy() & Qt::TabFocus) || reached.count(w) || QtOwned(w, d))
            continue;
        problems << where + ": " + w->metaObject()->className() + " \"" +
                        (w->objectName().isEmpty() ? w->accessibleName() : w->objectName()) + "\" has no key";
    }
}

// Runs `open`, checks the modal window it brings up, and closes it.
void CheckModal(const std::function<void()>& open, QStringList& problems) {
    bool ran = false;
    qttest::WhenModal([&](QWidget* w) {
        ran = true;
        CheckDialog(w, problems);
    });
    open();
    EXPECT_TRUE(ran);
}

class Mnemonics : public ::testing::Test {
  protected:
    fixtures::TempDir dir;
    ImageState image{DefaultSettings().CurrentMode};
    void SetUp() override {
        ResetState();
        INIFile = dir.path("ELFVorpane.cfg").string();
        LoadProcessSettings();
        SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), image.Mode);
        ASSERT_TRUE(OpenImage(image,
                              dir.write("a.elf", fixtures::MakeElf(0x1000, {{1, 6, 0x1000, 0x100, 0x40}},
                                                                   fixtures::Bytes(0x200, 0))),
                              0));
    }
    void TearDown() override { ResetState(); }
};

} // namespace

TEST_F(Mnemonics, EveryMenuItemHasOneOfItsOwn) {
    MainWindow w;
    QStringList problems;
    Letters bar("menu bar", problems);
    for (QAction* a : w.menuBar()->actions()) {
        bar.Note(a->text());
        CheckMenu(a->menu(), a->text(), problems);
    }
    CheckMenu(w.contextMenu(), "list menu", problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

TEST_F(Mnemonics, EveryDialogControlHasOneOfItsOwn) {
    QStringList problems;
    {
        Editor ed;
        CheatListWindow cheats(ed, nullptr);
        CheckDialog(&cheats, problems);
        NewFileDialog d(nullptr);
        CheckDialog(&d, problems);
        UserModeDialog u(nullptr, 0);
        CheckDialog(&u, problems);
        AboutDialog a(nullptr);
        CheckDialog(&a, problems);
        HeaderDialog h(image, nullptr);
        CheckDialog(&h, problems);
        FontChooser f(QFont(), Qt::black, nullptr);
        CheckDialog(&f, problems);
        SearchWindow s(image, nullptr, [](uint32_t) {});
        CheckDialog(&s, problems);
        CheatLinks links;
        links.image = &image;
        CheatSearchWindow c(links, nullptr);
        CheckDialog(&c, problems);
        PointerWindowState pointers;
        PointerWindow p(pointers, links, nullptr, nullptr);
        CheckDialog(&p, problems);
        QCheckBox* readOnly = nullptr;
        std::unique_ptr<QFileDialog> open(MakeOpenDialog(nullptr, readOnly));
        CheckDialog(open.get(), problems);
    }
    QtHost host(nullptr);
    std::string text = "00100000";
    CheckModal([&] { host.PromptText("Name Address", "&Address and name:", text); }, problems);
    size_t pick = 0;
    CheckModal([&] { host.ChooseItem("Export Symbols As", "&Form:", {"text", "pcsx2"}, pick); }, problems);
    std::string target;
    CheckModal([&] { host.ChooseLiveTarget({}, target); }, problems);
    NamesFromBuildRequest request;
    request.carried = 3;
    CheckModal([&] { host.PromptNamesFromBuild(request); }, problems);
    CheckModal([&] { host.AskSaveChanges("Save changes to a.elf?", "Warning"); }, problems);
    CheckModal([&] { host.AskYesNoCancel("Save before exit?", "Warning"); }, problems);
    CheckModal([&] { host.Message("Saved", "Error"); }, problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}
