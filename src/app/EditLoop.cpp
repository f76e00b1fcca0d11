// The editing loop's commands: copy, paste, undo and redo, restore, fill, follow and back.
#include "app/EditLoop.h"

#include "app/Commands.h"
#include "app/EditorInternal.h"
#include "app/Features.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "app/Page.h"
#include "app/Undo.h"

#include "core/Edit.h"
#include "core/Export.h"
#include "core/ImageState.h"
#include "core/Paste.h"
#include "core/Settings.h"
#include "core/TextWriter.h"
#include "core/WordImage.h"

const std::vector<ContextItem> ListContextMenu = {
    {nullptr, MNU_COPY},
    {nullptr, MNU_COPYWORDS},
    {"Copy As Codes", MNU_COPY_PS2},
    {"Copy As Codes", MNU_COPY_PS1},
    {"Copy As Codes", MNU_COPY_N64},
    {"Copy As Codes", MNU_COPY_PNACH},
    {nullptr, 0},
    {nullptr, MNU_PASTE},
    {nullptr, MNU_UNDO},
    {nullptr, MNU_REDO},
    {nullptr, MNU_RESTORE},
    {nullptr, MNU_FILLNOP},
    {nullptr, 0},
    {nullptr, MNU_FOLLOW},
    {nullptr, MNU_BACK},
    {nullptr, MNU_GOTO},
};

void UpdateEditLoopMenus() {
    const bool image = Image.ELFSize != 0;
    auto set = [](uint32_t id, bool on) { SetMenuState(id, on ? MS_ENABLED : MS_GREYED); };
    for (uint32_t id : {MNU_COPY, MNU_COPYWORDS, MNU_COPY_PS2, MNU_COPY_PS1, MNU_COPY_N64, MNU_COPY_PNACH,
                        MNU_PASTE, MNU_RESTORE, MNU_FILLNOP, MNU_FOLLOW})
        set(id, image);
    set(MNU_UNDO, image && EditHistory().CanUndo());
    set(MNU_REDO, image && EditHistory().CanRedo());
    set(MNU_BACK, CanGoBack());
    set(MNU_FORWARD, CanGoForward());
}

