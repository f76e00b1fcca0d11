// The small modal dialogs: Enter and Escape do nothing, so only their buttons and the close box
// end them.
#pragma once
#include <QDialog>
#include <QKeyEvent>

class ModalDialog : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: e->accept(); return;
        default: QDialog::keyPressEvent(e);
        }
    }
};
