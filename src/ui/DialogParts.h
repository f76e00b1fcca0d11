// Pieces the dialogs and the search windows are built from.
#pragma once
#include <functional>
#include <QAbstractItemView>

#include <cstdint>
#include <string>
#include <vector>

class QDialog;
class QDialogButtonBox;
class QFont;
class QHBoxLayout;
class QLabel;
class QTableView;
class QWidget;

// The dialog base units of `f`: the average width of its letters and its height, as the form
// sizes in dialog units (4 to a base width, 8 to a base height) are reckoned.
struct BaseUnits {
    int x = 1, y = 1;
};
BaseUnits DialogBaseUnits(const QFont& f);

// A read-only list of whole rows in the list font, each one line as tall as that font needs; with
// `exact`, that height even where it is less than the header's font would ask for.
void SetUpRowList(QTableView* list, QAbstractItemView::SelectionMode mode, bool exact);

// A row holding `w` alone, centred: a dialog's one button under its form.
QHBoxLayout* CentredRow(QWidget* w);

// Return and Enter anywhere in `w` (its children included) call `f`.
void OnEnterKeys(QWidget* w, const std::function<void()>& f);
// Escape in the tool window `w`: `cancel` while `running` says a job runs, else the window closes.
void OnEscapeKey(QWidget* w, const std::function<bool()>& running, const std::function<void()>& cancel);

// A label in `parent` naming `buddy`, which takes the focus on the label's key.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent);

// The selected rows of `list`, in order; the current row when none is selected.
std::vector<uint64_t> SelectedRows(const QTableView* list);

// OK and Cancel for `d`, accepting and rejecting it, each with its mnemonic.
QDialogButtonBox* OkCancelButtons(QDialog* d);

// One line of text under `label` (which names its mnemonic); false on cancel.
bool PromptTextDialog(QWidget* owner, const std::string& title, const std::string& label, std::string& text);
// One of `items` picked from a list under `label`, starting at `index` (Enter or a double-click
// takes it); false on cancel.
bool ChooseItemDialog(QWidget* owner, const std::string& title, const std::string& label,
                      const std::vector<std::string>& items, size_t& index);
