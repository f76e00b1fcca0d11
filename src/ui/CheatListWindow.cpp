// The Cheats window's widgets, drawing app/CheatListWindow's state.
#include "ui/CheatListWindow.h"
#include "ui/DialogParts.h"

#include "app/CheatListWindow.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/Live.h"
#include "app/MainCommands.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

CheatListWindow::CheatListWindow(Editor& ed, QWidget* mainWindow)
    : QWidget(nullptr), ed_(ed), main_(mainWindow) {
    setWindowTitle("Cheats");
    setAttribute(Qt::WA_QuitOnClose, false);

    caption_ = new QLabel(this);
    caption_->setObjectName("caption");
    caption_->setWordWrap(true);
    game_ = new QComboBox(this);
    auto* open = new QPushButton("&Open...", this);
    save_ = new QPushButton("&Save", this);
    saveAs_ = new QPushButton("Sa&ve As...", this);
    auto* newCheatButton = new QPushButton("&New Cheat", this);
    newCheatButton->setToolTip("A cheat writing the changed words of the selected rows");
    delete_ = new QPushButton("&Delete", this);
    apply_ = new QPushButton("App&ly Once", this);
    apply_->setToolTip("Runs the ticked cheats once over the image, as one undo step");

    list_ = new QTableWidget(0, 2, this);
    list_->setHorizontalHeaderLabels({"Cheat", "Holds"});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    title_ = new QLineEdit(this);
    author_ = new QLineEdit(this);
    description_ = new QLineEdit(this);
    codes_ = new QPlainTextEdit(this);
    codes_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed("Monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    codes_->setFont(fixed);
    setCodes_ = new QPushButton("S&et Codes", this);
    setCodes_->setToolTip("Checks the lines and keeps them (Ctrl+Return)");
    buttons_ = new QLineEdit(this);
    buttons_->setPlaceholderText("none (PS1: Start, Cross, ...; N64: gs)");
    notes_ = new QListWidget(this);
    notes_->setFocusPolicy(Qt::NoFocus);
    notes_->setMaximumHeight(QFontMetrics(font()).height() * 5);

    auto* fileRow = new QHBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(open), static_cast<QWidget*>(save_), static_cast<QWidget*>(saveAs_)})
        fileRow->addWidget(w);
    fileRow->addSpacing(12);
    for (QWidget* w : {static_cast<QWidget*>(newCheatButton), static_cast<QWidget*>(delete_),
                       static_cast<QWidget*>(apply_)})
        fileRow->addWidget(w);
    fileRow->addStretch();

    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow("&Title:", title_);
    form->addRow("&Author:", author_);
    form->addRow("Descr&iption:", description_);
    form->addRow("&Codes:", codes_);
    auto* codesRow = new QHBoxLayout;
    codesRow->addStretch();
    codesRow->addWidget(setCodes_);
    form->addRow(codesRow);
    // Labels give the game box and the list their keys.
    auto* cheats = new QWidget(this);
    auto* cheatsColumn = new QVBoxLayout(cheats);
    cheatsColumn->setContentsMargins(0, 0, 0, 0);
    cheatsColumn->addWidget(BuddyLabel("C&heats:", list_, cheats));
    cheatsColumn->addWidget(list_, 1);
    auto* split = new QSplitter(this);
    split->addWidget(cheats);
    split->addWidget(fields);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 340});

    auto* buttonsRow = new QHBoxLayout;
    buttonsRow->addWidget(BuddyLabel("&Buttons held:", buttons_, this));
    buttonsRow->addWidget(buttons_, 1);

    auto* layout = new QVBoxLayout(this);
    auto* gameRow = new QHBoxLayout;
    gameRow->addWidget(BuddyLabel("&Game:", game_, this));
    gameRow->addWidget(game_, 1);
    layout->addWidget(caption_);
    layout->addLayout(gameRow);
    layout->addLayout(fileRow);
    layout->addWidget(split, 1);
    layout->addLayout(buttonsRow);
    layout->addWidget(notes_);

    connect(open, &QPushButton::clicked, this, [this] {
        if (!leaveRow()) return;
        PromptOpenCheatList(ed_);
        sync(true);
    });
    connect(save_, &QPushButton::clicked, this, &CheatListWindow::save);
    connect(saveAs_, &QPushButton::clicked, this, &CheatListWindow::saveAs);
    connect(newCheatButton, &QPushButton::clicked, this, &CheatListWindow::newCheat);
    connect(delete_, &QPushButton::clicked, this, &CheatListWindow::deleteCheat);
    connect(apply_, &QPushButton::clicked, this, &CheatListWindow::applyOnce);
    connect(setCodes_, &QPushButton::clicked, this, [this] { setCodes(); });
    connect(game_, &QComboBox::currentIndexChanged, this, [this](int g) {
        if (syncing_ || g < 0 || !leaveRow()) return;
        ShowCheatGame(ed_, size_t(g));
        sync();
    });
    connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (syncing_ || item->column() != 0) return;
        SetCheatOn(ed_, size_t(item->row()), item->checkState() == Qt::Checked);
        sync();
    });
    connect(list_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (syncing_ || row == fieldsRow_) return;
        if (previous == fieldsRow_ && !leaveRow()) {
            syncing_ = true;
            list_->setCurrentCell(fieldsRow_, 0);
            syncing_ = false;
            return;
        }
        showFields();
    });
    connect(title_, &QLineEdit::editingFinished, this,
            [this] { storeField(title_, int(CheatField::Title)); });
    connect(author_, &QLineEdit::editingFinished, this,
            [this] { storeField(author_, int(CheatField::Author)); });
    connect(description_, &QLineEdit::editingFinished, this,
            [this] { storeField(description_, int(CheatField::Description)); });
    connect(buttons_, &QLineEdit::editingFinished, this, [this] {
        if (buttons_->text().toStdString() == CheatsOf(ed_).buttonsText) return;
        std::string why;
        if (!SetCheatButtons(ed_, buttons_->text().toStdString(), why)) {
            buttons_->setText(Q(CheatsOf(ed_).buttonsText));
            error(why);
        }
    });

    auto key = [this](const char* k, QWidget* in, auto f) {
        auto* s = new QShortcut(QKeySequence(QString::fromLatin1(k)), in, nullptr, nullptr,
                                in == this ? Qt::WindowShortcut : Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, f);
    };
    key("Ctrl+Return", codes_, [this] { setCodes(); });
    key("Ctrl+Enter", codes_, [this] { setCodes(); });
    key("Ctrl+S", this, [this] { save(); });
    key("Ctrl+O", this, [this] {
        if (!leaveRow()) return;
        PromptOpenCheatList(ed_);
        sync(true);
    });
    // Apply Once is taken back from here as from the main window.
    key("Ctrl+Z", this, [this] { MainCommand(ed_, MNU_UNDO); });
    key("Ctrl+Y", this, [this] { MainCommand(ed_, MNU_REDO); });
    key("Escape", this, [this] { close(); });

    // The refresh of a running game changes what the cheats hold.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { sync(); });
    timer_->start(LiveRefreshMs);

    resize(640, 480);
    PlaceBeside(*this, main_, size(), CheatListStartPlacement);
    sync(true);
}

