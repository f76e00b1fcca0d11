// The modal "New File" dialog: a RAW mode and an image size.
#pragma once
#include "ui/ModalDialog.h"
#include <cstdint>

class QComboBox;
class QPushButton;
class HexEditBox;

class NewFileDialog : public ModalDialog {
    Q_OBJECT
  public:
    explicit NewFileDialog(QWidget* owner);

    uint32_t size() const { return size_; } // after "Create"
    QComboBox* modeList() const { return modes_; }
    HexEditBox* sizeBox() const { return sizeBox_; }
    QPushButton* createButton() const { return create_; }

  private:
    void createPressed();

    uint32_t size_ = 0;
    QComboBox* modes_ = nullptr;
    HexEditBox* sizeBox_ = nullptr;
    QPushButton* create_ = nullptr;
};
