// The in-place edit box over a list cell: hex filtering in the address and value cells, the
// paste rule, and Enter / Escape / F3 / Tab / focus loss forwarded to the editor.
#pragma once
#include <QClipboard>
#include <QLineEdit>

struct Editor;

class EditBox : public QLineEdit {
    Q_OBJECT
  public:
    EditBox(Editor& ed, QWidget* parent);
    // A hex cell takes hex digits only, typed or composed; a text cell anything up to `limit`.
    void setCell(bool hex, int limit);
    void pasteChecked(QClipboard::Mode mode = QClipboard::Clipboard);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Tab stays in the box (it moves to the row's other cell): the main window has no dialog keys.
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    Editor& ed_;
    bool hex_ = false;
    void checkPaste(const QString& before);
};
