// Attach To Running Game: the emulators found, and a field for a GDB target's HOST:PORT.
#include "ui/DialogParts.h"
#include "ui/QtHost.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

static std::string TargetText(const LiveTarget& s) {
    if (s.kind == LiveTarget::Pine) return "pine:" + std::to_string(s.slot);
    if (s.kind == LiveTarget::DuckStation) return "duckstation:" + s.pid;
    return "gdb:" + s.host + ":" + s.port;
}

bool QtHost::ChooseLiveTarget(const std::vector<LiveCandidate>& found, std::string& target) {
    QDialog dlg(main_);
    dlg.setObjectName("AttachDialog");
    dlg.setWindowTitle("Attach To Running Game");
    auto* layout = new QVBoxLayout(&dlg);
    auto* listLabel = new QLabel(found.empty() ? "No running &emulator found. PCSX2 needs its PINE setting on, "
                                                 "DuckStation its shared-memory export."
                                               : "Running &emulators:",
                                 &dlg);
    layout->addWidget(listLabel);
    auto* list = new QListWidget(&dlg);
    listLabel->setBuddy(list);
    list->setObjectName("targets");
    for (const LiveCandidate& c : found)
        list->addItem(QString::fromStdString(c.label));
    if (!found.empty()) list->setCurrentRow(0);
    layout->addWidget(list);
    auto* gdbLabel = new QLabel("&GDB target (HOST:PORT), shown in the mode in force:", &dlg);
    layout->addWidget(gdbLabel);
    auto* gdb = new QLineEdit(&dlg);
    gdbLabel->setBuddy(gdb);
    gdb->setObjectName("gdb");
    gdb->setPlaceholderText("localhost:2345");
    layout->addWidget(gdb);
    QDialogButtonBox* buttons = OkCancelButtons(&dlg);
    buttons->button(QDialogButtonBox::Ok)->setText("&Attach");
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    auto okEnabled = [&] {
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(!gdb->text().trimmed().isEmpty() || list->currentRow() >= 0);
    };
    QObject::connect(gdb, &QLineEdit::textChanged, &dlg, okEnabled);
    okEnabled();
    dlg.resize(480, 300);
    if (dlg.exec() != QDialog::Accepted) return false;
    const QString typed = gdb->text().trimmed();
    if (!typed.isEmpty())
        target = "gdb:" + typed.toStdString();
    else if (list->currentRow() >= 0 && size_t(list->currentRow()) < found.size())
        target = TargetText(found[size_t(list->currentRow())].target);
    else
        return false;
    return true;
}
