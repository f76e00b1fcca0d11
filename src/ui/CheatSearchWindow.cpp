// The Cheat Search window's widgets, drawing app/CheatWindow's state.
#include "app/Process.h"
#include "ui/CheatSearchWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/image/ImageState.h"
#include "ui/DialogParts.h"
#include "ui/PointerWindow.h"
#include "ui/RowsModel.h"

CheatSearchWindow::CheatSearchWindow(const CheatLinks& links, QWidget* mainWindow)
    : QWidget(nullptr), cheat_(std::make_unique<CheatWindow>(host_, links)), main_(mainWindow) {
    setWindowTitle("Cheat Search");
    setAttribute(Qt::WA_QuitOnClose, false);

    type_ = new QComboBox(this);
    for (int t = 0; t < kScanTypes; ++t)
        type_->addItem(QString::fromStdString(CheatTypeText(ScanType(t))), t);
    type_->setCurrentIndex(int(state().type));
    cmp_ = new QComboBox(this);
    value_ = new QLineEdit(this);
    value2_ = new QLineEdit(this);
    tolerance_ = new QLineEdit(this);
    from_ = new QLineEdit(this);
    to_ = new QLineEdit(this);
    anyAlign_ = new QCheckBox("An&y alignment", this);
    value_->setPlaceholderText("3, -1, 100.5, 0x1F, 27 BD ?? 00");
    value2_->setPlaceholderText("and");
    tolerance_->setPlaceholderText("0");
    from_->setPlaceholderText("start");
    to_->setPlaceholderText("end");

    snapshots_ = new QListWidget(this);
    snapshots_->setObjectName("snapshots");
    auto* addImage = new QPushButton("Add Open &Image", this);
    auto* addFilesButton = new QPushButton("&Add Files...", this);
    addFilesButton->setObjectName("addFiles");
    steps_ = new QListWidget(this);
    steps_->setFocusPolicy(Qt::NoFocus);

    first_ = new QPushButton("First &Scan", this);
    next_ = new QPushButton("Ne&xt Scan", this);
    undo_ = new QPushButton("&Undo Scan", this);
    newSearch_ = new QPushButton("Ne&w Search", this);
    cancel_ = new QPushButton("Cance&l", this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 1000);
    count_ = new QLabel(this);
    count_->setObjectName("count");

    results_ = new QTableView(this);
    model_ = new RowsModel(
        {"Address", "First", "Previous", "Current"},
        [this] { return int(std::min<uint64_t>(CheatRowCount(state()), INT32_MAX)); },
        [this](int row, int column) {
            return QString::fromStdString(CheatCell(state(), cheat_->links().image, uint64_t(row), column));
        },
        this);
    results_->setModel(model_);
    SetUpRowList(results_, QAbstractItemView::ExtendedSelection, false);
    results_->horizontalHeader()->setStretchLastSection(true);
    results_->setColumnWidth(0, 160);

    codeFormat_ = new QComboBox(this);
    for (const CheatCodeFormat& f : CheatCodeFormats())
        codeFormat_->addItem(f.name, f.format);
    codeValue_ = new QLineEdit(this);
    codeValue_->setPlaceholderText("value to write");
    auto* copy = new QPushButton("Copy Co&des", this);
    auto* append = new QPushButton("Appe&nd Codes...", this);
    auto* toCheats = new QPushButton("To C&heats", this);
    toCheats->setToolTip("A new cheat in the Cheats window writing the value at the selected results");
    note_ = new QLabel(this);
    note_->setObjectName("note");
    // Every box has a label with its key, the second box of a pair too.
    auto label = [this](const char* text, QWidget* buddy) {
        return BuddyLabel(text, buddy, this);
    };
    auto labelled = [&](const char* text, QWidget* box) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(label(text, box));
        row->addWidget(box, 1);
        return row;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(label("&Type:", type_), 0, 0);
    grid->addWidget(type_, 0, 1);
    grid->addWidget(label("Co&mpare:", cmp_), 0, 2);
    grid->addWidget(cmp_, 0, 3);
    grid->addWidget(label("&Value:", value_), 1, 0);
    grid->addWidget(value_, 1, 1);
    grid->addLayout(labelled("and (&Between)", value2_), 1, 2);
    grid->addWidget(label("Tol&erance:", tolerance_), 1, 3);
    grid->addWidget(tolerance_, 1, 4);
    grid->addWidget(label("&Range:", from_), 2, 0);
    grid->addWidget(from_, 2, 1);
    grid->addLayout(labelled("t&o", to_), 2, 2);
    grid->addWidget(anyAlign_, 2, 3, 1, 2);

    auto* snapButtons = new QVBoxLayout;
    snapButtons->addWidget(addImage);
    snapButtons->addWidget(addFilesButton);
    snapButtons->addStretch();
    auto* snapList = new QVBoxLayout;
    snapList->addWidget(label("Snapshots (name, si&ze):", snapshots_));
    snapList->addWidget(snapshots_);
    auto* snapRow = new QHBoxLayout;
    snapRow->addLayout(snapList, 3);
    snapRow->addLayout(snapButtons);
    snapRow->addWidget(steps_, 2);

    auto* stepRow = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(next_),
                       static_cast<QWidget*>(undo_), static_cast<QWidget*>(newSearch_)})
        stepRow->addWidget(w);
    stepRow->addWidget(count_, 1);
    stepRow->addWidget(bar_);
    stepRow->addWidget(cancel_);
    // Above the results it reads, where the row below has no room left.
    auto* pointers = new QPushButton("Find &Pointers...", this);
    connect(pointers, &QPushButton::clicked, this, &CheatSearchWindow::findPointers);
    stepRow->addWidget(pointers);

    // What a selected result leads to; a further action is one more row here.
    struct Action {
        const char* text;
        void (CheatSearchWindow::*run)();
    };
    const Action actions[] = {
        {"&Go To", &CheatSearchWindow::goToResult},
        {"&Find References", &CheatSearchWindow::findReferences},
    };
    auto* codeRow = new QHBoxLayout;
    for (const Action& a : actions) {
        auto* b = new QPushButton(a.text, this);
        connect(b, &QPushButton::clicked, this, a.run);
        codeRow->addWidget(b);
    }
    codeRow->addStretch();
    codeRow->addWidget(label("&Codes:", codeFormat_));
    codeRow->addWidget(codeFormat_);
    codeRow->addWidget(label("po&king", codeValue_));
    codeRow->addWidget(codeValue_);
    codeRow->addWidget(copy);
    codeRow->addWidget(append);
    codeRow->addWidget(toCheats);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(snapRow);
    layout->addLayout(stepRow);
    layout->addWidget(label("Results (Enter &jumps):", results_));
    layout->addWidget(results_, 1);
    layout->addLayout(codeRow);
    layout->addWidget(note_);
    snapshots_->setMaximumHeight(QFontMetrics(font()).height() * 6);
    steps_->setMaximumHeight(snapshots_->maximumHeight());

    connect(type_, &QComboBox::currentIndexChanged, this, [this] { fillCmps(); });
    connect(cmp_, &QComboBox::currentIndexChanged, this, [this] {
        readBoxes();
        refresh();
    });
    connect(addImage, &QPushButton::clicked, this, &CheatSearchWindow::addOpenImage);
    connect(addFilesButton, &QPushButton::clicked, this, [this] {
        // Snapshots are kept beside the image as a rule.
        QString folder;
        if (const ImageState* img = cheat_->links().image; img && !img->eFileName.empty())
            folder = QFileInfo(QString::fromStdString(img->eFileName)).absolutePath();
        QStringList files = QFileDialog::getOpenFileNames(this, "Add Snapshots", folder, "All Files (*.*)");
        std::vector<std::string> paths;
        for (const QString& f : files)
            paths.push_back(f.toStdString());
        addFiles(paths);
    });
    connect(snapshots_, &QListWidget::currentRowChanged, this, [this](int row) { cheat_->PickSnapshot(row); });
    connect(first_, &QPushButton::clicked, this, [this] { runStep(true); });
    connect(next_, &QPushButton::clicked, this, [this] { runStep(false); });
    connect(undo_, &QPushButton::clicked, this, &CheatSearchWindow::undoStep);
    connect(newSearch_, &QPushButton::clicked, this, &CheatSearchWindow::newSearch);
    connect(cancel_, &QPushButton::clicked, this, &CheatSearchWindow::cancelStep);
    connect(copy, &QPushButton::clicked, this, &CheatSearchWindow::copyCodes);
    connect(append, &QPushButton::clicked, this, [this] {
        QString f = QFileDialog::getSaveFileName(this, "Append Codes", {}, "All Files (*.*)", nullptr,
                                                 QFileDialog::DontConfirmOverwrite);
        if (!f.isEmpty()) appendCodes(f.toStdString());
    });
    connect(toCheats, &QPushButton::clicked, this,
            [this] { cheat_->ToCheats(selectedRows(), codeValue_->text().toStdString()); });
    connect(results_, &QAbstractItemView::doubleClicked, this, [this] { goToResult(); });
    // Enter runs the step from anywhere in the window; on a result it goes there, in the code
    // value box it copies the codes.
    OnEnterKeys(this, [this] {
        if (results_->hasFocus())
            goToResult();
        else if (codeValue_->hasFocus())
            copyCodes();
        else
            runDefaultStep();
    });
    auto* refsKey = new QShortcut(QKeySequence("Ctrl+R"), results_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(refsKey, &QShortcut::activated, this, &CheatSearchWindow::findReferences);
    OnEscapeKey(this, [this] { return cheat_->Running(); }, [this] { cancelStep(); });

    timer_ = new QTimer(this);
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, [this] { bar_->setValue(int(cheat_->Progress())); });
    // The step's thread says when it ended; the step is put in place here, on the window's thread.
    cheat_->SetView([this] { refresh(); },
                    [this] { QMetaObject::invokeMethod(this, [this] { stepEnded(); }, Qt::QueuedConnection); });

    if (const ImageState* img = cheat_->links().image)
        codeFormat_->setCurrentIndex(codeFormat_->findData(CheatDefaultCodeFormat(img->mode())));
    fillCmps();
    resize(720, 560);
    PlaceBeside(*this, main_, size(), CheatStartPlacement);
}

