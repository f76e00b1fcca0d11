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

extern EditedItem lvEditedItem;
extern std::string EditBoxText; // what the edit box holds; the window keeps it in step
extern int EditBoxLimit;        // 8 in the hex cells, 255 in the instruction cell

// The in-place edit box.
enum class EditKey { Enter, Escape, F3 };
void EditBoxKey(EditKey key);
char EditBoxChar(char c); // the character to insert for a typed one, 0 to drop it
std::string EditBoxPaste(const std::string& before, const std::string& after);
void EditBoxFocusLost();
