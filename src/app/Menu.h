// The states of the main menu's items, computed from their commands' rows (app/CommandTable.h),
// and the texts they show.
#pragma once
#include <cstdint>

#include "app/Commands.h"
#include <string>
#include <vector>

struct Editor;

// An item's state from its command's row: MS_GREYED (also for an id no command has), MS_CHECKED or
// MS_ENABLED.
uint32_t GetMenuState(const Editor& ed, uint32_t id);
inline bool MenuEnabled(const Editor& ed, uint32_t id) {
    return GetMenuState(ed, id) != MS_GREYED;
}
inline bool MenuChecked(const Editor& ed, uint32_t id) {
    return GetMenuState(ed, id) == MS_CHECKED;
}
// Every item's state, to tell whether a command changed any.
std::vector<uint8_t> MenuSnapshot(const Editor& ed);
// The text an item shows: the recent files' names, else its row's text and keys. An empty text
// hides the item.
std::string MenuItemText(uint32_t id);
// Items that can carry a check mark (modes, register styles, alignment, names in operands).
bool MenuCheckable(uint32_t id);
