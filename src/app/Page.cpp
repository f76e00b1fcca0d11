// The paged list: building a page from Image.CurrAddy, rows per page, keys, wheel and row colours.
#include "app/Process.h"
#include "app/Page.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/Live.h"
#include "app/MainCommands.h"
#include "app/SymbolCommands.h"

#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Marks.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"
#include "core/image/WordAccess.h"
#include "disasm/Disassemble.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstdio>

static constexpr uint32_t kLastPosition = 0x1FFFFFC;

static void Hex8(std::string& out, uint32_t v) {
    out.resize(8);
    PutHex8(out.data(), v);
}

int PageRowsFor(const ListMetrics& m) {
    if (!m.valid) return 26;
    int row = m.rowHeight > 0 ? m.rowHeight : m.headerHeight;
    if (row <= 0) return 26;
    return (m.listHeight - m.headerHeight) / row;
}

int CalcPageSize(const Editor& ed) {
    return ed.PageRows;
}

void ListMeasured(Editor& ed, const ListMetrics& m) {
    ed.PageRows = PageRowsFor(m);
}

void ListResized(Editor& ed, const ListMetrics& m) {
    CommandScope scope(ed, false);
    ListMeasured(ed, m);
    if (HasImage(ed)) ShowPage(ed);
}

// The row's name; inside a sized data name "name+OFFSET"; the end of a sized function.
static void NameRow(const SymbolTable& names, uint32_t address, ListRow& row) {
    const Symbol* in = names.Containing(address);
    if (const Symbol* s = names.At(address)) {
        row.label = s->name;
        row.labelFound = s->origin == SymbolOrigin::Found || s->origin == SymbolOrigin::Carried;
    } else if (in && in->kind == SymbolKind::Data) {
        char offset[12];
        std::snprintf(offset, sizeof offset, "+%X", address - in->address);
        row.label.assign(in->name).append(offset);
        row.labelFound = in->origin == SymbolOrigin::Found || in->origin == SymbolOrigin::Carried;
    }
    row.endsFunction = in && in->kind == SymbolKind::Function && !in->Covers(address + 4);
}

namespace {
DisOptions PageOptions(const Editor& ed) {
    const DisOptions options = CurrentDisOptions(Settings, ed.Image.mode(), Decoding);
    return NamesInOperands() ? WithTargetNames(options, &ed.Image.Symbols) : options;
}

// Row texts for position p; false past the end of a plain image (an ELF mode reads 0 there).
bool BuildRow(const Editor& ed, uint32_t p, const DisOptions& options, ListRow& row) {
    const ModeRecord& m = ed.Image.mode();
    uint32_t word, offset;
    bool outside = false;
    if (m.FileType == FT_ELF) {
        outside = !MapELF32Address(ed.Image, p, offset);
        if (!outside || !GetELF32DataWord(ed.Image, p, word)) word = GetELF32Word(ed.Image, p);
    } else {
        if (p >= ed.Image.ELFSize) return false; // a trailing partial word is shown
        word = ImageWord(ed.Image, p);
    }
    char text[1024];
    uint64_t w = word;
    Disassemble(p + m.VirtualOffset, w, text, m.Language & 0xFF, options);
    row.outside = outside;
    Hex8(row.text[0], AddressOfPosition(m, p));
    Hex8(row.text[1], word);
    row.text[2] = text;
    row.label.clear();
    row.labelFound = row.endsFunction = false;
    const SymbolTable& names = ed.Image.Symbols;
    if (!names.empty()) NameRow(names, AddressOfPosition(m, p), row);
    return true;
}
} // namespace

int ShowPage(Editor& ed) {
    ed.Image.Show = ProcessShowChoices();
    int n = CalcPageSize(ed);
    if (int32_t(ed.Image.CurrAddy) < 0)
        ed.Image.CurrAddy = 0;
    else if (ed.Image.CurrAddy > kLastPosition)
        ed.Image.CurrAddy = kLastPosition;
    ed.ListRows.resize(size_t(std::max(n, 0)));
    const DisOptions options = PageOptions(ed);
    size_t built = 0;
    while (built < ed.ListRows.size() &&
           BuildRow(ed, ed.Image.CurrAddy + 4 * uint32_t(built), options, ed.ListRows[built]))
        ++built;
    ed.ListRows.resize(built); // the page ends with the image
    ed.ListSelection = -1;
    NotifyView(ed, VIEW_PAGE | VIEW_SELECTION);
    return 0;
}

