// A hexadecimal-only entry box.
#include "ui/HexEditBox.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "app/HexEntry.h"
#include "ui/TypedKey.h"

HexEditBox::HexEditBox(QWidget* parent) : QLineEdit(parent) {
    // Composed input would bypass the typing filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void HexEditBox::keepIfValidPaste(const QString& before) {
    std::string now = text().toStdString();
    std::string keep = hexentry::AfterPaste(before.toStdString(), now, limit_, true);
    if (keep != now) setText(QString::fromStdString(keep));
}

void HexEditBox::pasteChecked(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    QString before = text();
    // As a limited edit box does, the paste is cut to the room left, so a copied code line
    // ("80012340 080048D0 ...") gives its address; the hex rule then judges what arrived.
    qsizetype room = limit_ - (text().size() - selectedText().size());
    insert(QGuiApplication::clipboard()->text(mode).left(room > 0 ? room : 0));
    keepIfValidPaste(before);
}

void HexEditBox::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        pasteChecked();
        return;
    }
    char16_t u = TypedCharacter(e);
    if (!u) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    e->accept();
    QString out = e->text();
    if (limit_ == 8) {
        char c = u < 0x80 ? hexentry::FilterTyped(char(u), limit_) : 0;
        if (c == 0) return;
        out = QString(QChar(c));
    }
    if (text().size() - selectedText().size() + 1 > limit_) return;
    QKeyEvent filtered(e->type(), e->key(), e->modifiers(), out, e->isAutoRepeat(), 1);
    QLineEdit::keyPressEvent(&filtered);
}

void HexEditBox::contextMenuEvent(QContextMenuEvent* e) {
    // Our own menu, so that its Paste goes through the paste rule.
    QMenu menu(this);
    bool editable = !isReadOnly(), selected = hasSelectedText();
    menu.addAction(tr("&Undo"), this, &QLineEdit::undo)->setEnabled(editable && isUndoAvailable());
    menu.addAction(tr("&Redo"), this, &QLineEdit::redo)->setEnabled(editable && isRedoAvailable());
    menu.addSeparator();
    menu.addAction(tr("Cu&t"), this, &QLineEdit::cut)->setEnabled(editable && selected);
    menu.addAction(tr("&Copy"), this, &QLineEdit::copy)->setEnabled(selected);
    menu.addAction(tr("&Paste"), this, [this] { pasteChecked(); })
        ->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    menu.addAction(tr("Delete"), this, [this] { del(); })->setEnabled(editable && selected);
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &QLineEdit::selectAll)->setEnabled(!text().isEmpty());
    menu.exec(e->globalPos());
}

void HexEditBox::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the selection on X11.
    QString before = text();
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::MiddleButton && text() != before) keepIfValidPaste(before);
}

void HexEditBox::dropEvent(QDropEvent* e) {
    QString before = text();
    QLineEdit::dropEvent(e);
    if (text() != before) keepIfValidPaste(before);
}
