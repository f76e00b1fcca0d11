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
#include <cstdlib>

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

// Where the assembler stopped in the typed text, from the piece its message names: the bad
// mnemonic or argument, or the argument counted; the end of the text otherwise.
static int RefusedAt(const std::string& typed, const std::string& message) {
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
    auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    // The token as a whole word, in any case (the message may have it upper-cased), from `from` on.
    auto findToken = [&](const std::string& token, size_t from) -> int {
        if (token.empty()) return -1;
        for (size_t i = from; i + token.size() <= typed.size(); ++i) {
            if ((i > 0 && word(typed[i - 1]) && word(token.front())) ||
                (i + token.size() < typed.size() && word(typed[i + token.size()]) && word(token.back())))
                continue;
            size_t k = 0;
            while (k < token.size() && upper(typed[i + k]) == upper(token[k])) ++k;
            if (k == token.size()) return int(i);
        }
        return -1;
    };
    // Start of operand n (1 up): after the mnemonic, pieces split by commas.
    auto operandAt = [&](int n) -> int {
        size_t i = typed.find_first_not_of(" \t");
        if (i == std::string::npos) return -1;
        i = typed.find_first_of(" \t", i);
        if (i == std::string::npos) return -1;
        for (int k = 1; k < n; ++k) {
            i = typed.find(',', i);
            if (i == std::string::npos) return -1;
            ++i;
        }
        i = typed.find_first_not_of(" \t,", i);
        return i == std::string::npos ? -1 : int(i);
    };
    int at = -1;
    size_t q = message.find('\'');
    size_t q2 = q == std::string::npos ? q : message.find('\'', q + 1);
    if (q2 != std::string::npos) {
        int first = operandAt(1);
        at = findToken(message.substr(q + 1, q2 - q - 1), first < 0 ? 0 : size_t(first));
    } else if (size_t op = message.find("OP: "); op != std::string::npos) {
        at = findToken(message.substr(op + 4), 0);
    } else if (size_t arg = message.find("(arg "); arg != std::string::npos) {
        at = operandAt(std::atoi(message.c_str() + arg + 5));
    }
    return at >= 0 ? at : int(typed.size());
}

void BeginEdit(Editor& ed, uint32_t param) {
    if (ed.lvEditedItem.active) {
        ShowMessage("Already editing. WTF? (LSV_BEGINEDIT)", "Error");
        return;
    }
    uint32_t row = param & 0xFFFF, column = param >> 16;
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
    std::string text = ed.EditBoxText.substr(0, 255);
    uint32_t row = ed.lvEditedItem.row, column = ed.lvEditedItem.column;
    uint32_t p = ed.Image.CurrAddy + 4 * row;
    bool image = ed.Image.ELFSize != 0; // without an image there is nothing to change or to save
    // A row outside every code section has nowhere to store to: say so rather than "Modified".
    uint32_t off;
    if (image && column != 0 && ed.Image.mode().FileType == FT_ELF && !MapELF32Address(ed.Image, p, off)) {
        SetStatus(ed, 1, "Address outside every code section: nothing stored");
        image = false;
    }
    switch (column) {
    case 0:
        if (hexentry::IsHexText(text)) {
            NoteJumpFrom(ed);
            ed.Image.CurrAddy = TypedAddressToPosition(ed.Image, hexentry::GetHexWindow(text));
        } else if (LabelColumnShown(ed)) {
            GoToTyped(ed, text);
        }
        break;
    case 1:
        if (image && hexentry::IsHexText(text)) CommitThroughHistory(ed, p, hexentry::GetHexWindow(text));
        break;
    case 2:
        if (image) {
            std::string error, warning;
            uint32_t word;
            if (IsWholeHexWord(text)) {
                CommitThroughHistory(ed, p, hexentry::GetHexWindow(text)); // as the value cell takes it
            } else if (AssembleAtPosition(ed.Image, p, text, word, error, &warning)) {
                CommitThroughHistory(ed, p, word);
                if (!warning.empty()) SetStatus(ed, 1, warning); // the word is stored all the same
            } else {
                // Refused: the box stays on its row with the text as typed, to be put right.
                SetStatus(ed, 1, error);
                ed.EditBoxCursor = RefusedAt(text, error);
                NotifyView(ed, VIEW_EDIT);
                return false;
            }
        }
        break;
    }
    if (ed.Image.eModified == 1) ShowModified(ed);
    // Cleared before the box goes, so the cancel its focus loss sends stores nothing.
    CloseBox(ed);
    ShowPage(ed);
    return true;
}

static void OtherCell(Editor& ed);

void EndEdit(Editor& ed, uint32_t param) {
    if (!ed.lvEditedItem.active || param == 0) {
        CloseBox(ed);
        return;
    }
    if (param == 2) {
        if (ed.lvEditedItem.column != 0) OtherCell(ed);
        return;
    }
    uint32_t row = ed.lvEditedItem.row, column = ed.lvEditedItem.column;
    if (!StoreCell(ed) || column == 0) return;
    uint32_t next = row + 1;
    if (next < ed.ListRows.size()) {
        MainCommand(ed, LSV_BEGINEDIT, next | column << 16);
    } else {
        // The last row: Down scrolls the page by a word when that row is selected, which the
        // rebuild undid, so it is selected again first.
        SelectListRow(ed, int(row));
        ListKeyDown(ed, ListKey::Down);
        MainCommand(ed, LSV_BEGINEDIT, row | column << 16);
    }
}

// Tab between the value and instruction cells of the open row.
static void OtherCell(Editor& ed) {
    uint32_t row = ed.lvEditedItem.row, column = ed.lvEditedItem.column;
    // An untouched cell is left as it is: storing it would mark the word as edited.
    bool typed = row >= ed.ListRows.size() || ed.EditBoxText != ed.ListRows[row].text[column];
    if (typed) {
        if (!StoreCell(ed)) return;
    } else {
        CloseBox(ed);
    }
    MainCommand(ed, LSV_BEGINEDIT, row | (column == 1 ? 2u : 1u) << 16);
}

void EditBoxKey(Editor& ed, EditKey key) {
    switch (key) {
    case EditKey::Enter:
        MainCommand(ed, LSV_ENDEDIT, 1);
        break;
    case EditKey::Escape:
        MainCommand(ed, LSV_ENDEDIT, 0);
        break;
    case EditKey::F3:
        if (ed.lvEditedItem.active && ed.lvEditedItem.column == 1) {
            uint32_t row = ed.lvEditedItem.row;
            MainCommand(ed, LSV_ENDEDIT, 0);
            MainCommand(ed, LSV_BEGINEDIT, row | 2u << 16);
        }
        break;
    case EditKey::Tab:
    case EditKey::BackTab:
        MainCommand(ed, LSV_ENDEDIT, 2); // two cells: either way is the other one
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
    MainCommand(ed, LSV_ENDEDIT, 0);
}
