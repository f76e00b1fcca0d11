// The main menu and its accelerators as data, and the item states the window draws.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MenuItemDef {
    const char* menu;    // top-level menu
    const char* submenu; // nullptr for an item directly in `menu`
    const char* text;    // item text; "\t" separates the shortcut text
    uint32_t id;         // command id
    uint32_t initial;    // state at start before the check marks are set
};

// In menu order: File, Edit, View, Mode, Help, each with its items and sub-menus in order.
extern const std::vector<MenuItemDef> MainMenu;

struct AccelDef {
    const char* keys; // "Ctrl+Shift+S", "F5"
    uint32_t id;
};
extern const std::vector<AccelDef> MainAccel;

// Replaces the whole state of the item with `id` (0 enabled, 3 greyed, 8 checked). Unknown ids
// are ignored, as a menu ignores a command id it does not hold.
void SetMenuState(uint32_t id, uint32_t state);
uint32_t GetMenuState(uint32_t id); // 3 for an unknown id
inline bool MenuEnabled(uint32_t id) {
    return (GetMenuState(id) & 3) == 0;
}
inline bool MenuChecked(uint32_t id) {
    return (GetMenuState(id) & 8) != 0;
}
// The text an item shows: one set at run time (the recent files' names), else its own. An empty
// text hides the item.
void SetMenuText(uint32_t id, const std::string& text);
std::string MenuItemText(uint32_t id);
// Items that can carry a check mark (modes, register styles, alignment).
bool MenuCheckable(uint32_t id);
void ResetMenuStates(); // every item to its state at start
