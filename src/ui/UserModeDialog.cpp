// The Custom Mode dialog.
#include "app/Process.h"
#include "ui/UserModeDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/UserMode.h"
#include "core/image/Settings.h"
#include "ui/DialogParts.h"
#include "ui/HexEditBox.h"

namespace {

QComboBox* ModeList(const std::array<ModeListItem, 3>& items, int position, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const ModeListItem& i : items)
        box->addItem(i.text, QVariant::fromValue(i.value));
    box->setCurrentIndex(position);
    return box;
}

HexEditBox* HexBox(const std::string& text, QWidget* parent) {
    auto* box = new HexEditBox(parent);
    box->setLimit(8);
    box->setText(QString::fromStdString(text));
    return box;
}

} // namespace

UserModeDialog::UserModeDialog(QWidget* owner, int slot) : ModalDialog(owner) {
    setWindowTitle(QString::fromStdString(UserModeCaption(slot)));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    UserModeForm form = OpenUserMode(Settings.CurrentMode);

    // Created in tab order.
    auto* grid = new QGridLayout;
    auto row = [&](int r, const char* text, QWidget* w) {
        auto* label = new QLabel(text, this);
        label->setBuddy(w);
        grid->addWidget(label, r, 0);
        grid->addWidget(w, r, 1);
    };
    fileType_ = ModeList(kFileTypeItems, form.fileType, this);
    row(0, "&File Type:", fileType_);
    language_ = ModeList(kLanguageItems, form.language, this);
    row(1, "&Language:", language_);
    byteOrder_ = ModeList(kByteOrderItems, form.byteOrder, this);
    row(2, "&Byte Order:", byteOrder_);
    headerSize_ = HexBox(form.headerSize, this);
    row(3, "&Header Size:", headerSize_);
    virtualOffset_ = HexBox(form.virtualOffset, this);
    row(4, "&Virtual Offset:", virtualOffset_);
    addressMask_ = HexBox(form.addressMask, this);
    row(5, "&Address Mask:", addressMask_);
    grid->setColumnStretch(2, 1);

    set_ = new QPushButton("&Set", this);
    set_->setAutoDefault(false);
    connect(set_, &QPushButton::clicked, this, &UserModeDialog::setPressed);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(CentredRow(set_));
    layout->addStretch(1);
}

void UserModeDialog::setPressed() {
    UserModeForm form;
    form.fileType = fileType_->currentIndex();
    form.language = language_->currentIndex();
    form.byteOrder = byteOrder_->currentIndex();
    form.headerSize = headerSize_->text().toStdString();
    form.virtualOffset = virtualOffset_->text().toStdString();
    form.addressMask = addressMask_->text().toStdString();
    MessageSink message = [this](const std::string& t, const std::string& c) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(c), QString::fromStdString(t),
                        QMessageBox::Ok, this);
        box.exec();
    };
    if (SetUserMode(form, Settings.CurrentMode, message) == 1) done(1);
}