CheatSearchWindow::~CheatSearchWindow() {
    cheat_->SetView({}, {}); // the step's thread no longer calls back into this window
}

void CheatSearchWindow::fillCmps() {
    const CheatWindowState& st = state();
    const ScanType t = ScanType(type_->currentData().toInt());
    const bool first = !st.search.started();
    const std::span<const ScanCmp> list = first ? CheatFirstCmps() : CheatNextCmps(st.search.type());
    const ScanCmp want = first ? st.firstCmp : st.nextCmp;
    QSignalBlocker block(cmp_);
    cmp_->clear();
    for (ScanCmp c : list)
        if (CmpFits(first ? t : st.search.type(), c, first))
            cmp_->addItem(QString::fromStdString(CheatCmpText(c)), int(c));
    int at = cmp_->findData(int(want));
    cmp_->setCurrentIndex(at >= 0 ? at : 0);
    readBoxes();
    refresh();
}

void CheatSearchWindow::readBoxes() {
    CheatWindowState& st = cheat_->state();
    if (!st.search.started()) st.type = ScanType(type_->currentData().toInt());
    if (cmp_->currentIndex() >= 0) {
        ScanCmp c = ScanCmp(cmp_->currentData().toInt());
        (st.search.started() ? st.nextCmp : st.firstCmp) = c;
    }
    st.value = value_->text().toStdString();
    st.value2 = value2_->text().toStdString();
    st.tolerance = tolerance_->text().toStdString();
    st.from = from_->text().toStdString();
    st.to = to_->text().toStdString();
    st.anyAlign = anyAlign_->isChecked();
}

