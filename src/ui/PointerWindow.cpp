#include "ui/PointerWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/codes/Export.h"
#include "ui/DialogParts.h"
#include "ui/RowsModel.h"

namespace {
constexpr const char* kCaption = "Pointer Scan";
const uint32_t kFormats[] = {CODES_PNACH, CODES_PS2};
const char* const kFormatNames[] = {"PCSX2 pnach", "PS2"};
} // namespace

PointerWindow::PointerWindow(PointerWindowState state, const CheatLinks& links, QWidget* owner,
                             QWidget* mainWindow)
    : QWidget(owner, Qt::Window), state_(std::move(state)), links_(links), main_(mainWindow) {
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose);

    sessions_ = new QListWidget(this);
    auto* addFile = new QPushButton("&Add Session...", this);
    auto* addImage = new QPushButton("Add Open &Image...", this);
    auto* remove = new QPushButton("&Remove Session", this);
    depth_ = new QLineEdit(QString::fromStdString(state_.depth), this);
    maxOffset_ = new QLineEdit(QString::fromStdString(state_.maxOffset), this);
    statics_ = new QLineEdit(QString::fromStdString(state_.statics), this);
    statics_->setPlaceholderText("anywhere, or FROM-TO, FROM-TO");
    limit_ = new QLineEdit(QString::fromStdString(state_.limit), this);
    anyAlign_ = new QCheckBox("Any align&ment", this);
    find_ = new QPushButton("&Find", this);
    cancel_ = new QPushButton("Ca&ncel", this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 1000);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    results_ = new QTableView(this);
    SetUpRowList(results_, QAbstractItemView::ExtendedSelection, false);
    results_->horizontalHeader()->setStretchLastSection(true);
    format_ = new QComboBox(this);
    for (const char* n : kFormatNames)
        format_->addItem(n);
    value_ = new QLineEdit(this);
    value_->setPlaceholderText("value to write");
    auto* goTo = new QPushButton("&Go To", this);
    auto* copy = new QPushButton("Copy Cod&es", this);

    auto* sessionButtons = new QVBoxLayout;
    sessionButtons->addWidget(addFile);
    sessionButtons->addWidget(addImage);
    sessionButtons->addWidget(remove);
    sessionButtons->addStretch();
    // Every box has a label with its key.
    auto label = [this](const char* text, QWidget* buddy) {
        return BuddyLabel(text, buddy, this);
    };
    auto* sessionList = new QVBoxLayout;
    sessionList->addWidget(label("&Sessions:", sessions_));
    sessionList->addWidget(sessions_);
    auto* sessionRow = new QHBoxLayout;
    sessionRow->addLayout(sessionList, 1);
    sessionRow->addLayout(sessionButtons);

    auto* grid = new QGridLayout;
    grid->addWidget(label("&Depth:", depth_), 0, 0);
    grid->addWidget(depth_, 0, 1);
    grid->addWidget(label("Largest &offset:", maxOffset_), 0, 2);
    grid->addWidget(maxOffset_, 0, 3);
    grid->addWidget(label("&Limit:", limit_), 0, 4);
    grid->addWidget(limit_, 0, 5);
    grid->addWidget(label("&Bases:", statics_), 1, 0);
    grid->addWidget(statics_, 1, 1, 1, 4);
    grid->addWidget(anyAlign_, 1, 5);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(find_);
    findRow->addWidget(status_, 1);
    findRow->addWidget(bar_);
    findRow->addWidget(cancel_);

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(goTo);
    codeRow->addStretch();
    codeRow->addWidget(label("&Codes:", format_));
    codeRow->addWidget(format_);
    codeRow->addWidget(label("&poking", value_));
    codeRow->addWidget(value_);
    codeRow->addWidget(copy);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sessionRow);
    layout->addLayout(grid);
    layout->addLayout(findRow);
    layout->addWidget(label("Resul&ts:", results_));
    layout->addWidget(results_, 1);
    layout->addLayout(codeRow);
    sessions_->setMaximumHeight(QFontMetrics(font()).height() * 5);

    connect(addFile, &QPushButton::clicked, this, &PointerWindow::addFileSession);
    connect(addImage, &QPushButton::clicked, this, &PointerWindow::addImageSession);
    connect(remove, &QPushButton::clicked, this, &PointerWindow::removeSession);
    connect(sessions_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) state_.current = row;
    });
    connect(find_, &QPushButton::clicked, this, &PointerWindow::runScan);
    connect(cancel_, &QPushButton::clicked, this, &PointerWindow::cancelScan);
    connect(goTo, &QPushButton::clicked, this, &PointerWindow::goToBase);
    connect(copy, &QPushButton::clicked, this, &PointerWindow::copyCodes);
    connect(results_, &QAbstractItemView::doubleClicked, this, [this] { goToBase(); });
    // Enter finds from anywhere; on a chain it goes to its base, in the value box it copies codes.
    OnEnterKeys(this, [this] {
        if (results_->hasFocus())
            goToBase();
        else if (value_->hasFocus())
            copyCodes();
        else
            runScan();
    });
    OnEscapeKey(this, [this] { return state_.running; }, [this] { cancelScan(); });

    timer_ = new QTimer(this);
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, &PointerWindow::poll);
    rebuildModel();
    refresh();
    resize(760, 520);
}

