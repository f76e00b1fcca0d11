// The selected range of rows, held as positions so that it spans pages.
#include "app/EditLoop.h"
#include "app/MainCommands.h"
#include "app/Page.h"

#include "core/ImageState.h"
#include "core/Settings.h"

SelectedRange ListRange;

static uint32_t RowPosition(int row) {
    return Image.CurrAddy + 4 * uint32_t(row);
}

bool RowSelected(int row) {
    if (!ListRange.any || row < 0) return false;
    uint32_t p = RowPosition(row);
    return p >= ListRange.first() && p <= ListRange.last();
}

void CollapseRange(uint32_t position) {
    if (ListRange.any && ListRange.anchor == position && ListRange.caret == position) return;
    ListRange = {true, position, position};
    NotifyView(VIEW_SELECTION);
}

void ExtendListSelection(int row) {
    if (row < 0 || size_t(row) >= ListRows.size()) return;
    uint32_t anchor = ListRange.any ? ListRange.anchor : RowPosition(row);
    ListSelection = row;
    ListRange = {true, anchor, RowPosition(row)};
    NotifyView(VIEW_SELECTION);
}

void ClearRange() {
    ListRange = {};
    NotifyView(VIEW_SELECTION);
}

void ReselectAfterScroll(int s) {
    if (!ListRange.any || ListRange.anchor == ListRange.caret) {
        SelectListRow(s);
        return;
    }
    // The caret's row, when this page shows it.
    uint32_t d = ListRange.caret - Image.CurrAddy;
    int row = ListRange.caret >= Image.CurrAddy && d % 4 == 0 && d / 4 < ListRows.size() ? int(d / 4) : -1;
    ListSelection = row;
    NotifyView(VIEW_SELECTION);
}
