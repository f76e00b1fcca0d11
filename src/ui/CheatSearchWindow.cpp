// The Cheat Search window's widgets, drawing app/CheatWindow's state.
#include "app/Process.h"
#include "ui/CheatSearchWindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "ui/DialogParts.h"
#include "ui/RowsModel.h"

namespace {
const uint32_t kFormats[] = {CODES_PS2, CODES_PNACH, CODES_PS1, CODES_N64};
const char* const kFormatNames[] = {"PS2", "PCSX2 pnach", "PS1", "N64"};
} // namespace

CheatSearchWindow::CheatSearchWindow(const CheatLinks& links, QWidget* mainWindow)
    : QWidget(nullptr), links_(links), main_(mainWindow) {
    setWindowTitle("Cheat Search");
    setAttribute(Qt::WA_QuitOnClose, false);

    type_ = new QComboBox(this);
    for (int t = 0; t < kScanTypes; ++t)
        type_->addItem(QString::fromStdString(CheatTypeText(ScanType(t))), t);
    type_->setCurrentIndex(int(state_.type));
    cmp_ = new QComboBox(this);
    value_ = new QLineEdit(this);
    value2_ = new QLineEdit(this);
    tolerance_ = new QLineEdit(this);
    from_ = new QLineEdit(this);
    to_ = new QLineEdit(this);
    anyAlign_ = new QCheckBox("Any alignment", this);
    value_->setPlaceholderText("3, -1, 100.5, 0x1F, 27 BD ?? 00");
    value2_->setPlaceholderText("and");
    tolerance_->setPlaceholderText("0");
    from_->setPlaceholderText("start");
    to_->setPlaceholderText("end");

    snapshots_ = new QListWidget(this);
    auto* addImage = new QPushButton("Add Open Image", this);
    auto* addFilesButton = new QPushButton("Add Files...", this);
    steps_ = new QListWidget(this);
    steps_->setFocusPolicy(Qt::NoFocus);

    first_ = new QPushButton("First Scan", this);
    next_ = new QPushButton("Next Scan", this);
    undo_ = new QPushButton("Undo Scan", this);
    newSearch_ = new QPushButton("New Search", this);
    cancel_ = new QPushButton("Cancel", this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 1000);
    count_ = new QLabel(this);
    count_->setObjectName("count");

    results_ = new QTableView(this);
    model_ = new RowsModel(
        {"Address", "First", "Previous", "Current"},
        [this] { return int(std::min<uint64_t>(CheatRowCount(state_), INT32_MAX)); },
        [this](int row, int column) {
            return QString::fromStdString(CheatCell(state_, links_.image, uint64_t(row), column));
        },
        this);
    results_->setModel(model_);
    SetUpRowList(results_, QAbstractItemView::ExtendedSelection, false);
    results_->horizontalHeader()->setStretchLastSection(true);
    results_->setColumnWidth(0, 160);

    codeFormat_ = new QComboBox(this);
    for (const char* n : kFormatNames)
        codeFormat_->addItem(n);
    codeValue_ = new QLineEdit(this);
    codeValue_->setPlaceholderText("value to write");
    auto* goTo = new QPushButton("Go To", this);
    auto* refs = new QPushButton("Find References", this);
    auto* copy = new QPushButton("Copy Codes", this);
    auto* append = new QPushButton("Append Codes...", this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Type:", this), 0, 0);
    grid->addWidget(type_, 0, 1);
    grid->addWidget(new QLabel("Compare:", this), 0, 2);
    grid->addWidget(cmp_, 0, 3);
    grid->addWidget(new QLabel("Value:", this), 1, 0);
    grid->addWidget(value_, 1, 1);
    grid->addWidget(value2_, 1, 2);
    grid->addWidget(new QLabel("Tolerance:", this), 1, 3);
    grid->addWidget(tolerance_, 1, 4);
    grid->addWidget(new QLabel("Range:", this), 2, 0);
    grid->addWidget(from_, 2, 1);
    grid->addWidget(to_, 2, 2);
    grid->addWidget(anyAlign_, 2, 3, 1, 2);

    auto* snapButtons = new QVBoxLayout;
    snapButtons->addWidget(addImage);
    snapButtons->addWidget(addFilesButton);
    snapButtons->addStretch();
    auto* snapRow = new QHBoxLayout;
    snapRow->addWidget(snapshots_, 3);
    snapRow->addLayout(snapButtons);
    snapRow->addWidget(steps_, 2);

    auto* stepRow = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(next_),
                       static_cast<QWidget*>(undo_), static_cast<QWidget*>(newSearch_)})
        stepRow->addWidget(w);
    stepRow->addWidget(count_, 1);
    stepRow->addWidget(bar_);
    stepRow->addWidget(cancel_);

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(goTo);
    codeRow->addWidget(refs);
    codeRow->addStretch();
    codeRow->addWidget(new QLabel("Codes:", this));
    codeRow->addWidget(codeFormat_);
    codeRow->addWidget(codeValue_);
    codeRow->addWidget(copy);
    codeRow->addWidget(append);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(snapRow);
    layout->addLayout(stepRow);
    layout->addWidget(results_, 1);
    layout->addLayout(codeRow);
    snapshots_->setMaximumHeight(QFontMetrics(font()).height() * 6);
    steps_->setMaximumHeight(snapshots_->maximumHeight());

    connect(type_, &QComboBox::currentIndexChanged, this, [this] { fillCmps(); });
    connect(cmp_, &QComboBox::currentIndexChanged, this, [this] {
        readBoxes();
        refresh();
    });
    connect(addImage, &QPushButton::clicked, this, &CheatSearchWindow::addOpenImage);
    connect(addFilesButton, &QPushButton::clicked, this, [this] {
        QStringList files = QFileDialog::getOpenFileNames(this, "Add Snapshots", {}, "All Files (*.*)");
        std::vector<std::string> paths;
        for (const QString& f : files)
            paths.push_back(f.toStdString());
        addFiles(paths);
    });
    connect(snapshots_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) state_.snapshot = row;
    });
    connect(first_, &QPushButton::clicked, this, [this] { runStep(true); });
    connect(next_, &QPushButton::clicked, this, [this] { runStep(false); });
    connect(undo_, &QPushButton::clicked, this, &CheatSearchWindow::undoStep);
    connect(newSearch_, &QPushButton::clicked, this, &CheatSearchWindow::newSearch);
    connect(cancel_, &QPushButton::clicked, this, &CheatSearchWindow::cancelStep);
    connect(goTo, &QPushButton::clicked, this, &CheatSearchWindow::goToResult);
    connect(refs, &QPushButton::clicked, this, &CheatSearchWindow::findReferences);
    connect(copy, &QPushButton::clicked, this, &CheatSearchWindow::copyCodes);
    connect(append, &QPushButton::clicked, this, [this] {
        QString f = QFileDialog::getSaveFileName(this, "Append Codes", {}, "All Files (*.*)", nullptr,
                                                 QFileDialog::DontConfirmOverwrite);
        if (!f.isEmpty()) appendCodes(f.toStdString());
    });
    connect(results_, &QAbstractItemView::doubleClicked, this, [this] { goToResult(); });
    // Enter runs the step from anywhere in the window; on a result it goes there, in the code
    // value box it copies the codes.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter =
            new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (results_->hasFocus())
                goToResult();
            else if (codeValue_->hasFocus())
                copyCodes();
            else
                runDefaultStep();
        });
    }
    auto* refsKey = new QShortcut(QKeySequence("Ctrl+R"), results_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(refsKey, &QShortcut::activated, this, &CheatSearchWindow::findReferences);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (state_.running)
            cancelStep();
        else
            close();
    });

    timer_ = new QTimer(this);
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, &CheatSearchWindow::poll);

    if (links_.image)
        codeFormat_->setCurrentIndex(int(std::find(std::begin(kFormats), std::end(kFormats),
                                                   CheatDefaultCodeFormat(links_.image->mode())) -
                                         std::begin(kFormats)));
    fillCmps();
    resize(720, 560);
    PlaceBeside(*this, main_, size(), CheatStartPlacement);
}

