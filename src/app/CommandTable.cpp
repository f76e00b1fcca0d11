// Joining each command group's rows into one lookup by id.
#include "app/CommandTable.h"
#include "app/Live.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<const CommandRow*> SortedRows() {
    std::vector<const CommandRow*> rows;
    for (std::span<const CommandRow> group :
         {MainCommandRows(), EditLoopCommandRows(), SymbolCommandRows(), CodeCommandRows(),
          DecodeCommandRows(), CheatCommandRows(), LiveCommandRows()})
        for (const CommandRow& r : group)
            rows.push_back(&r);
    std::sort(rows.begin(), rows.end(),
              [](const CommandRow* a, const CommandRow* b) { return a->id < b->id; });
    return rows;
}
} // namespace

const CommandRow* FindCommand(uint32_t id) {
    static const std::vector<const CommandRow*> rows = SortedRows();
    auto it = std::lower_bound(rows.begin(), rows.end(), id,
                               [](const CommandRow* r, uint32_t v) { return r->id < v; });
    return it != rows.end() && (*it)->id == id ? *it : nullptr;
}

bool CommandEnabled(const Editor& ed, const CommandRow& row) {
    return !row.enabled || row.enabled(ed);
}
