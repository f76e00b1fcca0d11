// The in-place edit box over a list cell.
#include "ui/EditBox.h"

#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "ui/TypedKey.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

EditBox::EditBox(Editor& ed, QWidget* parent) : QLineEdit(parent), ed_(ed) {
    setFrame(false);
    setAcceptDrops(false); // a drop could bring in anything
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& t) { ed_.EditBoxText = t.toStdString(); });
}

void EditBox::setCell(bool hex, int limit) {
    hex_ = hex;
    setMaxLength(limit);
    // Composed input would bypass the character filter of the hex cells.
    setAttribute(Qt::WA_InputMethodEnabled, !hex);
}

void EditBox::checkPaste(const QString& before) {
    std::string kept = EditBoxPaste(ed_, before.toStdString(), text().toStdString());
    QString k = QString::fromStdString(kept);
    if (k != text()) setText(k);
}

void EditBox::pasteChecked(QClipboard::Mode mode) {
    QString before = text();
    if (mode == QClipboard::Clipboard) {
        paste();
    } else {
        QString t = QGuiApplication::clipboard()->text(mode);
        deselect();
        if (!t.isEmpty()) insert(t);
    }
    checkPaste(before);
}

void EditBox::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditBoxKey(ed_, EditKey::Enter);
        return;
    case Qt::Key_Escape:
        EditBoxKey(ed_, EditKey::Escape);
        return;
    case Qt::Key_F3:
        EditBoxKey(ed_, EditKey::F3);
        return;

    default:
        break;
    }
    if (e->matches(QKeySequence::Paste)) {
        pasteChecked();
        return;
    }
    char16_t u = TypedCharacter(e);
    if (u && hex_) {
        char c = u < 0x80 ? EditBoxChar(ed_, char(u)) : 0;
        if (c) insert(QString(QChar(c)));
        return;
    }
    QLineEdit::keyPressEvent(e);
}

bool EditBox::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab come here before any key handler; they stay in the box.
    EditBoxKey(ed_, next ? EditKey::Tab : EditKey::BackTab);
    return true;
}

void EditBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Opening a menu keeps the edit, as menus do not take the focus from it.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::MenuBarFocusReason) return;
    if (ed_.lvEditedItem.active) EditBoxFocusLost(ed_);
}

void EditBox::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste")) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] { pasteChecked(); });
        }
    }
    menu->exec(e->globalPos());
    delete menu;
}

void EditBox::mouseReleaseEvent(QMouseEvent* e) {
    // The X11 selection paste of the middle button goes through the same check.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pasteChecked(QClipboard::Selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}
