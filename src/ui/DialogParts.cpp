// Buttons, base units and lists the dialogs are built from.
#include "ui/DialogParts.h"

#include <QShortcut>
#include "app/Process.h"

#include <algorithm>

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "core/image/Settings.h"
#include "ui/QtConvert.h"

BaseUnits DialogBaseUnits(const QFont& f) {
    QFontMetrics fm(f);
    BaseUnits u;
    u.x = std::max(
        1, (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
    u.y = std::max(1, fm.height());
    return u;
}

void SetUpRowList(QTableView* list, QAbstractItemView::SelectionMode mode, bool exact) {
    QFont listFont = LogFontToQFont(Settings.ListFont);
    list->setFont(listFont);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(mode);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    if (exact) list->verticalHeader()->setMinimumSectionSize(1); // before the size, which it bounds
    list->verticalHeader()->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);
}

QHBoxLayout* CentredRow(QWidget* w) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(w);
    row->addStretch(1);
    return row;
}

QDialogButtonBox* OkCancelButtons(QDialog* d) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return buttons;
}

bool PromptTextDialog(QWidget* owner, const std::string& title, const std::string& label, std::string& text) {
    QDialog d(owner);
    d.setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(&d);
    auto* caption = new QLabel(QString::fromStdString(label), &d);
    auto* edit = new QLineEdit(QString::fromStdString(text), &d);
    edit->setObjectName("text");
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    layout->addWidget(OkCancelButtons(&d));
    edit->selectAll();
    if (d.exec() != QDialog::Accepted) return false;
    text = edit->text().toStdString();
    return true;
}

bool ChooseItemDialog(QWidget* owner, const std::string& title, const std::string& label,
                      const std::vector<std::string>& items, size_t& index) {
    if (items.empty()) return false;
    QDialog d(owner);
    d.setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(&d);
    auto* caption = new QLabel(QString::fromStdString(label), &d);
    auto* list = new QListWidget(&d);
    list->setObjectName("items");
    for (const std::string& i : items)
        list->addItem(QString::fromStdString(i));
    list->setCurrentRow(int(index < items.size() ? index : 0));
    // Wide enough for its longest line, as far as the screen allows.
    list->setMinimumWidth(std::min(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 24, 900));
    caption->setBuddy(list);
    layout->addWidget(caption);
    layout->addWidget(list);
    layout->addWidget(OkCancelButtons(&d));
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    list->setFocus();
    if (d.exec() != QDialog::Accepted || list->currentRow() < 0) return false;
    index = size_t(list->currentRow());
    return true;
}

void OnEnterKeys(QWidget* w, const std::function<void()>& f) {
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), w, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(enter, &QShortcut::activated, w, f);
    }
}

void OnEscapeKey(QWidget* w, const std::function<bool()>& running, const std::function<void()>& cancel) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    QObject::connect(escape, &QShortcut::activated, w, [w, running, cancel] {
        if (running())
            cancel();
        else
            w->close();
    });
}

QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

std::vector<uint64_t> SelectedRows(const QTableView* list) {
    std::vector<uint64_t> rows;
    for (const QModelIndex& i : list->selectionModel()->selectedRows())
        rows.push_back(uint64_t(i.row()));
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && list->currentIndex().isValid()) rows.push_back(uint64_t(list->currentIndex().row()));
    return rows;
}
