// The modal "New File" dialog: a RAW mode and an image size.
#pragma once
#include <QDialog>
#include <cstdint>

class QComboBox;
class QPushButton;
class HexEditBox;

class NewFileDialog : public QDialog {
    Q_OBJECT
  public:
    explicit NewFileDialog(QWidget* owner);

    uint32_t size() const { return size_; } // after "Create"
    QComboBox* modeList() const { return modes_; }
    HexEditBox* sizeBox() const { return sizeBox_; }
    QPushButton* createButton() const { return create_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override; // Enter and Escape do nothing

  private:
    void createPressed();

    uint32_t size_ = 0;
    QComboBox* modes_ = nullptr;
    HexEditBox* sizeBox_ = nullptr;
    QPushButton* create_ = nullptr;
};
