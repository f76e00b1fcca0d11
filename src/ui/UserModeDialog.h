// The modal "Custom Mode" dialog over Settings.CurrentMode.
#pragma once
#include "ui/ModalDialog.h"

class QComboBox;
class QPushButton;
class HexEditBox;

class UserModeDialog : public ModalDialog {
    Q_OBJECT
  public:
    // The caption names the custom `slot` being edited (-1 for none).
    explicit UserModeDialog(QWidget* owner, int slot = -1);

    QComboBox* fileTypeList() const { return fileType_; }
    QComboBox* languageList() const { return language_; }
    QComboBox* byteOrderList() const { return byteOrder_; }
    HexEditBox* headerSizeBox() const { return headerSize_; }
    HexEditBox* virtualOffsetBox() const { return virtualOffset_; }
    HexEditBox* addressMaskBox() const { return addressMask_; }
    QPushButton* setButton() const { return set_; }

  private:
    void setPressed();

    QComboBox* fileType_ = nullptr;
    QComboBox* language_ = nullptr;
    QComboBox* byteOrder_ = nullptr;
    HexEditBox* headerSize_ = nullptr;
    HexEditBox* virtualOffset_ = nullptr;
    HexEditBox* addressMask_ = nullptr;
    QPushButton* set_ = nullptr;
};
