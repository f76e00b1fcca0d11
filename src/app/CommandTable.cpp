// Finding a command's row, and the menu as its rows lay it out.
#include "app/CommandTable.h"

#include <algorithm>

const CommandRow* FindCommand(uint32_t id) {
    const CommandRow* found = nullptr;
    ForEachCommand([&](const CommandRow& r) {
        if (r.id == id && !found) found = &r;
    });
    return found;
}

bool CommandEnabled(const Editor& ed, const CommandRow& row) {
    return !row.enabled || row.enabled(ed);
}

std::vector<const CommandRow*> MenuRows(MenuId menu) {
    std::vector<const CommandRow*> rows;
    ForEachCommand([&](const CommandRow& r) {
        if (r.place.menu == menu && menu != MenuId::None) rows.push_back(&r);
    });
    // A submenu's items follow the first of them, in their own order.
    auto first = [&](const CommandRow* r) {
        uint16_t at = r->place.order;
        if (r->place.submenu)
            for (const CommandRow* o : rows)
                if (o->place.submenu && std::string_view(o->place.submenu) == r->place.submenu)
                    at = std::min(at, o->place.order);
        return at;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const CommandRow* a, const CommandRow* b) {
        const uint16_t fa = first(a), fb = first(b);
        return fa != fb ? fa < fb : a->place.order < b->place.order;
    });
    return rows;
}

const char* MenuTitle(MenuId menu) {
    static constexpr const char* kTitles[] = {"", "&File", "&Edit", "&View", "&Mode", "&Help"};
    return kTitles[size_t(menu)];
}

std::string ItemText(const CommandRow& row) {
    std::string text = row.text ? row.text : "";
    if (row.keys) {
        text += '\t';
        for (const char* k = row.keys; *k; ++k)
            text += *k >= 'a' && *k <= 'z' ? char(*k - 'a' + 'A') : *k;
    }
    return text;
}

std::vector<std::string> RowAccelerators(const CommandRow& row) {
    std::vector<std::string> keys;
    for (const char* list : {row.listKeys ? nullptr : row.keys, row.moreKeys}) {
        if (!list) continue;
        std::string_view rest = list;
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            keys.emplace_back(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    return keys;
}
