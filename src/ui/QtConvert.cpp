// Fonts, colours and places between the settings record and Qt.
#include "ui/QtConvert.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <cstdint>
#include <cstring>

bool IsFixedPitch(const QFont& f) {
    QFontMetrics m(f);
    return m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W'));
}

// The system's fixed font, or the first family that really is fixed-pitch when it is not.
static QFont FixedFallback() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (IsFixedPitch(f)) return f;
    QFont hinted;
    hinted.setStyleHint(QFont::Monospace);
    hinted.setFamily(QStringLiteral("monospace"));
    if (IsFixedPitch(hinted)) return hinted;
    for (const QString& family : QFontDatabase::families()) {
        QFont c(family);
        if (IsFixedPitch(c)) return c;
    }
    return f;
}

QFont LogFontToQFont(const LogFont& lf) {
    QString face = QString::fromLatin1(lf.FaceName().c_str());
    QFont f;
    bool known = !face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive);
    if (known) {
        f.setFamily(face);
    } else {
        f = FixedFallback();
    }
    if ((lf.lfPitchAndFamily & 0x03) == 1 || (lf.lfPitchAndFamily & 0xF0) == 0x30) f.setFixedPitch(true);
    // LOGFONT heights are pixels; negative means character height, positive cell height.
    int64_t h =
        lf.lfHeight < 0 ? -int64_t(lf.lfHeight) : int64_t(lf.lfHeight); // INT32_MIN from a damaged file
    if (h > 0 && h <= 400) f.setPixelSize(int(h));
    if (lf.lfWeight > 0 && lf.lfWeight <= 1000) f.setWeight(QFont::Weight(lf.lfWeight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

LogFont QFontToLogFont(const QFont& f, const LogFont& base) {
    LogFont lf = base;
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    lf.lfHeight = -px;
    lf.lfWidth = 0;
    lf.lfWeight = f.weight();
    lf.lfItalic = f.italic();
    lf.lfUnderline = f.underline();
    lf.lfStrikeOut = f.strikeOut();
    QByteArray face = f.family().toLatin1().left(31);
    lf.lfFaceName = {};
    std::memcpy(lf.lfFaceName.data(), face.constData(), size_t(face.size()));
    lf.lfPitchAndFamily = IsFixedPitch(f) ? 0x31 : 0x02;
    return lf;
}
