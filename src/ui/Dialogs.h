// Entry points of the windows the main window opens from its menu.
#pragma once
#include <cstdint>
#include <functional>

class QWidget;

struct ImageState;

int HeaderDlg(QWidget* owner, const ImageState& img); // modal; 0 when closed
// Modal; edits Settings.CurrentMode, its caption naming the custom `slot` (-1 for none); non-zero
// after "Set".
int UserModeDlg(QWidget* owner, int slot = -1);
// Modal; 0 when closed, else the chosen mode's command id with the chosen size in `size`.
int NewFileDlg(QWidget* owner, uint32_t& size);
int AboutDlg(QWidget* owner); // modal
