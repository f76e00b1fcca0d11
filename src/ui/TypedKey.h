// The character a key press types, as the entry boxes filter it: one printable character with no
// Ctrl or Meta held; 0 for anything else (editing keys, shortcuts).
#pragma once
#include <QKeyEvent>

inline char16_t TypedCharacter(const QKeyEvent* e) {
    QString t = e->text();
    bool typed = t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() != 0x7F &&
                 !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    return typed ? t[0].unicode() : 0;
}
