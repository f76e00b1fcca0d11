// The rows of a read-only list, made only when the view asks for them, so that any number of rows
// (millions of cheat candidates) costs nothing until it is shown.
#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

class RowsModel : public QAbstractTableModel {
  public:
    // `rows` counts the rows now; `cell` gives the text of one, both asked again after reload().
    RowsModel(QStringList columns, std::function<int()> rows,
              std::function<QString(int row, int column)> cell, QObject* parent);

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // The rows changed: the view asks for all of them again.
    void reload();

  private:
    QStringList columns_;
    std::function<int()> rows_;
    std::function<QString(int, int)> cell_;
};