namespace {

// A dialog or a command on the image closes an open edit without storing it.
void CancelEdit() {
    if (lvEditedItem.active) MainCommand(LSV_ENDEDIT, 0);
}

// The range the commands work on: the selection, else the selected row.
bool Range(uint32_t& first, uint32_t& rows) {
    if (Image.ELFSize == 0) return false;
    if (ListRange.any) {
        first = ListRange.first();
        rows = ListRange.rows();
        return true;
    }
    if (ListSelection < 0) return false;
    first = Image.CurrAddy + 4 * uint32_t(ListSelection);
    rows = 1;
    return true;
}

// The clipboard holds LF line ends; the exports write CR LF.
std::string ToClipboard(const std::vector<char>& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
    return out;
}

// The clipboard holds text several times over on its way out; a whole dump goes to Save As Text.
constexpr uint32_t kMaxCopyRows = 1u << 20;
bool CopyRange(uint32_t& first, uint32_t& rows) {
    if (!Range(first, rows)) return false;
    if (rows <= kMaxCopyRows) return true;
    SetStatus(1, "Too many rows to copy (at most " + std::to_string(kMaxCopyRows) + "): use Save As Text");
    return false;
}

void CopyRows(uint32_t format) {
    uint32_t first, rows;
    if (!CopyRange(first, rows)) return;
    std::vector<char> text;
    TextWriter out;
    out.AttachMemory(&text);
    WriteDisPage(Image, out, first, rows, format);
    out.Flush();
    TheHost().SetClipboardText(ToClipboard(text));
}

void CopyWords() {
    uint32_t first, rows;
    if (!CopyRange(first, rows)) return;
    const bool elf = Settings.CurrentMode.FileType == FT_ELF;
    std::string text;
    text.reserve(size_t(rows) * 9);
    char hex[9];
    hex[8] = '\n';
    for (uint64_t r = 0; r < rows; ++r) {
        uint64_t p = first + 4 * r;
        if (p > 0xFFFFFFFFu || (!elf && p >= Image.ELFSize)) break; // as the listing: the rows that exist
        PutHex8(hex, WordAtPosition(Image, uint32_t(p)));
        text.append(hex, 9);
    }
    TheHost().SetClipboardText(text);
}

// The page again with the same rows and range selected (a rebuild alone drops the row).
void Rebuild() {
    int s = ListSelection;
    ShowPage();
    if (s >= 0 && size_t(s) < ListRows.size()) ListSelection = s;
    NotifyView(VIEW_SELECTION | VIEW_COLORS);
}

void AfterChange() {
    if (Image.eModified == 1) {
        SetStatus(0, "Modified");
        for (uint32_t id : {MNU_SAVECHANGES, MNU_CODES_PS2, MNU_CODES_PS1, MNU_CODES_N64})
            SetMenuState(id, MS_ENABLED);
    }
    Rebuild();
}

void Paste() {
    if (Image.ELFSize == 0) return;
    CancelEdit();
    uint32_t first = Image.CurrAddy, rows;
    Range(first, rows);
    PasteResult r = ParsePaste(Image, TheHost().ClipboardText(), first, EditorWords());
    if (!r.ok) {
        SetStatus(1, r.Message());
        return;
    }
    if (r.writes.empty()) return;
    RecordEditStep(r.writes);
    AfterChange();
}

void Fill() {
    uint32_t first, rows;
    if (!Range(first, rows)) return;
    CancelEdit();
    std::vector<WordWrite> writes;
    writes.reserve(rows);
    for (uint64_t r = 0; r < rows; ++r)
        writes.push_back({uint32_t(first + 4 * r), 0, true});
    if (RecordEditStep(writes) != 0) AfterChange();
}

void Restore() {
    uint32_t first, rows;
    if (!Range(first, rows)) return;
    CancelEdit();
    RecordEditStep(EditHistory().RestoreWrites(first, first + 4 * (rows - 1)));
    AfterChange();
}

void StepHistory(bool undo) {
    CancelEdit();
    if (!(undo ? EditHistory().Undo() : EditHistory().Redo())) return;
    ShowHistoryState();
    Rebuild();
}

} // namespace

bool EditLoopCommand(uint32_t id, uint32_t param) {
    (void)param;
    if (id >= MNU_RECENT1 && id < MNU_RECENT1 + 8) {
        OpenRecent(id - MNU_RECENT1);
        return true;
    }
    // The keys reach here also while an item is greyed (Right, Left, the mouse buttons).
    if (!MenuEnabled(id)) return id >= MNU_COPY && id <= MNU_FORWARD;
    switch (id) {
    case MNU_COPY:
        CopyRows(CODES_LISTING);
        break;
    case MNU_COPYWORDS:
        CopyWords();
        break;
    case MNU_COPY_PS2:
        CopyRows(CODES_PS2);
        break;
    case MNU_COPY_PS1:
        CopyRows(CODES_PS1);
        break;
    case MNU_COPY_N64:
        CopyRows(CODES_N64);
        break;
    case MNU_COPY_PNACH:
        CopyRows(CODES_PNACH);
        break;
    case MNU_PASTE:
        Paste();
        break;
    case MNU_UNDO:
        StepHistory(true);
        break;
    case MNU_REDO:
        StepHistory(false);
        break;
    case MNU_RESTORE:
        Restore();
        break;
    case MNU_FILLNOP:
        Fill();
        break;
    case MNU_FOLLOW:
        DoFollow();
        break;
    case MNU_BACK:
        DoBack();
        break;
    case MNU_FORWARD:
        DoForward();
        break;
    default:
        return false;
    }
    return true;
}
