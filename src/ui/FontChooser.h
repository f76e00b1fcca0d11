// Font chooser with effects: the font dialog's face, size, style, underline and strike-out, plus
// a text colour.
#pragma once
#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

class FontChooser : public QDialog {
    Q_OBJECT
  public:
    FontChooser(const QFont& font, const QColor& color, QWidget* parent = nullptr);
    QFont selectedFont() const;
    QColor selectedColor() const { return color_; }
    void setSelectedColor(const QColor& c);

  private:
    QFontDialog* fonts_;
    QPushButton* colorButton_;
    QColor color_;
};
