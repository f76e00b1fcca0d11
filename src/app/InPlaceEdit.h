// The in-place edit over a row's value or instruction cell.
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

void BeginEdit(Editor& ed, uint32_t param); // LSV_BEGINEDIT
void EndEdit(Editor& ed, uint32_t param);   // LSV_ENDEDIT

// The in-place edit box.
// Tab and BackTab store what was typed (when changed) and open the row's other cell, value or
// instruction; a refused instruction keeps the box where it is.
enum class EditKey { Enter, Escape, F3, Tab, BackTab };
void EditBoxKey(Editor& ed, EditKey key);
char EditBoxChar(Editor& ed, char c); // the character to insert for a typed one, 0 to drop it
std::string EditBoxPaste(Editor& ed, const std::string& before, const std::string& after);
void EditBoxFocusLost(Editor& ed);
