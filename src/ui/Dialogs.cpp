// Placeholders until the dialogs land: each opens nothing.
#include "ui/Dialogs.h"

int HeaderDlg(QWidget*) { return 0; }
int UserModeDlg(QWidget*) { return 0; }
int NewFileDlg(QWidget*, uint32_t&) { return 0; }
int AboutDlg(QWidget*) { return 0; }
void SearchDlg(std::function<void(uint32_t)>) {}
bool SearchWindowOpen() { return false; }
void CloseSearchWindow() {}
