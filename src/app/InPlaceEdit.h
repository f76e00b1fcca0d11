// The in-place edit over a row's address, value or instruction cell.
#pragma once
#include <cstdint>
#include <string>

// The in-place edit: open over (row, column) of the page.
struct EditedItem {
    uint32_t active = 0;
    uint32_t row = 0;
    uint32_t column = 0;
};

struct Editor;

// What the open box edits: hex digits (value, or address without names) or text (instruction,
// address with names).
enum class CellKind { Hex, Text };
CellKind EditCellKind(const Editor& ed);

// Opens the box over a cell of the page (column 0 "Address", 1 "Value", 2 "Instruction"); refused
// with a message while one is open.
void BeginEdit(Editor& ed, uint32_t row, uint32_t column);
// Closes the box. Commit stores what was typed and opens the same cell of the next row (a value or
// instruction); OtherCell stores it when changed and opens the row's other cell; Cancel stores
// nothing.
enum class EndHow { Cancel, Commit, OtherCell };
void EndEdit(Editor& ed, EndHow how);
// A dialog or a command on the image closes an open edit without storing it.
void CancelEdit(Editor& ed);

// The in-place edit box.
// Tab and BackTab store what was typed (when changed) and open the row's other cell, value or
// instruction; a refused instruction keeps the box where it is, its cursor on the piece refused.
enum class EditKey { Enter, Escape, F3, Tab, BackTab };
void EditBoxKey(Editor& ed, EditKey key);
char EditBoxChar(Editor& ed, char c); // the character to insert for a typed one, 0 to drop it
std::string EditBoxPaste(Editor& ed, const std::string& before, const std::string& after);
void EditBoxFocusLost(Editor& ed);