CheatSearchWindow::~CheatSearchWindow() {
    if (progress_) progress_->cancel = true;
    if (worker_.joinable()) worker_.join();
}

void CheatSearchWindow::fillCmps() {
    const ScanType t = ScanType(type_->currentData().toInt());
    const bool first = !state_.search.started();
    const std::span<const ScanCmp> list = first ? CheatFirstCmps() : CheatNextCmps(state_.search.type());
    const ScanCmp want = first ? state_.firstCmp : state_.nextCmp;
    QSignalBlocker block(cmp_);
    cmp_->clear();
    for (ScanCmp c : list)
        if (CmpFits(first ? t : state_.search.type(), c, first))
            cmp_->addItem(QString::fromStdString(CheatCmpText(c)), int(c));
    int at = cmp_->findData(int(want));
    cmp_->setCurrentIndex(at >= 0 ? at : 0);
    readBoxes();
    refresh();
}

void CheatSearchWindow::readBoxes() {
    if (!state_.search.started()) state_.type = ScanType(type_->currentData().toInt());
    if (cmp_->currentIndex() >= 0) {
        ScanCmp c = ScanCmp(cmp_->currentData().toInt());
        (state_.search.started() ? state_.nextCmp : state_.firstCmp) = c;
    }
    state_.value = value_->text().toStdString();
    state_.value2 = value2_->text().toStdString();
    state_.tolerance = tolerance_->text().toStdString();
    state_.from = from_->text().toStdString();
    state_.to = to_->text().toStdString();
    state_.anyAlign = anyAlign_->isChecked();
}

