// The About box.
#include "ui/AboutDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/About.h"
#include "ui/DialogParts.h"

AboutDialog::AboutDialog(QWidget* owner) : ModalDialog(owner) {
    setWindowTitle("About ELF Vorpane");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    text_ = new QLabel(QString::fromLatin1(AboutText()), this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setFixedWidth(204 * DialogBaseUnits(font()).x / 4);
    ok_ = new QPushButton("&OK", this);
    ok_->setAutoDefault(false); // Enter still does nothing
    connect(ok_, &QPushButton::clicked, this, [this] { done(0); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
