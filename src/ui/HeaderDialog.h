// The modal "ELF Headers" window.
#pragma once
#include "ui/ModalDialog.h"

#include "app/HeaderView.h"

class QComboBox;
class QTableView;
class RowsModel;

class HeaderDialog : public ModalDialog {
    Q_OBJECT
  public:
    HeaderDialog(const ImageState& img, QWidget* owner);

    QComboBox* choiceList() const { return choices_; }
    QTableView* rowList() const { return list_; }
    const HeaderView& view() const { return view_; }

  private:
    const ImageState& image_;
    HeaderView view_;
    QComboBox* choices_ = nullptr;
    QTableView* list_ = nullptr;
    RowsModel* model_ = nullptr;
};
