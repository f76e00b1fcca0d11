// Edit > Cheat Search...: the window over this editor's image.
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
    TheHost(ed).OpenCheatWindow(links);
}

const CommandRow kRows[] = {
    {MNU_CHEATSEARCH, OpenCheatSearch, nullptr, nullptr, {MenuId::Edit, nullptr, 180}, "C&heat Search...",
     "Ctrl+Shift+F"},
};
} // namespace

std::span<const CommandRow> CheatCommandRows() {
    return kRows;
}
