// Settings-file structures to and from their Qt counterparts.
#pragma once
#include <QColor>
#include <QFont>

#include "app/Process.h"
#include "core/image/Settings.h"

// Face, pixel height, weight, italic, underline, strike-out; a missing face or a fixed-pitch family
// falls back to the system's fixed-pitch font.
QFont LogFontToQFont(const LogFont& lf);
LogFont QFontToLogFont(const QFont& f, const LogFont& base);
// Whether every character of `f` has one advance. Qt's own answer is false for some real
// monospace faces (Noto Sans Mono), so the advances of a narrow and a wide letter are compared.
bool IsFixedPitch(const QFont& f);

inline QColor ColorRefToQColor(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline uint32_t QColorToColorRef(const QColor& c) {
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}
