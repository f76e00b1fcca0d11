// The ELF Headers window.
#include "ui/HeaderDialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/DialogParts.h"
#include "ui/RowsModel.h"

HeaderDialog::HeaderDialog(const ImageState& img, QWidget* owner) : ModalDialog(owner), image_(img) {
    setWindowTitle("ELF Headers");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);

    auto* bar = new QMenuBar(this);
    bar->addAction("&File"); // a bare item with no effect

    choices_ = new QComboBox(this);
    list_ = new QTableView(this);
    model_ = new RowsModel(
        {"Name", "Value"}, [this] { return int(view_.rows.size()); },
        [this](int row, int column) {
            const HeaderRow& r = view_.rows[size_t(row)];
            const std::string& t = column == 0 ? r.name : r.value;
            return QString::fromLatin1(t.data(), qsizetype(t.size())); // ROM names are not always UTF-8
        },
        this);
    list_->setModel(model_);
    SetUpRowList(list_, QAbstractItemView::SingleSelection, true);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->setColumnWidth(0, 256);
    list_->setColumnWidth(1, 256);

    const auto [baseX, baseY] = DialogBaseUnits(font());
    choices_->setFixedWidth(110 * baseX / 4);

    // Labels only so that each control has its key.
    auto* choose = new QLabel("&Header:", this);
    choose->setBuddy(choices_);
    auto* fields = new QLabel("Fiel&ds:", this);
    fields->setBuddy(list_);
    auto* top = new QHBoxLayout;
    top->addWidget(choose);
    top->addWidget(choices_);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(top);
    layout->addWidget(fields);
    layout->addWidget(list_, 1);
    resize(388 * baseX / 4, 294 * baseY / 8);

    OpenHeaderView(image_, view_);
    for (const std::string& c : view_.choices)
        choices_->addItem(QString::fromStdString(c));
    choices_->setCurrentIndex(view_.choice);
    model_->reload();
    connect(choices_, &QComboBox::currentIndexChanged, this, [this](int i) {
        ChooseHeader(image_, view_, i);
        model_->reload();
    });
}
