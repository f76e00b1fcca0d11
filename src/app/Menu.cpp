#include "app/Menu.h"

#include "app/Commands.h"
#include "app/Editor.h"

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
    {"Edit", nullptr, "&Go To\tF5,CTRL+G", MNU_GOTO, MS_GREYED},
    {"Edit", nullptr, "&Find/Search\tCTRL+F", MNU_SEARCH, MS_GREYED},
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
    {"Ctrl+O", MNU_OPEN}, {"Ctrl+S", MNU_SAVE},   {"Ctrl+Shift+S", MNU_SAVEAS}, {"F5", MNU_GOTO},
    {"Ctrl+G", MNU_GOTO}, {"Ctrl+F", MNU_SEARCH}, {"Ctrl+H", MNU_HEADERS},      {"Ctrl+N", MNU_NEW},
};

static std::map<uint32_t, uint32_t>& States() {
    static std::map<uint32_t, uint32_t> states = [] {
        std::map<uint32_t, uint32_t> m;
        for (const MenuItemDef& d : MainMenu)
            m[d.id] = d.initial;
        return m;
    }();
    return states;
}

void SetMenuState(uint32_t id, uint32_t state) {
    auto it = States().find(id);
    if (it == States().end() || it->second == state) return;
    it->second = state;
    NotifyView(VIEW_MENUS);
}

uint32_t GetMenuState(uint32_t id) {
    auto it = States().find(id);
    return it == States().end() ? MS_GREYED : it->second;
}

bool MenuCheckable(uint32_t id) {
    return (id >= MNU_PS2_ELF && id <= MNU_PS1_RAM) || id == MNU_CUSTOM1 || id == MNU_CUSTOM2 ||
           (id >= MNU_REGS_DOLLAR_LOWER && id <= MNU_ALIGN);
}

void ResetMenuStates() {
    for (const MenuItemDef& d : MainMenu)
        States()[d.id] = d.initial;
    NotifyView(VIEW_MENUS);
}
