// The New File dialog.
#include "ui/NewFileDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/NewFile.h"
#include "ui/DialogParts.h"
#include "ui/HexEditBox.h"

NewFileDialog::NewFileDialog(QWidget* owner) : ModalDialog(owner) {
    setWindowTitle("New File");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    modes_ = new QComboBox(this);
    for (const NewFileItem& i : kNewFileItems)
        modes_->addItem(i.text, QVariant::fromValue(i.modeId));
    modes_->setCurrentIndex(0);
    sizeBox_ = new HexEditBox(this);
    sizeBox_->setLimit(8);
    create_ = new QPushButton("&Create", this);
    create_->setAutoDefault(false);
    connect(create_, &QPushButton::clicked, this, &NewFileDialog::createPressed);

    auto* grid = new QGridLayout;
    auto row = [&](int r, const char* text, QWidget* w) {
        auto* label = new QLabel(text, this);
        label->setBuddy(w);
        grid->addWidget(label, r, 0);
        grid->addWidget(w, r, 1);
    };
    row(0, "&Mode", modes_);
    row(1, "&Size (hex):", sizeBox_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(CentredRow(create_));
    layout->setSizeConstraint(QLayout::SetFixedSize); // not resizable
}

void NewFileDialog::createPressed() {
    MessageSink message = [this](const std::string& t, const std::string& c) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(c), QString::fromStdString(t),
                        QMessageBox::Ok, this);
        box.exec();
    };
    uint32_t size = 0;
    int cmd = CreateNewFile(modes_->currentIndex(), sizeBox_->text().toStdString(), size, message);
    if (cmd == 0) return;
    size_ = size;
    done(cmd);
}
