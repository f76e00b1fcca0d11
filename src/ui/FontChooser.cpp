// The font chooser with its effects.
#include "ui/FontChooser.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"

FontChooser::FontChooser(const QFont& font, const QColor& color, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Font"));
    fonts_ = new QFontDialog(this);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setCurrentFont(font);

    colorButton_ = new QPushButton(this);
    colorButton_->setObjectName("fontColor");
    connect(colorButton_, &QPushButton::clicked, this, [this] {
        QColor c = QColorDialog::getColor(color_, this, tr("Color"));
        if (c.isValid()) setSelectedColor(c);
    });
    setSelectedColor(color);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* colorRow = new QHBoxLayout;
    auto* colorLabel = new QLabel(tr("Co&lor:"), this);
    colorLabel->setBuddy(colorButton_);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(colorButton_);
    colorRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

QFont FontChooser::selectedFont() const {
    return fonts_->currentFont();
}

void FontChooser::setSelectedColor(const QColor& c) {
    color_ = c;
    QPixmap swatch(32, 14);
    swatch.fill(c);
    colorButton_->setIcon(QIcon(swatch));
    colorButton_->setIconSize(swatch.size());
    colorButton_->setText(c.name().toUpper());
}