void RefreshRow(Editor& ed, int row) {
    if (row < 0 || size_t(row) >= ed.ListRows.size()) return;
    ed.Image.Show = ProcessShowChoices();
    if (!BuildRow(ed, ed.Image.CurrAddy + 4 * uint32_t(row), PageOptions(ed), ed.ListRows[size_t(row)])) return;
    Editor::RowSpan& c = ed.ChangedRows;
    c.first = c.first < 0 ? row : std::min(c.first, row);
    c.last = std::max(c.last, row);
    NotifyView(ed, VIEW_ROWS);
}

void SelectListRow(Editor& ed, int row) {
    CommandScope scope(ed, false);
    int s = row >= 0 && size_t(row) < ed.ListRows.size() ? row : -1;
    if (s >= 0) CollapseRange(ed, ed.Image.CurrAddy + 4 * uint32_t(s)); // a plain selection is one row
    if (s == ed.ListSelection) return;
    ed.ListSelection = s;
    NotifyView(ed, VIEW_SELECTION);
    ShowRowSymbolInfo(ed);
}

// Moves the page start; ShowPage's clamp keeps it in range, so only the 32-bit wrap of a
// huge step needs catching here.
static void MovePage(Editor& ed, int64_t bytes) {
    int64_t p = int64_t(ed.Image.CurrAddy) + bytes;
    ed.Image.CurrAddy = uint32_t(std::clamp<int64_t>(p, 0, kLastPosition));
}

// The list's own arrow handling: the selection moves one row, or onto the first row when none.
static void MoveSelection(Editor& ed, int by) {
    if (ed.ListRows.empty()) return;
    if (ed.ListSelection < 0) {
        SelectListRow(ed, 0);
        return;
    }
    int s = std::clamp(ed.ListSelection + by, 0, int(ed.ListRows.size()) - 1);
    SelectListRow(ed, s);
}

void ListKeyDown(Editor& ed, ListKey key, KeyMods mods) {
    CommandScope scope(ed, false);
    const bool ctrl = mods.ctrl, shift = mods.shift;
    switch (key) {
    case ListKey::Right:
        if (mods.alt) return;
        if (GetMenuState(ed, MNU_FOLLOW) == MS_GREYED && HasImage(ed))
            SetStatus(ed, 1,
                      ed.ListSelection < 0 ? "No row selected to follow"
                                           : "Nothing to follow: the row is no jump, branch or LUI pair "
                                             "inside the image");
        else
            MainCommand(ed, MNU_FOLLOW);
        return;
    case ListKey::Left:
        if (!mods.alt) MainCommand(ed, MNU_BACK);
        return;
    case ListKey::Back:
    case ListKey::Forward:
        MainCommand(ed, key == ListKey::Back ? MNU_BACK : MNU_FORWARD);
        return;
    case ListKey::Enter:
        // The keyboard's double-click, on the value or instruction cell.
        if (!ed.lvEditedItem.active) ListDoubleClick(ed, int(ed.ListColumn));
        return;
    default:
        break;
    }
    const SelectedRange before = ed.ListRange;
    int s = ed.ListSelection;
    int page = CalcPageSize(ed);
    // Page keys keep one row of overlap; a list of one row or less still moves by a row.
    int64_t pageBytes = 4 * int64_t(std::max(page - 1, 1));
    auto rebuild = [&](int64_t bytes) {
        MovePage(ed, bytes);
        ShowPage(ed);
        SelectListRow(ed, s);
    };
    switch (key) {
    case ListKey::PageDown:
        rebuild(pageBytes);
        break;
    case ListKey::PageUp:
        rebuild(-pageBytes);
        break;
    case ListKey::Down:
        if (ctrl) {
            rebuild(pageBytes); // Ctrl+arrow in the list itself moves only the focus
        } else if (s == page - 1) {
            rebuild(4);
            MoveSelection(ed, 1);
        } else {
            MoveSelection(ed, 1);
        }
        break;
    case ListKey::Up:
        if (ctrl) {
            rebuild(-pageBytes);
        } else if (s <= 0) {
            rebuild(-4);
            MoveSelection(ed, -1);
        } else {
            MoveSelection(ed, -1);
        }
        break;
    case ListKey::Home:
    case ListKey::End:
        // A list view's Home and End go to the page's first and last row.
        SelectListRow(ed, key == ListKey::Home ? 0 : int(ed.ListRows.size()) - 1);
        break;
    default:
        break;
    }
    // Shift keeps the anchor where the range started; the caret follows the selected row.
    if (shift && before.any && ed.ListSelection >= 0) {
        ed.ListRange = {true, before.anchor, ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection)};
        NotifyView(ed, VIEW_SELECTION);
    }
}