void CheatSearchWindow::refresh() {
    const bool busy = state_.running, started = state_.search.started();
    type_->setEnabled(!busy && !started);
    anyAlign_->setEnabled(!busy && !started);
    from_->setEnabled(!busy && !started);
    to_->setEnabled(!busy && !started);
    const ScanType t = started ? state_.search.type() : ScanType(type_->currentData().toInt());
    const ScanCmp c = cmp_->currentIndex() >= 0 ? ScanCmp(cmp_->currentData().toInt()) : ScanCmp::Eq;
    value_->setEnabled(CmpNeedsValue(c));
    value2_->setEnabled(c == ScanCmp::Between);
    tolerance_->setEnabled(t == ScanType::F32);
    first_->setEnabled(!busy);
    next_->setEnabled(!busy && started);
    undo_->setEnabled(!busy && state_.search.steps().size() > 1);
    newSearch_->setEnabled(!busy && started);
    cancel_->setVisible(busy);
    bar_->setVisible(busy);
    count_->setText(QString::fromStdString(CheatCountText(state_)));
    if (snapshots_->count() != int(state_.snapshots.size())) {
        snapshots_->clear();
        for (const auto& s : state_.snapshots)
            snapshots_->addItem(QString::fromStdString(SnapshotText(*s)));
    }
    if (state_.snapshot >= 0) snapshots_->setCurrentRow(state_.snapshot);
    steps_->clear();
    for (const std::string& s : CheatStepTexts(state_))
        steps_->addItem(QString::fromStdString(s));
    if (steps_->count()) steps_->scrollToBottom();
}

void CheatSearchWindow::error(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, "Cheat Search", QString::fromStdString(text), QMessageBox::Ok, this);
    box.exec();
}

void CheatSearchWindow::addOpenImage() {
    std::string why;
    if (!links_.image || !AddOpenImageSnapshot(state_, *links_.image, why))
        return error(why.empty() ? "No image is open." : why);
    refresh();
}

void CheatSearchWindow::addFiles(const std::vector<std::string>& paths) {
    for (const std::string& p : paths)
        AddFileSnapshot(state_, p, Settings.CurrentMode); // a failure shows its own message
    refresh();
}

void CheatSearchWindow::runDefaultStep() {
    runStep(!state_.search.started());
}