void CheatSearchWindow::refresh() {
    const CheatWindowState& st = state();
    const bool busy = st.running, started = st.search.started();
    type_->setEnabled(!busy && !started);
    anyAlign_->setEnabled(!busy && !started);
    from_->setEnabled(!busy && !started);
    to_->setEnabled(!busy && !started);
    const ScanType t = started ? st.search.type() : ScanType(type_->currentData().toInt());
    const ScanCmp c = cmp_->currentIndex() >= 0 ? ScanCmp(cmp_->currentData().toInt()) : ScanCmp::Eq;
    value_->setEnabled(CmpNeedsValue(c));
    value2_->setEnabled(c == ScanCmp::Between);
    tolerance_->setEnabled(t == ScanType::F32);
    first_->setEnabled(!busy);
    next_->setEnabled(!busy && started);
    undo_->setEnabled(!busy && st.search.steps().size() > 1);
    newSearch_->setEnabled(!busy && started);
    cancel_->setVisible(busy);
    bar_->setVisible(busy);
    if (busy && !timer_->isActive()) {
        bar_->setValue(0);
        timer_->start();
    } else if (!busy) {
        timer_->stop();
    }
    count_->setText(QString::fromStdString(CheatCountText(st)));
    note_->setText(QString::fromStdString(cheat_->Note()));
    {
        QSignalBlocker block(snapshots_); // the list follows the state, not the other way round
        if (snapshots_->count() != int(st.snapshots.size())) {
            snapshots_->clear();
            for (const auto& s : st.snapshots)
                snapshots_->addItem(QString::fromStdString(SnapshotText(*s)));
        }
        if (st.snapshot >= 0) snapshots_->setCurrentRow(st.snapshot);
    }
    steps_->clear();
    for (const std::string& s : CheatStepTexts(st))
        steps_->addItem(QString::fromStdString(s));
    if (steps_->count()) steps_->scrollToBottom();
}

