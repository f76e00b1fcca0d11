// Names From Another Build: the other build's image, the mode to read it in and its symbol files, or
// a signature file; or Keep for the names found before.
#include "ui/DialogParts.h"
#include "ui/QtHost.h"

#include "app/Commands.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const struct {
    const char* text;
    uint32_t cmd;
} kModes[] = {
    {"The mode of this image", 0},
    {"PS2 ELF", MNU_PS2_ELF},
    {"PS2 RAM", MNU_PS2_RAM},
    {"PS2 PCSX2 State", MNU_P2S},
    {"PS1 RAM", MNU_PS1_RAM},
    {"PS1 DuckStation State", MNU_DUCKSTATION},
    {"N64 ROM", MNU_N64_ROM},
    {"N64 RAM - Little Endian", MNU_N64_RAM_LE},
    {"N64 RAM - Big Endian", MNU_N64_RAM_BE},
    {"N64 PJ64 Save", MNU_N64_PJ64},
    {"N64 Project64 State", MNU_PJ64},
    {"N64 Mupen64Plus State", MNU_M64P},
};

QString PickFile(QWidget* owner, const QString& title) {
    return QFileDialog::getOpenFileName(owner, title, QString(), "All Files (*.*)", nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

// A line edit with a Browse button that fills it; `label` and `browse` carry their keys.
QLineEdit* FileRow(QDialog& dlg, QFormLayout* form, const char* label, const char* browseText, const char* name,
                   const std::string& text) {
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(QString::fromStdString(text), &dlg);
    edit->setObjectName(name);
    auto* browse = new QPushButton(browseText, &dlg);
    browse->setAutoDefault(false);
    row->addWidget(edit);
    row->addWidget(browse);
    form->addRow(BuddyLabel(label, edit, &dlg), row);
    QObject::connect(browse, &QPushButton::clicked, &dlg, [&dlg, edit, label] {
        const QString f = PickFile(&dlg, QString(label).remove(':').remove('&'));
        if (!f.isEmpty()) edit->setText(f);
    });
    return edit;
}

} // namespace

bool QtHost::PromptNamesFromBuild(NamesFromBuildRequest& request) {
    QDialog dlg(owner_);
    dlg.setObjectName("NamesFromBuildDialog");
    dlg.setWindowTitle("Names From Another Build");
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel("Functions whose code matches the other build's named functions take their "
                                 "names; the data names they use ride along.",
                                 &dlg));
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QLineEdit* image = FileRow(dlg, form, "Other &build:", "Bro&wse...", "otherImage", request.otherImage);
    auto* mode = new QComboBox(&dlg);
    mode->setObjectName("otherMode");
    for (const auto& m : kModes) {
        mode->addItem(m.text, QVariant(uint32_t(m.cmd)));
        if (m.cmd == request.otherMode) mode->setCurrentIndex(mode->count() - 1);
    }
    form->addRow(BuddyLabel("&Read in:", mode, &dlg), mode);
    auto* names = new QPlainTextEdit(&dlg);
    names->setObjectName("otherNames");
    names->setPlaceholderText("One symbol file a line (an ELF's own names are read with it)");
    for (const std::string& f : request.otherNames)
        names->appendPlainText(QString::fromStdString(f));
    names->setFixedHeight(names->fontMetrics().lineSpacing() * 4 + 12);
    auto* addNames = new QPushButton("&Add...", &dlg);
    addNames->setAutoDefault(false);
    auto* namesRow = new QHBoxLayout;
    namesRow->addWidget(names);
    namesRow->addWidget(addNames, 0, Qt::AlignTop);
    form->addRow(BuddyLabel("Its &names:", names, &dlg), namesRow);
    QObject::connect(addNames, &QPushButton::clicked, &dlg, [&dlg, names] {
        const QString f = PickFile(&dlg, "Its names");
        if (!f.isEmpty()) names->appendPlainText(f);
    });
    QLineEdit* sigs = FileRow(dlg, form, "Or a &signature file:", "Br&owse...", "signatures", request.signatures);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setText("&Carry Names");
    buttons->button(QDialogButtonBox::Cancel)->setText("Cance&l");
    QPushButton* keep = buttons->addButton(
        QString("&Keep %1 Found")
            .arg(request.carried == 1 ? QString("1 Name") : QString("%1 Names").arg(request.carried)),
        QDialogButtonBox::ActionRole);
    keep->setObjectName("keep");
    keep->setEnabled(request.carried > 0);
    layout->addWidget(buttons);
    bool keeping = false;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(keep, &QPushButton::clicked, &dlg, [&] {
        keeping = true;
        dlg.accept();
    });
    auto carryEnabled = [&] {
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(!image->text().trimmed().isEmpty() || !sigs->text().trimmed().isEmpty());
    };
    QObject::connect(image, &QLineEdit::textChanged, &dlg, carryEnabled);
    QObject::connect(sigs, &QLineEdit::textChanged, &dlg, carryEnabled);
    carryEnabled();
    dlg.resize(560, 0);
    if (dlg.exec() != QDialog::Accepted) return false;
    request.keep = keeping;
    request.otherImage = image->text().trimmed().toStdString();
    request.otherMode = mode->currentData().toUInt();
    request.otherNames.clear();
    for (const QString& line : names->toPlainText().split('\n'))
        if (!line.trimmed().isEmpty()) request.otherNames.push_back(line.trimmed().toStdString());
    request.signatures = sigs->text().trimmed().toStdString();
    return true;
}
