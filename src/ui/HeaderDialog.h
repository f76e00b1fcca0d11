// The modal "ELF Headers" window.
#pragma once
#include <QDialog>

#include "app/HeaderView.h"

class QComboBox;
class QTableView;
class HeaderRowsModel;

class HeaderDialog : public QDialog {
    Q_OBJECT
  public:
    explicit HeaderDialog(QWidget* owner);

    QComboBox* choiceList() const { return choices_; }
    QTableView* rowList() const { return list_; }
    const HeaderView& view() const { return view_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override; // Enter and Escape do nothing

  private:
    HeaderView view_;
    QComboBox* choices_ = nullptr;
    QTableView* list_ = nullptr;
    HeaderRowsModel* model_ = nullptr;
};
