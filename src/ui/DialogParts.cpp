// Buttons, base units and lists the dialogs are built from.
#include "app/Process.h"
#include "ui/DialogParts.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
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
