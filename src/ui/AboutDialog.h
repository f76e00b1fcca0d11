// The modal "About ELF Vorpane" box.
#pragma once
#include "ui/ModalDialog.h"

class QLabel;
class QPushButton;

class AboutDialog : public ModalDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* owner);
    QLabel* textLabel() const { return text_; }
    QPushButton* okButton() const { return ok_; }

  private:
    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};