PointerWindow::~PointerWindow() {
    job_.Stop();
}

void PointerWindow::rebuildModel() {
    QStringList columns;
    for (const std::string& c : PointerColumns(state_))
        columns << QString::fromStdString(c);
    auto* model = new RowsModel(
        columns, [this] { return int(std::min<uint64_t>(PointerRowCount(state_), INT32_MAX)); },
        [this](int row, int column) {
            return QString::fromStdString(PointerCell(state_, uint64_t(row), column));
        },
        this);
    results_->setModel(model);
    delete model_;
    model_ = model;
    // Every row of a column is as wide as the first: the same number of addresses.
    const QFontMetrics fm(results_->font());
    for (int c = 0; c < columns.size(); ++c) {
        const QString first = QString::fromStdString(PointerCell(state_, 0, c));
        results_->setColumnWidth(c, std::max(fm.horizontalAdvance(columns[c]), fm.horizontalAdvance(first)) +
                                        24);
    }
}

void PointerWindow::readBoxes() {
    state_.depth = depth_->text().trimmed().toStdString();
    state_.maxOffset = maxOffset_->text().trimmed().toStdString();
    state_.statics = statics_->text().toStdString();
    state_.limit = limit_->text().trimmed().toStdString();
    state_.anyAlign = anyAlign_->isChecked();
}

void PointerWindow::refresh() {
    const bool busy = state_.running;
    find_->setEnabled(!busy);
    cancel_->setVisible(busy);
    bar_->setVisible(busy);
    format_->setEnabled(PointerHasCodes(state_));
    status_->setText(QString::fromStdString(PointerStatusText(state_)));
    sessions_->clear();
    for (const std::string& t : PointerSessionTexts(state_))
        sessions_->addItem(QString::fromStdString(t));
    if (state_.current >= 0) sessions_->setCurrentRow(state_.current);
}

void PointerWindow::addFileSession() {
    if (AddPointerFileSession(state_, host_)) refresh();
}

void PointerWindow::addImageSession() {
    if (!links_.image) return host_.Message("No image is open.", kCaption);
    if (AddPointerImageSession(state_, *links_.image, host_)) refresh();
}

void PointerWindow::removeSession() {
    if (state_.running) return;
    RemovePointerSession(state_, sessions_->currentRow());
    refresh();
}

void PointerWindow::runScan() {
    if (state_.running) return;
    readBoxes();
    std::string why;
    if (!job_.Start(state_, why)) return host_.Message(why, kCaption);
    bar_->setValue(0);
    refresh();
    timer_->start();
    poll();
}

void PointerWindow::poll() {
    if (!job_.Running()) return;
    bar_->setValue(int(job_.Permille()));
    if (!job_.Done()) return;
    timer_->stop();
    std::string why;
    const bool ok = job_.Finish(state_, why);
    rebuildModel();
    refresh();
    if (ok && PointerRowCount(state_) > 0) results_->selectRow(0);
    if (!ok && !why.empty()) host_.Message(why, kCaption); // a cancelled scan keeps the last results
}

void PointerWindow::wait() {
    job_.Wait();
    poll();
}

void PointerWindow::cancelScan() {
    job_.Cancel();
}

std::vector<uint64_t> PointerWindow::selectedRows() const {
    return SelectedRows(results_);
}

void PointerWindow::copyCodes() {
    std::string why;
    auto text = PointerCodes(state_, selectedRows(), kFormats[std::max(0, format_->currentIndex())],
                             value_->text().toStdString(), why);
    if (!text) return host_.Message(why, kCaption);
    host_.SetClipboardText(*text);
}

void PointerWindow::goToBase() {
    auto rows = selectedRows();
    if (rows.empty() || !links_.image) return;
    auto p = PointerBasePosition(state_, *links_.image, rows.front());
    if (!p)
        return host_.Message("The open image does not hold this base as RAM of the scan's console.",
                             kCaption);
    if (links_.jumpTo) links_.jumpTo(*p);
    if (QWidget* m = main_) {
        m->raise();
        m->activateWindow();
    }
}

void PointerWindow::closeEvent(QCloseEvent* e) {
    job_.Cancel();
    job_.Wait();
    e->accept();
}

PointerWindow* OpenPointerWindow(QWidget* cheatWindow, QWidget* mainWindow, const CheatLinks& links,
                                 const CheatWindowState& cheat, const std::vector<uint64_t>& rows) {
    std::string why = "Select a result first.";
    auto state = rows.empty() ? std::nullopt : PointerWindowFromCheat(cheat, rows.front(), why);
    if (!state) {
        QtHost(cheatWindow).Message(why, kCaption);
        return nullptr;
    }
    auto* w = new PointerWindow(std::move(*state), links, cheatWindow, mainWindow);
    // Over the cheat window, a little down and right, but whole on its screen.
    QPoint at = cheatWindow->frameGeometry().topLeft() + QPoint(40, 40);
    if (QScreen* screen = cheatWindow->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::max(room.left(), std::min(at.x(), room.right() - w->width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() - w->height())));
    }
    w->move(at);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