void CheatSearchWindow::addOpenImage() {
    cheat_->AddOpenImage();
}

void CheatSearchWindow::addFiles(const std::vector<std::string>& paths) {
    cheat_->AddFiles(paths);
}

void CheatSearchWindow::runDefaultStep() {
    runStep(!state().search.started());
}

void CheatSearchWindow::runStep(bool first) {
    readBoxes();
    cheat_->RunStep(first);
}

void CheatSearchWindow::stepEnded() {
    if (!cheat_->Finish()) return; // wait() put it in place already
    showResults();
}

void CheatSearchWindow::wait() {
    if (!cheat_->Running()) return;
    cheat_->Wait();
    showResults();
}

// The list is rebuilt after a step, its first row selected so Enter goes there.
void CheatSearchWindow::showResults() {
    fillCmps();
    model_->reload();
    if (CheatRowCount(state()) > 0) results_->selectRow(0);
    emit stepShown();
}

void CheatSearchWindow::cancelStep() {
    cheat_->Cancel();
}

void CheatSearchWindow::undoStep() {
    cheat_->UndoStep();
    fillCmps();
    model_->reload();
}

void CheatSearchWindow::newSearch() {
    cheat_->NewSearch();
    fillCmps();
    model_->reload();
}

std::vector<uint64_t> CheatSearchWindow::selectedRows() const {
    return SelectedRows(results_);
}

uint32_t CheatSearchWindow::codeFormat() const {
    return codeFormat_->currentData().toUInt();
}

void CheatSearchWindow::goToResult() {
    auto rows = selectedRows();
    if (rows.empty() || !cheat_->GoTo(rows.front())) return;
    if (QWidget* m = main_) {
        m->raise();
        m->activateWindow();
    }
}

void CheatSearchWindow::findReferences() {
    auto rows = selectedRows();
    if (!rows.empty()) cheat_->FindReferences(rows.front());
}

void CheatSearchWindow::findPointers() {
    OpenPointerWindow(this, main_, cheat_->links(), cheat_->state(), selectedRows());
}

void CheatSearchWindow::copyCodes() {
    cheat_->CopyCodes(selectedRows(), codeFormat(), codeValue_->text().toStdString());
}

void CheatSearchWindow::appendCodes(const std::string& path) {
    cheat_->AppendCodes(selectedRows(), codeFormat(), codeValue_->text().toStdString(), path);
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
    cheat_->SetView({}, {});
    cheat_->Cancel();
    cheat_->Wait();
    closed_ = true;
    e->accept();
    if (!closingWithMain_) deleteLater();
}
