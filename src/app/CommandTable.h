// The editor's commands as data, as the command line's verbs are: one row per command holds what it
// does, when its item is enabled and checked, where the menu shows it, its text and its keys. The
// menus, their shortcut texts and the window's accelerators are all read from these rows, so an
// item's text and its keys cannot tell different stories. Menu states are computed, never stored.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct Editor;

// The main menu's top-level menus, in the bar's order.
enum class MenuId : uint8_t { None, File, Edit, View, Mode, Help };

// Where an item goes: its menu, its submenu (null: directly in the menu) and its order there. Items
// and submenus of one menu follow rising `order`; a submenu stands where its first item would.
struct MenuPlace {
    MenuId menu = MenuId::None;
    const char* submenu = nullptr;
    uint16_t order = 0;
};

struct CommandRow {
    uint32_t id;
    void (*run)(Editor& ed);
    bool (*enabled)(const Editor& ed) = nullptr; // null: always enabled
    bool (*checked)(const Editor& ed) = nullptr; // null: the item carries no check mark
    MenuPlace place = {};                        // MenuId::None: no item (keys or the window send it)
    const char* text = nullptr;                  // the item's text, '&' before its mnemonic
    // Shown after the text (upper-cased, after a tab) and the window's accelerators: "F5,Ctrl+G".
    const char* keys = nullptr;
    const char* moreKeys = nullptr; // accelerators the text does not show
    bool listKeys = false;          // `keys` are the list's own (Right): shown, not accelerators
};

// Each group of commands lists its rows in its own sources.
std::span<const CommandRow> MainCommandRows();     // MainCommands.cpp: files, view, modes
std::span<const CommandRow> EditLoopCommandRows(); // EditLoop.cpp: copy, paste, undo, follow, recent
std::span<const CommandRow> SymbolCommandRows();   // SymbolCommands.cpp: symbols and references
std::span<const CommandRow> CheatCommandRows();    // CheatCommands.cpp: the cheat search and list
std::span<const CommandRow> CodeCommandRows();     // CodeCommands.cpp: pnach, apply codes, compare
std::span<const CommandRow> DecodeCommandRows();   // DecodeCommands.cpp: the full coprocessor 2
std::span<const CommandRow> LiveCommandRows();     // Live.cpp: a running game

// The decoding choices of the second settings file into force, once it is read.
void LoadDecodePrefs();

// Every row of every group, group by group.
template <class F> void ForEachCommand(F&& f) {
    for (std::span<const CommandRow> (*group)() :
         {MainCommandRows, EditLoopCommandRows, SymbolCommandRows, CodeCommandRows, DecodeCommandRows,
          CheatCommandRows, LiveCommandRows})
        for (const CommandRow& r : group())
            f(r);
}

// The row of an id over every group; null for an id no group has.
const CommandRow* FindCommand(uint32_t id);
bool CommandEnabled(const Editor& ed, const CommandRow& row);

// The items of one menu in menu order, each submenu's items where the submenu stands.
std::vector<const CommandRow*> MenuRows(MenuId menu);
// "&File", "&Edit", ...
const char* MenuTitle(MenuId menu);
// The text an item shows: its text, a tab and its keys in capitals ("&New\tCTRL+N").
std::string ItemText(const CommandRow& row);
// A row's accelerators, `keys` (unless they are the list's) then `moreKeys`: "Ctrl+Y", "Ctrl+Shift+Z".
std::vector<std::string> RowAccelerators(const CommandRow& row);
