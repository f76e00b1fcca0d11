// The main menu and its accelerators as data, and the item states the window draws.
#pragma once
#include <cstdint>
#include <map>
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

// The state of every item of a menu (0 enabled, 3 greyed, 8 checked).
class MenuStates {
  public:
    explicit MenuStates(const std::vector<MenuItemDef>& items);
    // Replaces the whole state of the item; unknown ids are ignored, as a menu ignores a command id
    // it does not hold. true when the state changed.
    bool Set(uint32_t id, uint32_t state);
    uint32_t Get(uint32_t id) const; // 3 for an unknown id
    void Reset();                    // every item to its state at start

  private:
    const std::vector<MenuItemDef>& items_;
    std::map<uint32_t, uint32_t> states_;
};

struct Editor;

// The editor's item states, with its window told of each change.
void SetMenuState(Editor& ed, uint32_t id, uint32_t state);
uint32_t GetMenuState(Editor& ed, uint32_t id);
inline bool MenuEnabled(Editor& ed, uint32_t id) {
    return (GetMenuState(ed, id) & 3) == 0;
}
inline bool MenuChecked(Editor& ed, uint32_t id) {
    return (GetMenuState(ed, id) & 8) != 0;
}
// The text an item shows: one set at run time (the recent files' names), else its own. An empty
// text hides the item.
void SetMenuText(Editor& ed, uint32_t id, const std::string& text);
std::string MenuItemText(Editor& ed, uint32_t id);
// Items that can carry a check mark (modes, register styles, alignment).
bool MenuCheckable(uint32_t id);
void ResetMenuStates(Editor& ed); // every item to its state at start
