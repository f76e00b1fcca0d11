// The in-place editor: opening the box over a cell, committing it, and moving on to the next row.
#include "app/Process.h"
#include "app/InPlaceEdit.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/HexEntry.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "app/Page.h"
#include "app/SymbolCommands.h"
#include "app/Undo.h"

#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/Settings.h"

#include <algorithm>
#include <cctype>

// A committed cell is one undo step; as any commit it leaves the image modified, also when the
// word and its mark were already so.
static void CommitThroughHistory(Editor& ed, uint32_t p, uint32_t word) {
    RecordEditStep(ed, {{p, word, true}});
    ed.Image.eModified = 1;
    SetStatus(ed, 1, ""); // a refusal said before holds no more
}

static bool IsWholeHexWord(const std::string& text) {
    if (text.size() != 8) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

void BeginEdit(Editor& ed, uint32_t row, uint32_t column) {
    CommandScope scope(ed);
    if (ed.lvEditedItem.active) {
        ShowMessage("Already editing. WTF? (LSV_BEGINEDIT)", "Error");
        return;
    }
    if (column > 2) return;
    ed.lvEditedItem.row = row;
    ed.lvEditedItem.column = column;
    // With names loaded the address cell takes a name or an expression as well.
    ed.EditBoxLimit = column == 1 || (column == 0 && !LabelColumnShown(ed)) ? 8 : 255;
    ed.EditBoxText = row < ed.ListRows.size() ? ed.ListRows[row].text[column].substr(0, 255) : std::string();
    ed.EditBoxCursor = -1;
    if (column != 0) ed.ListColumn = column;
    ed.lvEditedItem.active = 1;
    NotifyView(ed, VIEW_EDIT);
}

static void CloseBox(Editor& ed) {
    ed.lvEditedItem.active = 0;
    NotifyView(ed, VIEW_EDIT);
}

// Stores the open cell's text; false when the instruction is refused and the box stays open.
static bool StoreCell(Editor& ed) {
    const std::string text = ed.EditBoxText.substr(0, 255);
    const uint32_t row = ed.lvEditedItem.row, column = ed.lvEditedItem.column;
    const uint32_t p = ed.Image.CurrAddy + 4 * row;
    bool image = ed.Image.ELFSize != 0; // without an image there is nothing to change or to save
    bool stored = false;
    // A row outside every code section has nowhere to store to: say so rather than "Modified".
    uint32_t off;
    if (image && column != 0 && ed.Image.mode().FileType == FT_ELF && !MapELF32Address(ed.Image, p, off)) {
        SetStatus(ed, 1, "Address outside every code section: nothing stored");
        image = false;
    }
    bool moved = false;
    switch (column) {
    case 0:
        if (hexentry::IsHexText(text)) {
            NoteJumpFrom(ed);
            ed.Image.CurrAddy = TypedAddressToPosition(ed.Image, hexentry::GetHexWindow(text));
            moved = true;
        } else if (LabelColumnShown(ed)) {
            moved = GoToTyped(ed, text);
        }
        break;
    case 1:
        if (image && hexentry::IsHexText(text)) {
            CommitThroughHistory(ed, p, hexentry::GetHexWindow(text));
            stored = true;
        }
        break;
    case 2:
        if (!image) break;
        if (IsWholeHexWord(text)) {
            CommitThroughHistory(ed, p, hexentry::GetHexWindow(text)); // as the value cell takes it
            stored = true;
            break;
        }
        if (const AsmResult r = AssembleAtPosition(ed.Image, p, text); r.ok()) {
            CommitThroughHistory(ed, p, r.word);
            stored = true;
            if (!r.warning.empty()) SetStatus(ed, 1, r.warning); // the word is stored all the same
        } else {
            // Refused: the box stays on its row with the text as typed, its cursor on the piece
            // the assembler names (the end when it names none).
            SetStatus(ed, 1, r.message);
            ed.EditBoxCursor = int(r.refused.piece >= 0 ? r.refused.offset : text.size());
            NotifyView(ed, VIEW_EDIT);
            return false;
        }
        break;
    }
    if (ed.Image.eModified == 1) ShowModified(ed);
    // Cleared before the box goes, so the cancel its focus loss sends stores nothing.
    CloseBox(ed);
    if (column == 0) {
        ShowPage(ed);
        if (moved) SelectListRow(ed, 0); // the row turned to, for Enter and F2
    } else {
        // Only the edited word changed: its row is built again; the page drops its selection as
        // a rebuild does.
        if (stored) RefreshRow(ed, int(row));
        if (ed.ListSelection >= 0) {
            ed.ListSelection = -1;
            NotifyView(ed, VIEW_SELECTION);
        }
    }
    return true;
}

static void OtherCell(Editor& ed);

void EndEdit(Editor& ed, EndHow how) {
    CommandScope scope(ed);
    if (!ed.lvEditedItem.active || how == EndHow::Cancel) {
        CloseBox(ed);
        return;
    }
    if (how == EndHow::OtherCell) {
        if (ed.lvEditedItem.column != 0) OtherCell(ed);
        return;
    }
    const uint32_t row = ed.lvEditedItem.row, column = ed.lvEditedItem.column;
    if (!StoreCell(ed) || column == 0) return;
    const uint32_t next = row + 1;
    if (next < ed.ListRows.size()) {
        BeginEdit(ed, next, column);
    } else {
        // The last row: Down scrolls the page by a word when that row is selected, which the
        // commit undid, so it is selected again first.
        SelectListRow(ed, int(row));
        ListKeyDown(ed, ListKey::Down);
        BeginEdit(ed, row, column);
    }
}

void CancelEdit(Editor& ed) {
    if (ed.lvEditedItem.active) EndEdit(ed, EndHow::Cancel);
}

// Tab between the value and instruction cells of the open row.
static void OtherCell(Editor& ed) {
    const uint32_t row = ed.lvEditedItem.row, column = ed.lvEditedItem.column;
    // An untouched cell is left as it is: storing it would mark the word as edited.
    const bool typed = row >= ed.ListRows.size() || ed.EditBoxText != ed.ListRows[row].text[column];
    if (typed) {
        if (!StoreCell(ed)) return;
    } else {
        CloseBox(ed);
    }
    BeginEdit(ed, row, column == 1 ? 2u : 1u);
}

void EditBoxKey(Editor& ed, EditKey key) {
    CommandScope scope(ed);
    switch (key) {
    case EditKey::Enter:
        EndEdit(ed, EndHow::Commit);
        break;
    case EditKey::Escape:
        EndEdit(ed, EndHow::Cancel);
        break;
    case EditKey::F3:
        if (ed.lvEditedItem.active && ed.lvEditedItem.column == 1) {
            const uint32_t row = ed.lvEditedItem.row;
            EndEdit(ed, EndHow::Cancel);
            BeginEdit(ed, row, 2);
        }
        break;
    case EditKey::Tab:
    case EditKey::BackTab:
        EndEdit(ed, EndHow::OtherCell); // two cells: either way is the other one
        break;
    }
}

CellKind EditCellKind(const Editor& ed) {
    return ed.EditBoxLimit == 8 ? CellKind::Hex : CellKind::Text;
}

char EditBoxChar(Editor& ed, char c) {
    return hexentry::FilterTyped(c, ed.EditBoxLimit);
}

std::string EditBoxPaste(Editor& ed, const std::string& before, const std::string& after) {
    return hexentry::AfterPaste(before, after, ed.EditBoxLimit, EditCellKind(ed) == CellKind::Hex);
}

void EditBoxFocusLost(Editor& ed) {
    EndEdit(ed, EndHow::Cancel);
}
