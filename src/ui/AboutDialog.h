// The modal "About ELF Vorpane" box.
#pragma once
#include <QDialog>

class QLabel;

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* owner);
    QLabel* textLabel() const { return text_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override; // Enter and Escape do nothing

  private:
    QLabel* text_ = nullptr;
};
