// The paged list: its rows, the selected row, keys, wheel and row colours.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ListRow {
    std::array<std::string, 3> text; // "Address", "Value", "Instruction"
    std::string label;               // the address's name, shown in "Label" while names are loaded
    bool labelFound = false;         // a name found or carried, not kept (drawn lighter)
    bool endsFunction = false;       // the last row of a sized function (a rule under it)
    // In an ELF mode, a row outside every code section: read-only, greyed, and showing the word a
    // loaded data section holds there (0 where none does).
    bool outside = false;
};

struct Editor;

struct ListMetrics;

// The paged list.
int ShowPage(Editor& ed);
// The rows that fit the list (Editor::PageRows).
int CalcPageSize(const Editor& ed);
// Builds row `row` of the page again from its word, as ShowPage would; the view redraws that row.
void RefreshRow(Editor& ed, int row);
// The list's keys, and the mouse's back and forward buttons anywhere over the window.
enum class ListKey { Up, Down, PageUp, PageDown, Home, End, Right, Left, Enter, Back, Forward };
struct KeyMods {
    bool ctrl = false, shift = false, alt = false;
};
// With shift the selected range grows or shrinks from its anchor instead of moving. Right and
// Left follow and go back (with Alt they are Forward's and Back's own keys, handled as shortcuts);
// Enter (and F2) edits the selected row's value or instruction, whichever cell was last clicked or
// edited.
void ListKeyDown(Editor& ed, ListKey key, KeyMods mods = {});
// The rows that fit a list of this geometry: 26 when it cannot tell.
int PageRowsFor(const ListMetrics& m);
// The list's geometry changed: the page holds what fits from now on (a font change, at the next
// rebuild; a resize at once).
void ListMeasured(Editor& ed, const ListMetrics& m);
void ListResized(Editor& ed, const ListMetrics& m);
void ListDoubleClick(Editor& ed, int column); // column under the pointer, -1 outside the columns
void ListClicked(Editor& ed, int column);     // a left click on a cell of the list, as above
void SelectListRow(Editor& ed, int row);      // -1, or a row outside the page, selects nothing
// One wheel message: `delta` signed (only its sign counts), `overList` when the pointer is over the
// list, `linesPerNotch` the system setting.
void MainWheel(Editor& ed, int delta, bool ctrl, bool overList, int linesPerNotch);
// Fine wheel deltas (touchpads) gathered into notches of 120; returns the delta to hand to
// MainWheel, 0 while a notch is not complete.
int WheelNotch(int& accumulated, int delta);
// The colours (COLORREF) of a row: edited or not by its word's edit mark; text never in the
// colour of its background.
void RowColors(Editor& ed, int row, uint32_t& text, uint32_t& back);
