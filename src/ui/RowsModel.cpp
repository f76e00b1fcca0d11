// A read-only list's rows, made when the view asks for them.
#include "ui/RowsModel.h"

RowsModel::RowsModel(QStringList columns, std::function<int()> rows, std::function<QString(int, int)> cell,
                     QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), rows_(std::move(rows)),
      cell_(std::move(cell)) {}

int RowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_();
}

int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_()) return {};
    return cell_(index.row(), index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return {};
    return columns_[section];
}

void RowsModel::reload() {
    beginResetModel();
    endResetModel();
}
