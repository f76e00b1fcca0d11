// The states and texts of the main menu's items.
#include "app/Menu.h"

#include "app/CommandTable.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "core/image/Prefs.h"

static uint32_t RowState(const Editor& ed, const CommandRow& row) {
    if (!CommandEnabled(ed, row)) return MS_GREYED;
    return row.checked && row.checked(ed) ? MS_CHECKED : MS_ENABLED;
}

uint32_t GetMenuState(const Editor& ed, uint32_t id) {
    const CommandRow* row = FindCommand(id);
    return row ? RowState(ed, *row) : MS_GREYED;
}

std::vector<uint8_t> MenuSnapshot(const Editor& ed) {
    std::vector<uint8_t> states;
    states.reserve(128);
    ForEachCommand([&](const CommandRow& r) {
        if (r.place.menu != MenuId::None) states.push_back(uint8_t(RowState(ed, r)));
    });
    return states;
}

std::string MenuItemText(uint32_t id) {
    if (id >= MNU_RECENT1 && id < MNU_RECENT1 + RecentFiles::kMax) return RecentItemText(id - MNU_RECENT1);
    const CommandRow* row = FindCommand(id);
    return row && row->place.menu != MenuId::None ? ItemText(*row) : std::string();
}

bool MenuCheckable(uint32_t id) {
    const CommandRow* row = FindCommand(id);
    return row && row->checked;
}
