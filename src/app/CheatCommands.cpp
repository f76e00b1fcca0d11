// Edit > Cheat Search...: the window over this editor's image; View > Cheats...: the cheat list's.
#include "app/CheatListWindow.h"
#include "app/CheatWindow.h"
#include "app/CommandTable.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/Host.h"
#include "core/search/ImageRefs.h"
#include "text/TextKit.h"

namespace {
void ReferencesTo(Editor& ed, uint32_t address) {
    std::vector<Reference> refs = FindImageReferences(ed.Image, address);
    SetStatus(ed, 1,
              std::to_string(refs.size()) + (refs.size() == 1 ? " reference to " : " references to ") +
                  Hex8(address));
    TheHost(ed).ShowReferences(ed.Image, address, refs, [&ed](uint32_t p) { JumpTo(ed, p); });
}

void OpenCheatSearch(Editor& ed) {
    CancelEdit(ed);
    CheatLinks links;
    links.image = &ed.Image;
    links.jumpTo = [&ed](uint32_t p) { JumpTo(ed, p); };
    links.references = [&ed](uint32_t a) { ReferencesTo(ed, a); };
    links.toCheats = [&ed](const CheatWindowState& s, const std::vector<uint64_t>& rows, const std::string& value,
                           std::string& error) {
        if (!AppendSearchCheat(ed, s, rows, value, error)) return false;
        TheHost(ed).OpenCheatListWindow(ed);
        return true;
    };
    TheHost(ed).OpenCheatWindow(links);
}

void OpenCheats(Editor& ed) {
    CancelEdit(ed);
    CheatsOf(ed);
    TheHost(ed).OpenCheatListWindow(ed);
}

const CommandRow kRows[] = {
    {MNU_CHEATSEARCH, OpenCheatSearch, nullptr, nullptr, {MenuId::Edit, nullptr, 180}, "C&heat Search...",
     "Ctrl+Shift+F"},
    {MNU_CHEATS, OpenCheats, nullptr, nullptr, {MenuId::View, nullptr, 90}, "Chea&ts...", "Ctrl+Shift+H"},
};
} // namespace

std::span<const CommandRow> CheatCommandRows() {
    return kRows;
}
