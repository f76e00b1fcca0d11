// The page's list view and the events it hands to app/.
#include "ui/PageList.h"

#include "ui/PageModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

PageList::PageList(QWidget* parent) : QTableView(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    setAutoScroll(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void PageList::fitColumns() {
    if (!model() || model()->columnCount() < 4) return;
    constexpr int kLabel = 3, kInstruction = 2, kLeastLabel = 80, kLeastInstruction = 240;
    const bool label = !isColumnHidden(kLabel);
    const int room = viewport()->width() - columnWidth(0) - columnWidth(1);
    const int labelWidth = label ? std::max(kLeastLabel, room / 4) : columnWidth(kLabel);
    const int instruction = std::max(kLeastInstruction, room - (label ? labelWidth : 0));
    if (label && columnWidth(kLabel) != labelWidth) setColumnWidth(kLabel, labelWidth);
    if (columnWidth(kInstruction) != instruction) setColumnWidth(kInstruction, instruction);
}

void PageList::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    fitColumns();
}

void PageList::setRowHeightFromFont() {
    int h = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(h);
}

QRect PageList::cellRect(int row, int column) const {
    int h = verticalHeader()->defaultSectionSize();
    if (model() && row < model()->rowCount()) return visualRect(model()->index(row, column));
    return QRect(columnViewportPosition(column), row * h, columnWidth(column), h);
}

void PageList::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    if (!model()) return;
    // A thin rule under the last row of each sized function.
    QPainter p(viewport());
    for (int r = 0, n = model()->rowCount(); r < n; ++r) {
        const QModelIndex i = model()->index(r, 0);
        if (!model()->data(i, kEndsFunctionRole).toBool()) continue;
        p.setPen(model()->data(i, Qt::ForegroundRole).value<QColor>());
        const int y = rowViewportPosition(r) + rowHeight(r) - 1;
        p.drawLine(0, y, viewport()->width(), y);
    }
}

void PageList::wheelEvent(QWheelEvent* e) {
    e->ignore();
} // the main window pages on the wheel
