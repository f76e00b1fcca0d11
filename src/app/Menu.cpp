// The main menu and its keys as data, and the states of its items.
#include "app/Menu.h"

#include "app/CommandTable.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "core/image/Prefs.h"

const std::vector<MenuItemDef> MainMenu = {
    {"File", nullptr, "&New\tCTRL+N", MNU_NEW},
    {"File", nullptr, "&Open\tCTRL+O", MNU_OPEN},
    {"File", nullptr, "&Save\tCTRL+S", MNU_SAVE},
    {"File", nullptr, "&Save As\tCTRL+SHIFT+S", MNU_SAVEAS},
    {"File", nullptr, "&Save As Text", MNU_SAVETEXT},
    {"File", nullptr, "&Save Changes As Text", MNU_SAVECHANGES},
    {"File", "Save Changes As Codes", "PS2", MNU_CODES_PS2},
    {"File", "Save Changes As Codes", "PS1", MNU_CODES_PS1},
    {"File", "Save Changes As Codes", "N64", MNU_CODES_N64},
    {"File", nullptr, "&Save Page As Text", MNU_SAVEPAGE},
    // Beyond the described items, after them in each menu.
    {"File", nullptr, "Open In New Window\tCTRL+SHIFT+O", MNU_OPENWINDOW},
    {"File", "Save Changes As Codes", "PCSX2 pnach", MNU_CODES_PNACH},
    {"File", nullptr, "Save As Text With Labels", MNU_SAVETEXT_LABELS},
    {"File", nullptr, "Apply Codes...\tCTRL+SHIFT+A", MNU_APPLYCODES},
    {"File", nullptr, "Compare With File...\tCTRL+SHIFT+D", MNU_COMPARE},
    {"File", nullptr, "Load Symbols...\tCTRL+SHIFT+L", MNU_LOADSYMBOLS},
    {"File", nullptr, "Export Symbols As...", MNU_EXPORTSYMBOLS},
    {"File", nullptr, "Attach To Running Game...", MNU_ATTACH},
    {"File", nullptr, "Detach", MNU_DETACH},
    {"File", nullptr, "Take Snapshot...", MNU_SNAPSHOT},
    // The recent files' names are set when they are read.
    {"File", "Recent", "", MNU_RECENT1},
    {"File", "Recent", "", MNU_RECENT1 + 1},
    {"File", "Recent", "", MNU_RECENT1 + 2},
    {"File", "Recent", "", MNU_RECENT1 + 3},
    {"File", "Recent", "", MNU_RECENT1 + 4},
    {"File", "Recent", "", MNU_RECENT1 + 5},
    {"File", "Recent", "", MNU_RECENT1 + 6},
    {"File", "Recent", "", MNU_RECENT1 + 7},
    {"File", nullptr, "E&xit\tCTRL+Q", MNU_EXIT},
    {"Edit", nullptr, "&Go To\tF5,CTRL+G", MNU_GOTO},
    {"Edit", nullptr, "&Find/Search\tCTRL+F", MNU_SEARCH},
    {"Edit", nullptr, "Undo\tCTRL+Z", MNU_UNDO},
    {"Edit", nullptr, "Redo\tCTRL+Y", MNU_REDO},
    {"Edit", nullptr, "Copy\tCTRL+C", MNU_COPY},
    {"Edit", nullptr, "Copy Words\tCTRL+SHIFT+C", MNU_COPYWORDS},
    {"Edit", "Copy As Codes", "PS2", MNU_COPY_PS2},
    {"Edit", "Copy As Codes", "PS1", MNU_COPY_PS1},
    {"Edit", "Copy As Codes", "N64", MNU_COPY_N64},
    {"Edit", "Copy As Codes", "PCSX2 pnach", MNU_COPY_PNACH},
    {"Edit", nullptr, "Paste\tCTRL+V", MNU_PASTE},
    {"Edit", nullptr, "Restore Original", MNU_RESTORE}, // the described text; Ctrl+Shift+R works too
    {"Edit", nullptr, "Fill With NOP\tCTRL+DEL", MNU_FILLNOP},
    {"Edit", nullptr, "Follow\tRIGHT", MNU_FOLLOW},
    {"Edit", nullptr, "Back\tALT+LEFT", MNU_BACK},
    {"Edit", nullptr, "Forward\tALT+RIGHT", MNU_FORWARD},
    {"Edit", nullptr, "Find References\tCTRL+R", MNU_FINDREFS},
    {"Edit", nullptr, "Name Address...\tCTRL+L", MNU_NAMEADDRESS},
    {"Edit", nullptr, "Next Marked Word\tCTRL+DOWN", MNU_NEXTMARK},
    {"Edit", nullptr, "Previous Marked Word\tCTRL+UP", MNU_PREVMARK},
    {"Edit", nullptr, "Cheat Search...\tCTRL+SHIFT+F", MNU_CHEATSEARCH},
    {"Edit", nullptr, "Freeze", MNU_FREEZE},
    {"Edit", nullptr, "Unfreeze", MNU_UNFREEZE},
    {"Edit", nullptr, "Names From Another Build...", MNU_NAMESFROMBUILD},
    {"View", "Main Disassembly", "Change Font", MNU_FONT},
    {"View", "Main Disassembly", "Change BG Color", MNU_BGCOLOR},
    {"View", "Main Disassembly", "Default Font", MNU_DEFAULTFONT},
    {"View", "Edited Disassembly", "Change Text Color", MNU_EDITTEXTCOLOR},
    {"View", "Edited Disassembly", "Change BG Color", MNU_EDITBGCOLOR},
    {"View", "Reg Names", "$a0, $a1", MNU_REGS_DOLLAR_LOWER},
    {"View", "Reg Names", "$A0, $A1", MNU_REGS_DOLLAR_UPPER},
    {"View", "Reg Names", "A0, A1", MNU_REGS_UPPER},
    {"View", "Reg Names", "R0, R1", MNU_REGS_NUMBERED},
    {"View", nullptr, "Align Ops/Regs", MNU_ALIGN},
    {"View", nullptr, "Headers\tCTRL+H", MNU_HEADERS},
    {"View", nullptr, "Names In Operands", MNU_NAMESINOPS},
    {"View", nullptr, "Find Functions", MNU_FINDFUNCTIONS},
    {"View", nullptr, "Full Coprocessor 2", MNU_FULLCOP2},
    {"View", nullptr, "Cheats...\tCTRL+SHIFT+H", MNU_CHEATS},
    {"Mode", "PS1", "ELF", MNU_PS1_ELF},
    {"Mode", "PS1", "RAM", MNU_PS1_RAM},
    {"Mode", "PS2", "ELF", MNU_PS2_ELF},
    {"Mode", "PS2", "RAM", MNU_PS2_RAM},
    {"Mode", "N64", "ROM", MNU_N64_ROM},
    {"Mode", "N64", "RAM - Little Endian", MNU_N64_RAM_LE},
    {"Mode", "N64", "RAM - Big Endian", MNU_N64_RAM_BE},
    {"Mode", "N64", "PJ64 Save", MNU_N64_PJ64},
    {"Mode", nullptr, "Custom 1", MNU_CUSTOM1},
    {"Mode", nullptr, "Custom 2", MNU_CUSTOM2},
    {"Mode", "PS1", "DuckStation State", MNU_DUCKSTATION},
    {"Mode", "PS2", "PCSX2 State", MNU_P2S},
    {"Mode", "N64", "Project64 State", MNU_PJ64},
    {"Mode", "N64", "Mupen64Plus State", MNU_M64P},
    {"Help", nullptr, "About", MNU_ABOUT},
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
    {"Ctrl+L", MNU_NAMEADDRESS},
    {"Ctrl+Shift+A", MNU_APPLYCODES},
    {"Ctrl+Shift+D", MNU_COMPARE},
    {"Ctrl+Shift+L", MNU_LOADSYMBOLS},
    {"Ctrl+Shift+R", MNU_RESTORE},
    {"Ctrl+Q", MNU_EXIT},
    {"Ctrl+Down", MNU_NEXTMARK},
    {"Ctrl+Up", MNU_PREVMARK},
    {"Ctrl+Shift+O", MNU_OPENWINDOW},
    {"Ctrl+Shift+F", MNU_CHEATSEARCH},
    {"Ctrl+Shift+H", MNU_CHEATS},
};

uint32_t GetMenuState(const Editor& ed, uint32_t id) {
    const CommandRow* row = FindCommand(id);
    if (!row || !CommandEnabled(ed, *row)) return MS_GREYED;
    return row->checked && row->checked(ed) ? MS_CHECKED : MS_ENABLED;
}

std::vector<uint8_t> MenuSnapshot(const Editor& ed) {
    std::vector<uint8_t> states;
    states.reserve(MainMenu.size());
    for (const MenuItemDef& d : MainMenu)
        states.push_back(uint8_t(GetMenuState(ed, d.id)));
    return states;
}

std::string MenuItemText(uint32_t id) {
    if (id >= MNU_RECENT1 && id < MNU_RECENT1 + RecentFiles::kMax) return RecentItemText(id - MNU_RECENT1);
    for (const MenuItemDef& d : MainMenu)
        if (d.id == id) return d.text;
    return {};
}

bool MenuCheckable(uint32_t id) {
    const CommandRow* row = FindCommand(id);
    return row && row->checked;
}
