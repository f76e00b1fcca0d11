// The editor's Host in Qt: message boxes, prompts, choosers, other windows.
#include "ui/QtHost.h"

#include "app/MainCommands.h"
#include "ui/CheatListWindow.h"
#include "ui/CheatSearchWindow.h"
#include "ui/Dialogs.h"
#include "ui/DialogParts.h"
#include "ui/FontChooser.h"
#include "ui/MainWindow.h"
#include "ui/QtConvert.h"
#include "ui/SearchWindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

static const char* const kAllFiles = "All Files (*.*)";

// The boxes' buttons, each with a mnemonic whatever the platform's texts have.
static void NameButtons(QMessageBox& box) {
    static constexpr std::pair<QMessageBox::StandardButton, const char*> kTexts[] = {
        {QMessageBox::Ok, "&OK"},     {QMessageBox::Yes, "&Yes"},           {QMessageBox::No, "&No"},
        {QMessageBox::Save, "&Save"}, {QMessageBox::Discard, "&Don't Save"}, {QMessageBox::Cancel, "&Cancel"}};
    for (const auto& [which, text] : kTexts)
        if (QAbstractButton* b = box.button(which)) b->setText(QString::fromLatin1(text));
}

void QtHost::Message(const std::string& text, const std::string& caption) {
    QMessageBox box(caption == "Error" ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, owner_);
    NameButtons(box);
    box.exec();
}

bool QtHost::AskYesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    NameButtons(box);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

Host::Answer QtHost::AskYesNoCancel(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner_);
    NameButtons(box);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    int r = box.exec();
    return r == QMessageBox::Yes ? Answer::Yes : r == QMessageBox::No ? Answer::No : Answer::Cancel;
}

Host::Answer QtHost::AskSaveChanges(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner_);
    NameButtons(box);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    int r = box.exec();
    return r == QMessageBox::Save ? Answer::Yes : r == QMessageBox::Discard ? Answer::No : Answer::Cancel;
}

// "*.*" means every file, as it does on the system the filter text comes from; Qt would require a dot.
static void ShowEveryFile(QFileDialog* d) {
    auto every = [d] {
        if (auto* m = d->findChild<QFileSystemModel*>()) m->setNameFilters({QStringLiteral("*")});
    };
    every();
    QObject::connect(d, &QFileDialog::filterSelected, d, every);
}

QFileDialog* MakeOpenDialog(QWidget* owner, QCheckBox*& box) {
    auto* d = new QFileDialog(owner);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::ExistingFile);
    d->setNameFilter(QString::fromLatin1(kAllFiles));
    ShowEveryFile(d);
    box = new QCheckBox(QObject::tr("Open as &read-only"), d);
    box->setObjectName("readOnly");
    if (auto* grid = qobject_cast<QGridLayout*>(d->layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    return d;
}

namespace {
class SaveDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;
    void accept() override {
        QStringList files = selectedFiles();
        if (!files.isEmpty() && !QFileInfo(files.first()).isDir() &&
            !QFileInfo(QFileInfo(files.first()).absolutePath()).isDir()) {
            QMessageBox::warning(
                this, windowTitle(),
                tr("The folder does not exist:\n%1").arg(QFileInfo(files.first()).absolutePath()));
            return;
        }
        QFileDialog::accept();
    }
};
} // namespace

QFileDialog* MakeSaveDialog(QWidget* owner) {
    auto* d = new SaveDialog(owner);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile); // asks before replacing an existing file
    d->setNameFilter(QString::fromLatin1(kAllFiles));
    ShowEveryFile(d);
    return d;
}

bool QtHost::PromptOpen(std::string& path, uint32_t& readOnly) {
    QCheckBox* box = nullptr;
    std::unique_ptr<QFileDialog> d(MakeOpenDialog(owner_, box));
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return false;
    path = d->selectedFiles().first().toStdString();
    readOnly = box->isChecked() ? 1 : 0;
    return true;
}

bool QtHost::PromptSave(std::string& path) {
    return PromptSaveTitled(path, {}, {});
}

bool QtHost::PromptSaveAs(std::string& path, const std::string& suggested) {
    return PromptSaveTitled(path, {}, suggested);
}

bool QtHost::PromptSaveTitled(std::string& path, const std::string& title, const std::string& suggested) {
    std::unique_ptr<QFileDialog> d(MakeSaveDialog(owner_));
    if (!title.empty()) d->setWindowTitle(QString::fromStdString(title));
    if (!suggested.empty()) d->selectFile(QString::fromStdString(suggested));
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return false;
    path = d->selectedFiles().first().toStdString();
    return true;
}

bool QtHost::ChooseFont(LogFont& font, uint32_t& color) {
    FontChooser d(LogFontToQFont(font), ColorRefToQColor(color), owner_);
    if (d.exec() != QDialog::Accepted) return false;
    font = QFontToLogFont(d.selectedFont(), font);
    color = QColorToColorRef(d.selectedColor());
    return true;
}

