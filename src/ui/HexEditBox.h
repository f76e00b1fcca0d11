// An entry box that takes only hexadecimal digits, for the dialogs and the search window.
#pragma once
#include <QClipboard>
#include <QLineEdit>

class HexEditBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit HexEditBox(QWidget* parent = nullptr);

    // Characters typing may bring the text to. Changing it never cuts text already in the box.
    void setLimit(int limit) { limit_ = limit; }
    int limit() const { return limit_; }

    // Pastes from the clipboard, undone unless the result is hexadecimal and within the limit.
    void pasteChecked(QClipboard::Mode mode = QClipboard::Clipboard);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void keepIfValidPaste(const QString& before);
    int limit_ = 8;
};
