// The main menu and its keys as data, and the states of its items.
#include "app/Menu.h"

#include "app/Commands.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "core/Settings.h"

#include <map>

const std::vector<MenuItemDef> MainMenu = {
    {"File", nullptr, "&New\tCTRL+N", MNU_NEW, MS_ENABLED},
    {"File", nullptr, "&Open\tCTRL+O", MNU_OPEN, MS_ENABLED},
    {"File", nullptr, "&Save\tCTRL+S", MNU_SAVE, MS_GREYED},
    {"File", nullptr, "&Save As\tCTRL+SHIFT+S", MNU_SAVEAS, MS_GREYED},
    {"File", nullptr, "&Save As Text", MNU_SAVETEXT, MS_GREYED},
    {"File", nullptr, "&Save Changes As Text", MNU_SAVECHANGES, MS_GREYED},
    {"File", "Save Changes As Codes", "PS2", MNU_CODES_PS2, MS_GREYED},
    {"File", "Save Changes As Codes", "PS1", MNU_CODES_PS1, MS_GREYED},
    {"File", "Save Changes As Codes", "N64", MNU_CODES_N64, MS_GREYED},
    {"File", nullptr, "&Save Page As Text", MNU_SAVEPAGE, MS_GREYED},
    // Beyond the described items, after them in each menu.
    {"File", "Save Changes As Codes", "PCSX2 pnach", MNU_CODES_PNACH, MS_GREYED},
    {"File", nullptr, "Save As Text With Labels", MNU_SAVETEXT_LABELS, MS_GREYED},
    {"File", nullptr, "Apply Codes...", MNU_APPLYCODES, MS_GREYED},
    {"File", nullptr, "Compare With File...", MNU_COMPARE, MS_GREYED},
    {"File", nullptr, "Load Symbols...", MNU_LOADSYMBOLS, MS_GREYED},
    // The recent files' names are set when they are read.
    {"File", "Recent", "", MNU_RECENT1, MS_GREYED},
    {"File", "Recent", "", MNU_RECENT1 + 1, MS_GREYED},
    {"File", "Recent", "", MNU_RECENT1 + 2, MS_GREYED},
    {"File", "Recent", "", MNU_RECENT1 + 3, MS_GREYED},
    {"File", "Recent", "", MNU_RECENT1 + 4, MS_GREYED},
    {"File", "Recent", "", MNU_RECENT1 + 5, MS_GREYED},
    {"File", "Recent", "", MNU_RECENT1 + 6, MS_GREYED},
    {"File", "Recent", "", MNU_RECENT1 + 7, MS_GREYED},
    {"Edit", nullptr, "&Go To\tF5,CTRL+G", MNU_GOTO, MS_GREYED},
    {"Edit", nullptr, "&Find/Search\tCTRL+F", MNU_SEARCH, MS_GREYED},
    {"Edit", nullptr, "Undo\tCTRL+Z", MNU_UNDO, MS_GREYED},
    {"Edit", nullptr, "Redo\tCTRL+Y", MNU_REDO, MS_GREYED},
    {"Edit", nullptr, "Copy\tCTRL+C", MNU_COPY, MS_GREYED},
    {"Edit", nullptr, "Copy Words\tCTRL+SHIFT+C", MNU_COPYWORDS, MS_GREYED},
    {"Edit", "Copy As Codes", "PS2", MNU_COPY_PS2, MS_GREYED},
    {"Edit", "Copy As Codes", "PS1", MNU_COPY_PS1, MS_GREYED},
    {"Edit", "Copy As Codes", "N64", MNU_COPY_N64, MS_GREYED},
    {"Edit", "Copy As Codes", "PCSX2 pnach", MNU_COPY_PNACH, MS_GREYED},
    {"Edit", nullptr, "Paste\tCTRL+V", MNU_PASTE, MS_GREYED},
    {"Edit", nullptr, "Restore Original", MNU_RESTORE, MS_GREYED},
    {"Edit", nullptr, "Fill With NOP\tCTRL+DEL", MNU_FILLNOP, MS_GREYED},
    {"Edit", nullptr, "Follow\tRIGHT", MNU_FOLLOW, MS_GREYED},
    {"Edit", nullptr, "Back\tALT+LEFT", MNU_BACK, MS_GREYED},
    {"Edit", nullptr, "Forward\tALT+RIGHT", MNU_FORWARD, MS_GREYED},
    {"Edit", nullptr, "Find References\tCTRL+R", MNU_FINDREFS, MS_GREYED},
    {"View", "Main Disassembly", "Change Font", MNU_FONT, MS_ENABLED},
    {"View", "Main Disassembly", "Change BG Color", MNU_BGCOLOR, MS_ENABLED},
    {"View", "Main Disassembly", "Default Font", MNU_DEFAULTFONT, MS_ENABLED},
    {"View", "Edited Disassembly", "Change Text Color", MNU_EDITTEXTCOLOR, MS_ENABLED},
    {"View", "Edited Disassembly", "Change BG Color", MNU_EDITBGCOLOR, MS_ENABLED},
    {"View", "Reg Names", "$a0, $a1", MNU_REGS_DOLLAR_LOWER, MS_ENABLED},
    {"View", "Reg Names", "$A0, $A1", MNU_REGS_DOLLAR_UPPER, MS_ENABLED},
    {"View", "Reg Names", "A0, A1", MNU_REGS_UPPER, MS_ENABLED},
    {"View", "Reg Names", "R0, R1", MNU_REGS_NUMBERED, MS_ENABLED},
    {"View", nullptr, "Align Ops/Regs", MNU_ALIGN, MS_ENABLED},
    {"View", nullptr, "Headers\tCTRL+H", MNU_HEADERS, MS_GREYED},
    {"View", nullptr, "Names In Operands", MNU_NAMESINOPS, MS_CHECKED},
    {"Mode", "PS1", "ELF", MNU_PS1_ELF, MS_GREYED},
    {"Mode", "PS1", "RAM", MNU_PS1_RAM, MS_ENABLED},
    {"Mode", "PS2", "ELF", MNU_PS2_ELF, MS_ENABLED},
    {"Mode", "PS2", "RAM", MNU_PS2_RAM, MS_ENABLED},
    {"Mode", "N64", "ROM", MNU_N64_ROM, MS_ENABLED},
    {"Mode", "N64", "RAM - Little Endian", MNU_N64_RAM_LE, MS_ENABLED},
    {"Mode", "N64", "RAM - Big Endian", MNU_N64_RAM_BE, MS_ENABLED},
    {"Mode", "N64", "PJ64 Save", MNU_N64_PJ64, MS_ENABLED},
    {"Mode", nullptr, "Custom 1", MNU_CUSTOM1, MS_ENABLED},
    {"Mode", nullptr, "Custom 2", MNU_CUSTOM2, MS_ENABLED},
    {"Help", nullptr, "About", MNU_ABOUT, MS_ENABLED},
};

