// The list view of the page: no vertical scroll bar and no scrolling of its own, as the page itself
// moves; a horizontal bar only when the columns cannot fit.
#pragma once
#include <QTableView>

class PageList : public QTableView {
    Q_OBJECT
  public:
    explicit PageList(QWidget* parent = nullptr);
    void scrollTo(const QModelIndex&, ScrollHint = EnsureVisible) override {}
    // Where the cell (row, column) lies in the viewport, also for a row the page does not have.
    QRect cellRect(int row, int column) const;
    // Row height for the font in force, for rows not yet built as well.
    void setRowHeightFromFont();
    // Address and value keep their widths; the label and instruction columns share the rest, down
    // to a least width below which a horizontal scroll bar appears.
    void fitColumns();

  protected:
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