void ListDoubleClick(Editor& ed, int column) {
    CommandScope scope(ed);
    CancelEdit(ed);
    int s = ed.ListSelection;
    if (s < 0 || column < 0 || column > 2) return;
    BeginEdit(ed, uint32_t(s), uint32_t(column));
}

void ListClicked(Editor& ed, int column) {
    // The address cell goes to an address rather than editing the row: Enter keeps to the others.
    if (column == 1 || column == 2) ed.ListColumn = uint32_t(column);
}

void MainWheel(Editor& ed, int delta, bool ctrl, bool overList, int linesPerNotch) {
    CommandScope scope(ed, false);
    if (delta == 0 || ed.lvEditedItem.active || !overList || linesPerNotch == 0) return;
    if (ed.Image.ELFData.empty()) return;
    // A negative setting asks for a page per notch, as the page-scroll setting does.
    int64_t rows = ctrl || linesPerNotch < 0 ? std::max(CalcPageSize(ed), 1) : linesPerNotch;
    int s = ed.ListSelection;
    MovePage(ed, delta > 0 ? -4 * rows : 4 * rows);
    ShowPage(ed);
    ReselectAfterScroll(ed, s);
}

int WheelNotch(int& accumulated, int delta) {
    if (delta >= 120 || delta <= -120) {
        accumulated = 0;
        return delta;
    }
    if ((accumulated > 0 && delta < 0) || (accumulated < 0 && delta > 0)) accumulated = 0;
    accumulated += delta;
    if (accumulated >= 120 || accumulated <= -120) {
        int d = accumulated > 0 ? 120 : -120;
        accumulated -= d;
        return d;
    }
    return 0;
}

void RowColors(Editor& ed, int row, uint32_t& text, uint32_t& back) {
    uint32_t p = ed.Image.CurrAddy + 4 * uint32_t(row);
    bool marked;
    if (ed.Image.mode().FileType == FT_ELF) {
        uint32_t off;
        marked = MapELF32Address(ed.Image, p, off) && IsMarked(ed.Image, off); // unmapped rows have no mark
    } else {
        marked = IsMarked(ed.Image, p);
    }
    text = marked ? Settings.EditedTextColor : Settings.TextColor;
    back = marked ? Settings.EditedBackColor : Settings.BackColor;
    // Rows outside the code sections are greyed: the text halfway to the background.
    if (row >= 0 && size_t(row) < ed.ListRows.size() && ed.ListRows[size_t(row)].outside) {
        uint32_t mixed = 0;
        for (int shift : {0, 8, 16})
            mixed |= ((((text >> shift) & 0xFF) + ((back >> shift) & 0xFF)) / 2) << shift;
        if ((mixed & 0xFFFFFF) != (back & 0xFFFFFF)) text = mixed;
    }
    LiveRowColors(ed, p, text, back); // a word the game just changed, or a frozen one
    // Text in its background's colour (both black when a settings file is too short to hold the
    // colours) is drawn in black or white, whichever shows on it.
    if ((text & 0xFFFFFF) == (back & 0xFFFFFF)) {
        uint32_t luma =
            (299 * (back & 0xFF) + 587 * ((back >> 8) & 0xFF) + 114 * ((back >> 16) & 0xFF)) / 1000;
        text = luma < 128 ? 0xFFFFFF : 0x000000;
    }
}
