// The windows the main window opens from its menu.
#include "app/Process.h"
#include "ui/Dialogs.h"

#include "core/image/Settings.h"
#include "ui/AboutDialog.h"
#include "ui/HeaderDialog.h"
#include "ui/NewFileDialog.h"
#include "ui/UserModeDialog.h"

int HeaderDlg(QWidget* owner, const ImageState& img) {
    HeaderDialog d(img, owner);
    d.exec();
    return 0;
}

int UserModeDlg(QWidget* owner, int slot) {
    UserModeDialog d(owner, slot);
    return d.exec() == 1 ? 1 : 0;
}

int NewFileDlg(QWidget* owner, uint32_t& size) {
    NewFileDialog d(owner);
    int cmd = d.exec();
    if (cmd == 0) return 0;
    size = d.size();
    return cmd;
}

int AboutDlg(QWidget* owner) {
    AboutDialog d(owner);
    d.exec();
    return 0;
}