bool QtHost::ChooseColor(uint32_t& color, std::array<uint32_t, 16>& customColors) {
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, ColorRefToQColor(customColors[size_t(i)]));
    QColorDialog d(ColorRefToQColor(color), owner_);
    d.setOption(QColorDialog::DontUseNativeDialog);
    bool ok = d.exec() == QDialog::Accepted;
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
        customColors[size_t(i)] = QColorToColorRef(QColorDialog::customColor(i));
    if (ok) color = QColorToColorRef(d.selectedColor());
    return ok;
}

int QtHost::RunNewFileDialog(uint32_t& size) {
    return NewFileDlg(owner_, size);
}
int QtHost::RunUserModeDialog() {
    // The slot is the opening window's: another main window may be at another one.
    auto* main = qobject_cast<MainWindow*>(main_);
    return UserModeDlg(owner_, main ? main->editor().UserModeSlot : -1);
}
void QtHost::RunHeaderDialog(const ImageState& img) {
    HeaderDlg(owner_, img);
}
void QtHost::RunAboutDialog() {
    AboutDlg(owner_);
}

QtHost::~QtHost() {
    CloseSearchWindow();
    if (CheatSearchWindow* w = cheatWindow()) {
        w->closeWithMain();
        delete w;
    }
    if (CheatListWindow* w = cheatListWindow()) {
        w->closeWithMain();
        delete w;
    }
}

CheatListWindow* QtHost::cheatListWindow() const {
    return cheatList_ && cheatList_->isOpen() ? cheatList_.data() : nullptr;
}

// One Cheats window per main window, over its editor's list; asked again, it comes to the front.
void QtHost::OpenCheatListWindow(Editor& ed) {
    if (!cheatListWindow()) {
        cheatList_ = new CheatListWindow(ed, main_);
        cheatList_->show();
    }
    cheatList_->sync(true);
    cheatList_->showNormal();
    cheatList_->raise();
    cheatList_->activateWindow();
}

CheatSearchWindow* QtHost::cheatWindow() const {
    return cheat_ && cheat_->isOpen() ? cheat_.data() : nullptr;
}

// One Cheat Search window per main window; asked again, it comes to the front.
void QtHost::OpenCheatWindow(const CheatLinks& links) {
    if (!cheatWindow()) {
        cheat_ = new CheatSearchWindow(links, main_);
        cheat_->show();
    }
    cheat_->setLinks(links);
    cheat_->showNormal();
    cheat_->raise();
    cheat_->activateWindow();
}

SearchWindow* QtHost::searchWindow() const {
    return search_ && search_->isOpen() ? search_.data() : nullptr;
}

// One search window at a time; `jumpTo` moves the main list to a position (a CurrAddy value).
void QtHost::OpenSearchWindow(ImageState& img, std::function<void(uint32_t)> jumpTo) {
    if (searchWindow()) return;
    search_ = new SearchWindow(img, main_, std::move(jumpTo));
    if (main_) search_->addActions(main_->actions()); // the main window's keys work from here too
    search_->show();
}

bool QtHost::SearchWindowOpen() {
    return searchWindow() != nullptr;
}

void QtHost::RaiseSearchWindow() {
    if (SearchWindow* w = searchWindow()) {
        w->showNormal();
        w->raise();
        w->activateWindow();
        w->setFocus(Qt::ShortcutFocusReason);
    }
}

void QtHost::CloseMainWindow() {
    if (main_) QMetaObject::invokeMethod(main_, "close", Qt::QueuedConnection); // after the command ends
}

void QtHost::ExitProgram() {
    QMetaObject::invokeMethod(qApp, [] { MainWindow::CloseAll(); }, Qt::QueuedConnection);
}

void QtHost::CloseSearchWindow() {
    if (SearchWindow* w = searchWindow()) {
        w->closeWithMain();
        delete w;
    }
}

void QtHost::OpenInNewWindow(const std::string& path, uint32_t readOnly) {
    auto* w = new MainWindow();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->ShowBeside(main_ ? main_->window() : nullptr);
    OpenPath(w->editor(), path, readOnly); // a failure says why; the window stays, empty
}

bool QtHost::PromptText(const std::string& title, const std::string& label, std::string& text) {
    return PromptTextDialog(owner_, title, label, text);
}

bool QtHost::ChooseItem(const std::string& title, const std::string& label,
                        const std::vector<std::string>& items, size_t& index) {
    return ChooseItemDialog(owner_, title, label, items, index);
}

void QtHost::ShowReferences(ImageState& img, uint32_t target, const std::vector<Reference>& refs,
                            std::function<void(uint32_t)> jumpTo) {
    OpenSearchWindow(img, std::move(jumpTo));
    if (SearchWindow* w = searchWindow()) {
        w->showReferences(target, refs);
        RaiseSearchWindow();
    }
}

void QtHost::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

std::string QtHost::ClipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}