const std::vector<AccelDef> MainAccel = {
    {"Ctrl+O", MNU_OPEN},
    {"Ctrl+S", MNU_SAVE},
    {"Ctrl+Shift+S", MNU_SAVEAS},
    {"F5", MNU_GOTO},
    {"Ctrl+G", MNU_GOTO},
    {"Ctrl+F", MNU_SEARCH},
    {"Ctrl+H", MNU_HEADERS},
    {"Ctrl+N", MNU_NEW},
    // Beyond the described keys.
    {"Ctrl+Z", MNU_UNDO},
    {"Ctrl+Y", MNU_REDO},
    {"Ctrl+Shift+Z", MNU_REDO},
    {"Ctrl+C", MNU_COPY},
    {"Ctrl+Shift+C", MNU_COPYWORDS},
    {"Ctrl+V", MNU_PASTE},
    {"Ctrl+Del", MNU_FILLNOP},
    {"Alt+Left", MNU_BACK},
    {"Alt+Right", MNU_FORWARD},
    {"Ctrl+R", MNU_FINDREFS},
};

MenuStates::MenuStates(const std::vector<MenuItemDef>& items) : items_(items) {
    Reset();
}

bool MenuStates::Set(uint32_t id, uint32_t state) {
    auto it = states_.find(id);
    if (it == states_.end() || it->second == state) return false;
    it->second = state;
    return true;
}

uint32_t MenuStates::Get(uint32_t id) const {
    auto it = states_.find(id);
    return it == states_.end() ? MS_GREYED : it->second;
}

void MenuStates::Reset() {
    for (const MenuItemDef& d : items_)
        states_[d.id] = d.initial;
}

void SetMenuState(Editor& ed, uint32_t id, uint32_t state) {
    if (ed.Menus.Set(id, state)) NotifyView(ed, VIEW_MENUS);
}

uint32_t GetMenuState(Editor& ed, uint32_t id) {
    // The emulator runs PS2 code only: the pnach item follows the other code items in an R5900 mode.
    if (id == MNU_CODES_PNACH)
        return ProcessorOf(ed.Image.mode().Language) == CPU_R5900 ? GetMenuState(ed, MNU_CODES_PS2)
                                                                  : MS_GREYED;
    return ed.Menus.Get(id);
}

void SetMenuText(Editor& ed, uint32_t id, const std::string& text) {
    std::string& t = ed.MenuTexts[id];
    if (t == text) return;
    t = text;
    NotifyView(ed, VIEW_MENUS);
}

std::string MenuItemText(Editor& ed, uint32_t id) {
    if (auto it = ed.MenuTexts.find(id); it != ed.MenuTexts.end()) return it->second;
    for (const MenuItemDef& d : MainMenu)
        if (d.id == id) return d.text;
    return {};
}

bool MenuCheckable(uint32_t id) {
    return (id >= MNU_PS2_ELF && id <= MNU_PS1_RAM) || id == MNU_CUSTOM1 || id == MNU_CUSTOM2 ||
           (id >= MNU_REGS_DOLLAR_LOWER && id <= MNU_ALIGN) || id == MNU_NAMESINOPS;
}

void ResetMenuStates(Editor& ed) {
    ed.Menus.Reset();
    NotifyView(ed, VIEW_MENUS);
}
