// The list's model: exactly the rows of the page, coloured by their edit marks.
#pragma once
#include <QAbstractTableModel>

// The model's columns are the editor's three cells, then the label.
constexpr int kLabelColumn = 3;
// True for the last row of a sized function, which the list underlines.
constexpr int kEndsFunctionRole = Qt::UserRole + 1;

struct Editor;

class PageModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    PageModel(Editor& ed, QObject* parent) : QAbstractTableModel(parent), ed_(ed) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The page was rebuilt.
    void Reload();
    // Colours or marks changed: every row is drawn again.
    void Recolour();
    // Rows first to last were built again: only they are drawn again.
    void RowsChanged(int first, int last);

  private:
    Editor& ed_;
    int rows_ = 0;
};
