// The main menu and its accelerators as data, and the item states the window draws.
#pragma once
#include <cstdint>

#include "app/Commands.h"
#include <string>
#include <vector>

struct MenuItemDef {
    const char* menu;    // top-level menu
    const char* submenu; // nullptr for an item directly in `menu`
    const char* text;    // item text; "\t" separates the shortcut text
    uint32_t id;         // command id
};

// In menu order: File, Edit, View, Mode, Help, each with its items and sub-menus in order.
extern const std::vector<MenuItemDef> MainMenu;

struct AccelDef {
    const char* keys; // "Ctrl+Shift+S", "F5"
    uint32_t id;
};
extern const std::vector<AccelDef> MainAccel;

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
// Every item's state in menu order, to tell whether a command changed any.
std::vector<uint8_t> MenuSnapshot(const Editor& ed);
// The text an item shows: the recent files' names, else its own. An empty text hides the item.
std::string MenuItemText(uint32_t id);
// Items that can carry a check mark (modes, register styles, alignment, names in operands).
bool MenuCheckable(uint32_t id);
