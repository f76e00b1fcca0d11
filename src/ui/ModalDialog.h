// The small modal dialogs: Enter does nothing, so only their buttons end them; Escape acts as the
// close box does (ends with 0, stores nothing).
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
            e->accept();
            return;
        case Qt::Key_Escape:
            e->accept();
            done(0);
            return;
        default:
            QDialog::keyPressEvent(e);
        }
    }
};