void CheatSearchWindow::runStep(bool first) {
    if (state_.running) return;
    readBoxes();
    std::string why;
    auto request = PrepareCheatScan(state_, first, why);
    if (!request) return error(why);
    state_.running = true;
    progress_ = std::make_unique<ScanProgress>();
    outcome_ = std::make_unique<CheatScanOutcome>();
    bar_->setValue(0);
    refresh();
    // The search is not changed while the step runs aside (the buttons are off), so it reads it
    // without a lock; the result is put in place here when it finished.
    done_ = false;
    worker_ = std::thread([this, r = std::move(*request)] {
        *outcome_ = RunCheatScan(state_.search, r, progress_.get());
        done_ = true;
    });
    timer_->start();
    poll();
}

void CheatSearchWindow::poll() {
    if (!progress_) return;
    bar_->setValue(int(progress_->permille.load()));
    if (!done_.load()) return;
    timer_->stop();
    worker_.join();
    state_.running = false;
    const bool ok = ApplyCheatScan(state_, std::move(*outcome_));
    const std::string why = outcome_->error;
    progress_.reset();
    outcome_.reset();
    fillCmps();
    model_->reload();
    if (ok && CheatRowCount(state_) > 0) results_->selectRow(0);
    if (!ok && !why.empty()) error(why); // a cancelled step leaves the last one as it was
}

void CheatSearchWindow::wait() {
    while (progress_ && !done_.load())
        std::this_thread::yield();
    poll();
}

void CheatSearchWindow::cancelStep() {
    if (progress_) progress_->cancel = true;
}

void CheatSearchWindow::undoStep() {
    if (state_.running) return;
    state_.search.Undo();
    fillCmps();
    model_->reload();
}

void CheatSearchWindow::newSearch() {
    if (state_.running) return;
    state_.search.Clear();
    fillCmps();
    model_->reload();
}

std::vector<uint64_t> CheatSearchWindow::selectedRows() const {
    std::vector<uint64_t> rows;
    for (const QModelIndex& i : results_->selectionModel()->selectedRows())
        rows.push_back(uint64_t(i.row()));
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && results_->currentIndex().isValid())
        rows.push_back(uint64_t(results_->currentIndex().row()));
    return rows;
}

void CheatSearchWindow::goToResult() {
    auto rows = selectedRows();
    if (rows.empty() || !links_.image) return;
    auto p = CheatResultPosition(state_, *links_.image, rows.front());
    if (!p) return error("The open image does not hold this address in the search's mode.");
    if (links_.jumpTo) links_.jumpTo(*p);
    if (QWidget* m = main_) {
        m->raise();
        m->activateWindow();
    }
}

void CheatSearchWindow::findReferences() {
    auto rows = selectedRows();
    if (rows.empty() || !links_.references) return;
    links_.references(state_.search.Row(rows.front()).address);
}

void CheatSearchWindow::copyCodes() {
    std::string why;
    const std::string name = links_.image ? links_.image->eFileName : std::string();
    auto text = CheatCodes(state_, selectedRows(), kFormats[std::max(0, codeFormat_->currentIndex())],
                           codeValue_->text().toStdString(), true, name, why);
    if (!text) return error(why);
    QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
}

void CheatSearchWindow::appendCodes(const std::string& path) {
    std::string why;
    if (!AppendCheatCodes(state_, selectedRows(), kFormats[std::max(0, codeFormat_->currentIndex())],
                          codeValue_->text().toStdString(), path, why))
        error(why);
}

void CheatSearchWindow::recordPlacement() {
    if (!isVisible()) return;
    WindowPlace p = PlaceOf(*this);
    StoreCheatPlacement(p.sizeType, p.normal);
}

void CheatSearchWindow::closeWithMain() {
    closingWithMain_ = true;
    close();
}

void CheatSearchWindow::closeEvent(QCloseEvent* e) {
    if (progress_) progress_->cancel = true;
    if (worker_.joinable()) worker_.join();
    closed_ = true;
    e->accept();
    if (!closingWithMain_) deleteLater();
}
