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
    create_ = new QPushButton("Create", this);
    create_->setAutoDefault(false);
    connect(create_, &QPushButton::clicked, this, &NewFileDialog::createPressed);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Mode", this), 0, 0);
    grid->addWidget(modes_, 0, 1);
    grid->addWidget(new QLabel("Size (hex):", this), 1, 0);
    grid->addWidget(sizeBox_, 1, 1);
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
