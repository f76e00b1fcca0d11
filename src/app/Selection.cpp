// The selected range of rows, held as positions so that it spans pages.
#include "app/Process.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/SymbolCommands.h"

#include "core/image/ImageState.h"
#include "core/image/Settings.h"

static uint32_t RowPosition(Editor& ed, int row) {
    return ed.Image.CurrAddy + 4 * uint32_t(row);
}

bool RowSelected(Editor& ed, int row) {
    if (!ed.ListRange.any || row < 0) return false;
    uint32_t p = RowPosition(ed, row);
    return p >= ed.ListRange.first() && p <= ed.ListRange.last();
}

void CollapseRange(Editor& ed, uint32_t position) {
    if (ed.ListRange.any && ed.ListRange.anchor == position && ed.ListRange.caret == position) return;
    ed.ListRange = {true, position, position};
    NotifyView(ed, VIEW_SELECTION);
}

void ExtendListSelection(Editor& ed, int row) {
    CommandScope scope(ed, false);
    if (row < 0 || size_t(row) >= ed.ListRows.size()) return;
    uint32_t anchor = ed.ListRange.any ? ed.ListRange.anchor : RowPosition(ed, row);
    ed.ListSelection = row;
    ed.ListRange = {true, anchor, RowPosition(ed, row)};
    NotifyView(ed, VIEW_SELECTION);
}

void ClearRange(Editor& ed) {
    ed.ListRange = {};
    NotifyView(ed, VIEW_SELECTION);
}

// A selection is of addresses, one row or many: scrolling never moves it, and the selected row is
// the caret's when this page shows it.
void ReselectAfterScroll(Editor& ed, int s) {
    if (!ed.ListRange.any) {
        SelectListRow(ed, s);
        return;
    }
    uint32_t d = ed.ListRange.caret - ed.Image.CurrAddy;
    int row =
        ed.ListRange.caret >= ed.Image.CurrAddy && d % 4 == 0 && d / 4 < ed.ListRows.size() ? int(d / 4) : -1;
    if (row == ed.ListSelection) return;
    ed.ListSelection = row;
    NotifyView(ed, VIEW_SELECTION);
    ShowRowSymbolInfo(ed);
}
