// The page's rows as a Qt model, coloured by their edit marks.
#include "ui/PageModel.h"

#include "app/Editor.h"
#include "app/Page.h"
#include "ui/QtConvert.h"

#include <algorithm>

int PageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int PageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4; // the fourth, "Label", is drawn second while names are loaded
}

QVariant PageModel::data(const QModelIndex& index, int role) const {
    int r = index.row(), c = index.column();
    if (!index.isValid() || r < 0 || r >= rows_ || size_t(r) >= ed_.ListRows.size() || c < 0 || c > 3)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const ListRow& row = ed_.ListRows[size_t(r)];
        return QString::fromLatin1(c == kLabelColumn ? row.label.c_str() : row.text[size_t(c)].c_str());
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // Chosen per drawn row from the mark array, as nothing is stored per row.
        uint32_t text, back;
        RowColors(ed_, r, text, back);
        if (role == Qt::ForegroundRole && c == kLabelColumn && ed_.ListRows[size_t(r)].labelFound) {
            // A found name: halfway to the background.
            const QColor t = ColorRefToQColor(text), b = ColorRefToQColor(back);
            return QColor((t.red() + b.red()) / 2, (t.green() + b.green()) / 2, (t.blue() + b.blue()) / 2);
        }
        return ColorRefToQColor(role == Qt::ForegroundRole ? text : back);
    }
    case kEndsFunctionRole:
        return ed_.ListRows[size_t(r)].endsFunction;
    default:
        return {};
    }
}

QVariant PageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kTitles[] = {"Address", "Value", "Instruction", "Label"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return QString::fromLatin1(kTitles[section]);
    return {};
}

void PageModel::Reload() {
    beginResetModel();
    rows_ = int(ed_.ListRows.size());
    endResetModel();
}

void PageModel::Recolour() {
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, 3), {Qt::ForegroundRole, Qt::BackgroundRole});
}

void PageModel::RowsChanged(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rows_ - 1);
    if (first <= last) emit dataChanged(index(first, 0), index(last, 3));
}