int CheatListWindow::currentRow() const {
    const int r = list_->currentRow();
    return r >= 0 && size_t(r) < CheatsOf(ed_).rows.size() ? r : -1;
}

void CheatListWindow::error(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, "Cheats", Q(text), QMessageBox::Ok, this);
    box.exec();
}

void CheatListWindow::sync(bool force) {
    CheatListState& s = CheatsOf(ed_);
    if (!force && s.revision == drawn_) return;
    drawn_ = s.revision;
    syncing_ = true;
    caption_->setText(Q(CheatListCaption(s)));
    const int games = s.open ? int(s.list.games.size()) : 0;
    game_->setVisible(games > 1);
    if (game_->count() != games) {
        game_->clear();
        for (int g = 0; g < games; ++g)
            game_->addItem(Q(GameLabel(s.list.games[size_t(g)])));
    }
    if (games > 1) game_->setCurrentIndex(int(s.game));
    const int rows = int(s.rows.size());
    list_->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        QTableWidgetItem* item = list_->item(r, 0);
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            list_->setItem(r, 0, item);
            list_->setItem(r, 1, new QTableWidgetItem);
            list_->item(r, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        item->setText(Q(CheatRowTitle(s, size_t(r))));
        item->setCheckState(CheatRowOn(s, size_t(r)) ? Qt::Checked : Qt::Unchecked);
        list_->item(r, 1)->setText(Q(CheatRowHolds(ed_, size_t(r))));
    }
    if (rows > 0 && currentRow() < 0) list_->setCurrentCell(0, 0);
    syncing_ = false;
    save_->setEnabled(s.open);
    saveAs_->setEnabled(s.open);
    delete_->setEnabled(currentRow() >= 0);
    apply_->setEnabled(s.open && rows > 0);
    if (buttons_->text().toStdString() != s.buttonsText && !buttons_->hasFocus())
        buttons_->setText(Q(s.buttonsText));
    notes_->clear();
    for (const std::string& n : s.notes)
        notes_->addItem(Q(n));
    showFields();
}

