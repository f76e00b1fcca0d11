// The modal "About ELF Vorpane" box.
#pragma once
#include "ui/ModalDialog.h"

class QLabel;

class AboutDialog : public ModalDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* owner);
    QLabel* textLabel() const { return text_; }

  private:
    QLabel* text_ = nullptr;
};
