// The ASM Search window's widgets.
#include "ui/SearchWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/DialogParts.h"
#include "ui/HexEditBox.h"
#include "ui/QtHost.h"
#include "ui/RowsModel.h"

namespace {

constexpr int kClientW = 388, kClientH = 294; // dialog units

void ErrorBox(QWidget* owner, const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, owner);
    box.exec();
}

} // namespace

SearchWindow::SearchWindow(ImageState& img, QWidget* mainWindow, std::function<void(uint32_t)> jumpTo)
    : QWidget(nullptr), image_(img), jumpTo_(std::move(jumpTo)), main_(mainWindow) {
    setWindowTitle("ASM Search");
    setAttribute(Qt::WA_QuitOnClose, false); // never keeps the program running on its own
    // The program's own save prompt (every file listed, asks before replacing), owned by this window.
    savePrompt_ = [this](std::string& path) { return QtHost(this).PromptSave(path); };
    // Escape and Ctrl+W close it, as its close button does.
    for (QKeySequence key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* s = new QShortcut(key, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, &QWidget::close);
    }

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu("&File");
    save_ = file->addAction("&Save Results");
    save_->setEnabled(false);
    connect(save_, &QAction::triggered, this, &SearchWindow::saveResults);

    client_ = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    layout->addWidget(client_);

    kindLabel_ = new QLabel("Search &Type", client_);
    kinds_ = new QComboBox(client_);
    value_ = new HexEditBox(client_);
    mask_ = new HexEditBox(client_);
    maskLabel_ = new QLabel("&Mask:", client_);
    search_ = new QPushButton("&Search", client_);
    resultsLabel_ = new QLabel("&Results:", client_);
    // The value box has no label of its own in the form; this one gives it its key.
    auto* valueLabel = new QLabel("&Value:", client_);
    valueLabel->setBuddy(value_);
    kindLabel_->setBuddy(kinds_);
    maskLabel_->setBuddy(mask_);
    hits_ = new QLabel(client_);
    hits_->setObjectName("hits");
    results_ = new QTableView(client_);
    resultsLabel_->setBuddy(results_);

    model_ = new RowsModel(
        {"Address", "Value", "Instruction", "Kind"},
        [this] { return int(std::min<size_t>(state_.rows.size(), INT32_MAX)); },
        [this](int row, int column) {
            return QString::fromStdString(ResultCellText(image_, state_, size_t(row), column));
        },
        this);
    results_->setModel(model_);
    SetUpRowList(results_, QAbstractItemView::SingleSelection, true);
    results_->horizontalHeader()->setHighlightSections(false);
    results_->setColumnWidth(0, 128);
    results_->setColumnWidth(1, 128);
    results_->setColumnWidth(2, 256);
    results_->setColumnWidth(kKindColumn, 64);
    results_->setColumnHidden(kKindColumn, true); // only references have a kind
    results_->installEventFilter(this);
    connect(results_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { jumpToRow(i.row()); });

    CreateSearchWindow(image_, state_);
    for (uint32_t t : state_.kinds)
        kinds_->addItem(SearchKindText(t), QVariant::fromValue(t));
    kinds_->setCurrentIndex(state_.kind);
    connect(kinds_, &QComboBox::currentIndexChanged, this, &SearchWindow::kindChanged);
    value_->setText("0");
    mask_->setText("0");
    value_->setLimit(state_.valueLimit);
    mask_->setLimit(8);
    mask_->hide();
    maskLabel_->hide();
    connect(search_, &QPushButton::clicked, this, &SearchWindow::runSearch);
    // Keyboard users: Enter in either box searches.
    connect(value_, &QLineEdit::returnPressed, this, &SearchWindow::runSearch);
    connect(mask_, &QLineEdit::returnPressed, this, &SearchWindow::runSearch);

    QFontMetrics fm(font());
    const auto [baseX, baseY] = DialogBaseUnits(font());
    WinRect c = MapDialogRect(0, 0, kClientW, kClientH, baseX, baseY);
    builtin_ = QSize(c.w, c.h + bar->sizeHint().height());
    // A layout, in the order and proportions of the original form, so that a narrowed window
    // shrinks the boxes and the list instead of clipping them; the margin is the list's left one.
    int margin = MapDialogRect(19, 27, 0, 0, baseX, baseY).x;
    auto* grid = new QGridLayout(client_);
    grid->setContentsMargins(margin, MapDialogRect(0, 27, 0, 0, baseX, baseY).y, margin, margin);
    grid->addWidget(kindLabel_, 0, 0);
    grid->addWidget(kinds_, 0, 1);
    grid->addWidget(valueLabel, 0, 2, Qt::AlignRight);
    grid->addWidget(maskLabel_, 1, 2, Qt::AlignRight);
    grid->addWidget(value_, 0, 3);
    grid->addWidget(mask_, 1, 3);
    grid->addWidget(search_, 0, 4);
    grid->addWidget(resultsLabel_, 2, 0);
    grid->addWidget(hits_, 2, 1, 1, 4);
    grid->addWidget(results_, 3, 0, 1, 5);
    grid->setColumnStretch(1, 147);
    grid->setColumnStretch(3, 75);
    grid->setRowStretch(3, 1);
    kinds_->setMinimumContentsLength(4);
    kinds_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    value_->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00000000")) + 8);
    mask_->setMinimumWidth(value_->minimumWidth());
    results_->setMinimumSize(1, 1);
    resize(builtin_);
    PlaceBeside(*this, main_, builtin_, SearchStartPlacement);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == results_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier &&
            results_->currentIndex().isValid()) {
            jumpToRow(results_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void SearchWindow::recordPlacement() {
    if (!isVisible()) return;
    WindowPlace p = PlaceOf(*this);
    StoreSearchPlacement(p.sizeType, p.width, p.height, p.normal);
}

void SearchWindow::closeEvent(QCloseEvent* e) {
    if (!closingWithMain_)
        if (QWidget* m = main_) m->show();
    closed_ = true;
    e->accept();
    deleteLater();
}

void SearchWindow::closeWithMain() {
    closingWithMain_ = true;
    close();
}

void SearchWindow::kindChanged(int index) {
    SelectSearchKind(state_, index);
    value_->setLimit(state_.valueLimit);
    mask_->setVisible(state_.maskShown);
    maskLabel_->setVisible(state_.maskShown);
}

void SearchWindow::runSearch() {
    MessageSink message = [this](const std::string& t, const std::string& c) { ErrorBox(this, t, c); };
    if (SearchPressed(image_, state_, value_->text().toStdString(), mask_->text().toStdString(), message) ==
        1) {
        model_->reload();
        hits_->setText(QString::fromStdString(state_.hitsText));
        results_->setColumnHidden(kKindColumn, state_.refs.empty());
    }
    save_->setEnabled(state_.saveEnabled);
}

void SearchWindow::showReferences(uint32_t target, const std::vector<Reference>& refs) {
    ShowReferenceResults(image_, state_, target, refs);
    if (state_.kind >= 0 && kinds_->currentIndex() != state_.kind) kinds_->setCurrentIndex(state_.kind);
    value_->setText(QString::fromStdString(state_.valueText));
    model_->reload();
    results_->setColumnHidden(kKindColumn, false);
    hits_->setText(QString::fromStdString(state_.hitsText));
    save_->setEnabled(state_.saveEnabled);
}

void SearchWindow::saveResults() {
    SaveResults(image_, state_, savePrompt_);
}

void SearchWindow::jumpToRow(int row) {
    if (row < 0 || size_t(row) >= state_.rows.size()) return;
    uint32_t position = ResultJumpPosition(image_, state_, size_t(row));
    if (QWidget* m = main_) {
        m->show();
        m->raise();
        m->activateWindow();
    }
    if (jumpTo_) jumpTo_(position);
}