// The fields of the current row; the codes box keeps what is being typed in it.
void CheatListWindow::showFields() {
    const CheatListState& s = CheatsOf(ed_);
    const int row = currentRow();
    const Cheat* c = row >= 0 ? CheatAtRow(s, size_t(row)) : nullptr;
    const bool same = row == fieldsRow_;
    fieldsRow_ = row;
    for (QLineEdit* box : {title_, author_, description_})
        box->setEnabled(c != nullptr);
    codes_->setEnabled(c != nullptr);
    setCodes_->setEnabled(c != nullptr);
    delete_->setEnabled(c != nullptr);
    if (c) {
        author_->setEnabled(CheatFormHasAuthor(s.list.form) || !c->author.empty());
        description_->setEnabled(CheatFormHasDescription(s.list.form) || !c->description.empty());
    }
    auto put = [&](QLineEdit* box, const std::string& text) {
        if (!(same && box->hasFocus()) && box->text().toStdString() != text) box->setText(Q(text));
    };
    put(title_, c ? c->title : "");
    put(author_, c ? c->author : "");
    put(description_, c ? c->description : "");
    const std::string codes = c ? CheatCodesText(s, size_t(row)) : "";
    const bool typing = same && codes_->toPlainText().toStdString() != codesShown_;
    if (!same || (!typing && codes != codesShown_)) {
        codes_->setPlainText(Q(codes));
        codesShown_ = codes;
    }
}

bool CheatListWindow::leaveRow() {
    if (fieldsRow_ < 0 || codes_->toPlainText().toStdString() == codesShown_) return true;
    return setCodes();
}

bool CheatListWindow::setCodes() {
    const int row = fieldsRow_;
    if (row < 0) return true;
    std::string why;
    const std::string typed = codes_->toPlainText().toStdString();
    if (!SetCheatCodes(ed_, size_t(row), typed, why)) {
        error(why);
        // The cursor goes to the line refused ("line N: ...").
        int line = 0;
        if (why.rfind("line ", 0) == 0) line = std::atoi(why.c_str() + 5);
        if (line > 0) {
            QTextCursor cur(codes_->document()->findBlockByNumber(line - 1));
            codes_->setTextCursor(cur);
        }
        codes_->setFocus();
        return false;
    }
    codesShown_ = typed; // redrawn in the list's own spelling below
    sync(true);
    codes_->setPlainText(Q(CheatCodesText(CheatsOf(ed_), size_t(row))));
    codesShown_ = codes_->toPlainText().toStdString();
    return true;
}

void CheatListWindow::storeField(QLineEdit* box, int field) {
    const int row = fieldsRow_;
    const Cheat* c = row >= 0 ? CheatAtRow(CheatsOf(ed_), size_t(row)) : nullptr;
    if (!c) return;
    const CheatField f = CheatField(field);
    const std::string before = f == CheatField::Title    ? c->title
                               : f == CheatField::Author ? c->author
                                                         : c->description;
    const std::string typed = box->text().toStdString();
    if (typed == before) return;
    std::string why;
    if (!SetCheatField(ed_, size_t(row), f, typed, why)) {
        box->setText(Q(before)); // before the box, so that losing the focus to it stores nothing
        error(why);
        return;
    }
    sync();
}

void CheatListWindow::openFile(const std::string& path) {
    if (!leaveRow()) return;
    OpenCheatList(ed_, path);
    sync(true);
}

void CheatListWindow::newCheat() {
    if (!leaveRow()) return;
    std::string why;
    if (!NewCheatFromSelection(ed_, why)) return error(why);
    sync(true);
    list_->setCurrentCell(int(CheatsOf(ed_).rows.size()) - 1, 0);
    title_->setFocus();
    title_->selectAll();
}

void CheatListWindow::deleteCheat() {
    const int row = currentRow();
    if (row < 0) return;
    DeleteCheat(ed_, size_t(row));
    fieldsRow_ = -1;
    sync(true);
}

void CheatListWindow::applyOnce() {
    if (!leaveRow()) return;
    std::string why;
    if (!ApplyCheatsOnce(ed_, why)) return error(why);
    sync(true);
}

void CheatListWindow::save() {
    if (!leaveRow()) return;
    SaveCheatList(ed_);
    sync(true);
}

void CheatListWindow::saveAs() {
    if (!leaveRow()) return;
    SaveCheatListAs(ed_);
    sync(true);
}

void CheatListWindow::recordPlacement() {
    if (!isVisible()) return;
    WindowPlace p = PlaceOf(*this);
    StoreCheatListPlacement(p.sizeType, p.normal);
}

void CheatListWindow::closeWithMain() {
    closingWithMain_ = true;
    close();
}

// The list stays with the editor: reopened, the window shows it as it was.
void CheatListWindow::closeEvent(QCloseEvent* e) {
    if (!closingWithMain_ && !leaveRow()) {
        e->ignore();
        return;
    }
    timer_->stop();
    closed_ = true;
    e->accept();
    if (!closingWithMain_) deleteLater();
}
