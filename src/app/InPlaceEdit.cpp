// The in-place editor: opening the box over a cell, committing it, and moving on to the next row.
#include "app/InPlaceEdit.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/EditorInternal.h"
#include "app/HexEntry.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "app/Page.h"
#include "app/Symbols.h"
#include "app/Undo.h"

#include "core/Edit.h"
#include "core/Elf.h"
#include "core/ImageState.h"
#include "core/Messages.h"
#include "core/Misc.h"
#include "core/Settings.h"

EditedItem lvEditedItem;
std::string EditBoxText;
int EditBoxLimit = 255;

// A committed cell is one undo step; as any commit it leaves the image modified, also when the
// word and its mark were already so.
static void CommitThroughHistory(uint32_t p, uint32_t word) {
    RecordEditStep({{p, word, true}});
    Image.eModified = 1;
}

void BeginEdit(uint32_t param) {
    if (lvEditedItem.active) {
        ShowMessage("Already editing. WTF? (LSV_BEGINEDIT)", "Error");
        return;
    }
    uint32_t row = param & 0xFFFF, column = param >> 16;
    if (column > 2) return;
    lvEditedItem.row = row;
    lvEditedItem.column = column;
    // With names loaded the address cell takes a name or an expression as well.
    EditBoxLimit = column == 1 || (column == 0 && !LabelColumnShown()) ? 8 : 255;
    EditBoxText = row < ListRows.size() ? ListRows[row].text[column].substr(0, 255) : std::string();
    lvEditedItem.active = 1;
    NotifyView(VIEW_EDIT);
}

static void CloseBox() {
    lvEditedItem.active = 0;
    NotifyView(VIEW_EDIT);
}

void EndEdit(uint32_t param) {
    if (!lvEditedItem.active || param == 0) {
        CloseBox();
        return;
    }
    std::string text = EditBoxText.substr(0, 255);
    uint32_t row = lvEditedItem.row, column = lvEditedItem.column;
    uint32_t p = Image.CurrAddy + 4 * row;
    bool image = Image.ELFSize != 0; // without an image there is nothing to change or to save
    // A row outside every code section has nowhere to store to: say so rather than "Modified".
    uint32_t off;
    if (image && column != 0 && Settings.CurrentMode.FileType == FT_ELF && !MapELF32Address(Image, p, off)) {
        SetStatus(1, "Address outside every code section: nothing stored");
        image = false;
    }
    switch (column) {
    case 0:
        if (isHex(text.c_str())) {
            NoteJumpFrom();
            Image.CurrAddy = TypedAddressToPosition(Image, hexentry::GetHexWindow(text));
        } else if (LabelColumnShown()) {
            GoToTyped(text);
        }
        break;
    case 1:
        if (image && isHex(text.c_str())) CommitThroughHistory(p, hexentry::GetHexWindow(text));
        break;
    case 2:
        if (image) {
            std::string error;
            uint32_t word;
            if (AssembleAtPosition(Image, p, text, word, error))
                CommitThroughHistory(p, word);
            else
                SetStatus(1, error);
        }
        break;
    }
    if (Image.eModified == 1) {
        SetStatus(0, "Modified");
        for (uint32_t id : {MNU_SAVECHANGES, MNU_CODES_PS2, MNU_CODES_PS1, MNU_CODES_N64})
            SetMenuState(id, MS_ENABLED);
    }
    // Cleared before the box goes, so the cancel its focus loss sends stores nothing.
    CloseBox();
    ShowPage();
    if (column == 0) return;
    uint32_t next = row + 1;
    if (next < ListRows.size()) {
        MainCommand(LSV_BEGINEDIT, next | column << 16);
    } else {
        // The last row: Down scrolls the page by a word when that row is selected, which the
        // rebuild undid, so it is selected again first.
        SelectListRow(int(row));
        ListKeyDown(ListKey::Down, false);
        MainCommand(LSV_BEGINEDIT, row | column << 16);
    }
}

void EditBoxKey(EditKey key) {
    switch (key) {
    case EditKey::Enter:
        MainCommand(LSV_ENDEDIT, 1);
        break;
    case EditKey::Escape:
        MainCommand(LSV_ENDEDIT, 0);
        break;
    case EditKey::F3:
        if (lvEditedItem.active && lvEditedItem.column == 1) {
            uint32_t row = lvEditedItem.row;
            MainCommand(LSV_ENDEDIT, 0);
            MainCommand(LSV_BEGINEDIT, row | 2u << 16);
        }
        break;
    }
}

char EditBoxChar(char c) {
    return hexentry::FilterTyped(c, EditBoxLimit);
}

std::string EditBoxPaste(const std::string& before, const std::string& after) {
    return hexentry::AfterPaste(before, after, EditBoxLimit, EditBoxLimit == 8);
}

void EditBoxFocusLost() {
    MainCommand(LSV_ENDEDIT, 0);
}
