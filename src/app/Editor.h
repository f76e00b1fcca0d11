// The main window's behaviour without a toolkit: its state, the commands, the paged list and the
// in-place editor. The window draws this state and forwards its events here.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Host.h"

// What changed, for the window to redraw.
enum : unsigned {
    VIEW_TITLE = 1u << 0,
    VIEW_MENUS = 1u << 1,
    VIEW_STATUS = 1u << 2,
    VIEW_PAGE = 1u << 3,      // the rows were rebuilt
    VIEW_SELECTION = 1u << 4, // ListSelection changed
    VIEW_EDIT = 1u << 5,      // the edit box opened or closed (closing gives the list the focus)
    VIEW_FONT = 1u << 6,      // ListFont changed
    VIEW_COLORS = 1u << 7,    // colours or marks changed: repaint the rows
};

// The list's geometry in pixels, as the window measures it. rowHeight is that of a real row.
struct ListMetrics {
    bool valid = false;
    int listHeight = 0; // header included
    int headerHeight = 0;
    int rowHeight = 0;
};

class View {
  public:
    virtual ~View() = default;
    virtual void Changed(unsigned what) = 0;
    virtual ListMetrics Metrics() = 0;
};

struct ListRow {
    std::array<std::string, 3> text; // "Address", "Value", "Instruction"
    std::string label;               // the address's name, shown in "Label" while names are loaded
};

// The in-place edit: open over (row, column) of the page.
struct EditedItem {
    uint32_t active = 0;
    uint32_t row = 0;
    uint32_t column = 0;
};

extern const char* const kMainCaption; // "ELF Vorpane v1.01"

extern std::vector<ListRow> ListRows; // exactly the rows of the page
extern int ListSelection;             // selected row, -1 for none
extern EditedItem lvEditedItem;
extern std::string EditBoxText; // what the edit box holds; the window keeps it in step
extern int EditBoxLimit;        // 8 in the hex cells, 255 in the instruction cell
extern std::string MainTitle;
extern std::array<std::string, 2> StatusText;
// The image in memory came from (or was saved to) Image.eFileName; false after New.
extern bool ImageHasFile;

// Host and view of the editor; core messages go to the host's message box from now on.
void AttachEditor(Host* host, View* view);
void DetachEditor(View* view); // only when `view` is the one attached
void NotifyView(unsigned what);
void ResetEditor(); // state at start: empty page, closed edit, menus as at start

// Menu states and check marks from Settings, title and status bar at start.
void InitMainWindow();
// A command of the main window: menu item, accelerator, mode or LSV_BEGINEDIT / LSV_ENDEDIT.
// Unknown ids are ignored.
void MainCommand(uint32_t id, uint32_t param = 0);
// MNU_OPEN after its prompt (also the file named on the command line): true when loaded.
bool OpenPath(const std::string& path, uint32_t readOnly);
// Closing the main window: asks about unsaved changes, closes the search window, releases the
// image and writes the settings. false when the window stays open (a requested save did not happen).
bool MainClose();
// A position chosen in the search window: the page moves there.
void JumpTo(uint32_t position);
void SetStatus(int part, const std::string& text);

// The paged list.
int ShowPage();
int CalcPageSize();
enum class ListKey { Up, Down, PageUp, PageDown, Home, End };
// With shift the selected range grows or shrinks from its anchor instead of moving.
void ListKeyDown(ListKey key, bool ctrl, bool shift = false);
void ListDoubleClick(int column); // column under the pointer, -1 outside the columns
void SelectListRow(int row);      // -1, or a row outside the page, selects nothing
// One wheel message: `delta` signed (only its sign counts), `overList` when the pointer is over the
// list, `linesPerNotch` the system setting.
void MainWheel(int delta, bool ctrl, bool overList, int linesPerNotch);
// Fine wheel deltas (touchpads) gathered into notches of 120; returns the delta to hand to
// MainWheel, 0 while a notch is not complete.
int WheelNotch(int& accumulated, int delta);
// The colours (COLORREF) of a row: edited or not by its word's edit mark; text never in the
// colour of its background.
void RowColors(int row, uint32_t& text, uint32_t& back);

// The in-place edit box.
enum class EditKey { Enter, Escape, F3 };
void EditBoxKey(EditKey key);
char EditBoxChar(char c); // the character to insert for a typed one, 0 to drop it
std::string EditBoxPaste(const std::string& before, const std::string& after);
void EditBoxFocusLost();
