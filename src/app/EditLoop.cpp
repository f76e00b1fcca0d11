// The editing loop's commands: copy, paste, undo and redo, restore, fill, follow and back.
#include "app/EditLoop.h"

#include "app/Commands.h"
#include "app/Editor.h"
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

void UpdateEditLoopMenus(Editor& ed) {
    const bool image = ed.Image.ELFSize != 0;
    auto set = [&ed](uint32_t id, bool on) { SetMenuState(ed, id, on ? MS_ENABLED : MS_GREYED); };
    for (uint32_t id : {MNU_COPY, MNU_COPYWORDS, MNU_COPY_PS2, MNU_COPY_PS1, MNU_COPY_N64, MNU_COPY_PNACH,
                        MNU_PASTE, MNU_RESTORE, MNU_FILLNOP, MNU_FOLLOW})
        set(id, image);
    set(MNU_UNDO, image && ed.EditHistory.CanUndo());
    set(MNU_REDO, image && ed.EditHistory.CanRedo());
    set(MNU_BACK, CanGoBack(ed));
    set(MNU_FORWARD, CanGoForward(ed));
}

namespace {

// A dialog or a command on the image closes an open edit without storing it.
void CancelEdit(Editor& ed) {
    if (ed.lvEditedItem.active) MainCommand(ed, LSV_ENDEDIT, 0);
}

// The range the commands work on: the selection, else the selected row.
bool Range(Editor& ed, uint32_t& first, uint32_t& rows) {
    if (ed.Image.ELFSize == 0) return false;
    if (ed.ListRange.any) {
        first = ed.ListRange.first();
        rows = ed.ListRange.rows();
        return true;
    }
    if (ed.ListSelection < 0) return false;
    first = ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection);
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
bool CopyRange(Editor& ed, uint32_t& first, uint32_t& rows) {
    if (!Range(ed, first, rows)) return false;
    if (rows <= kMaxCopyRows) return true;
    SetStatus(ed, 1,
              "Too many rows to copy (at most " + std::to_string(kMaxCopyRows) + "): use Save As Text");
    return false;
}

void CopyRows(Editor& ed, uint32_t format) {
    uint32_t first, rows;
    if (!CopyRange(ed, first, rows)) return;
    std::vector<char> text;
    TextWriter out;
    out.AttachMemory(&text);
    WriteDisPage(ed.Image, out, first, rows, format);
    out.Flush();
    TheHost(ed).SetClipboardText(ToClipboard(text));
}

void CopyWords(Editor& ed) {
    uint32_t first, rows;
    if (!CopyRange(ed, first, rows)) return;
    const bool elf = ed.Image.mode().FileType == FT_ELF;
    std::string text;
    text.reserve(size_t(rows) * 9);
    char hex[9];
    hex[8] = '\n';
    for (uint64_t r = 0; r < rows; ++r) {
        uint64_t p = first + 4 * r;
        if (p > 0xFFFFFFFFu || (!elf && p >= ed.Image.ELFSize)) break; // as the listing: the rows that exist
        PutHex8(hex, WordAtPosition(ed.Image, uint32_t(p)));
        text.append(hex, 9);
    }
    TheHost(ed).SetClipboardText(text);
}

// The page again with the same rows and range selected (a rebuild alone drops the row).
void Rebuild(Editor& ed) {
    int s = ed.ListSelection;
    ShowPage(ed);
    if (s >= 0 && size_t(s) < ed.ListRows.size()) ed.ListSelection = s;
    NotifyView(ed, VIEW_SELECTION | VIEW_COLORS);
}

void AfterChange(Editor& ed) {
    if (ed.Image.eModified == 1) {
        SetStatus(ed, 0, "Modified");
        for (uint32_t id : {MNU_SAVECHANGES, MNU_CODES_PS2, MNU_CODES_PS1, MNU_CODES_N64})
            SetMenuState(ed, id, MS_ENABLED);
    }
    Rebuild(ed);
}

void Paste(Editor& ed) {
    if (ed.Image.ELFSize == 0) return;
    CancelEdit(ed);
    uint32_t first = ed.Image.CurrAddy, rows;
    Range(ed, first, rows);
    PasteResult r = ParsePaste(ed.Image, TheHost(ed).ClipboardText(), first, ed.Words);
    if (!r.ok) {
        SetStatus(ed, 1, r.Message());
        return;
    }
    if (r.writes.empty()) return;
    RecordEditStep(ed, r.writes);
    AfterChange(ed);
}

void Fill(Editor& ed) {
    uint32_t first, rows;
    if (!Range(ed, first, rows)) return;
    CancelEdit(ed);
    std::vector<WordWrite> writes;
    writes.reserve(rows);
    for (uint64_t r = 0; r < rows; ++r)
        writes.push_back({uint32_t(first + 4 * r), 0, true});
    if (RecordEditStep(ed, writes) != 0) AfterChange(ed);
}

void Restore(Editor& ed) {
    uint32_t first, rows;
    if (!Range(ed, first, rows)) return;
    CancelEdit(ed);
    RecordEditStep(ed, ed.EditHistory.RestoreWrites(first, first + 4 * (rows - 1)));
    AfterChange(ed);
}

void StepHistory(Editor& ed, bool undo) {
    CancelEdit(ed);
    if (!(undo ? ed.EditHistory.Undo() : ed.EditHistory.Redo())) return;
    ShowHistoryState(ed);
    Rebuild(ed);
}

} // namespace

bool EditLoopCommand(Editor& ed, uint32_t id, uint32_t param) {
    (void)param;
    if (id >= MNU_RECENT1 && id < MNU_RECENT1 + 8) {
        OpenRecent(ed, id - MNU_RECENT1);
        return true;
    }
    // The keys reach here also while an item is greyed (Right, Left, the mouse buttons).
    if (!MenuEnabled(ed, id)) return id >= MNU_COPY && id <= MNU_FORWARD;
    switch (id) {
    case MNU_COPY:
        CopyRows(ed, CODES_LISTING);
        break;
    case MNU_COPYWORDS:
        CopyWords(ed);
        break;
    case MNU_COPY_PS2:
        CopyRows(ed, CODES_PS2);
        break;
    case MNU_COPY_PS1:
        CopyRows(ed, CODES_PS1);
        break;
    case MNU_COPY_N64:
        CopyRows(ed, CODES_N64);
        break;
    case MNU_COPY_PNACH:
        CopyRows(ed, CODES_PNACH);
        break;
    case MNU_PASTE:
        Paste(ed);
        break;
    case MNU_UNDO:
        StepHistory(ed, true);
        break;
    case MNU_REDO:
        StepHistory(ed, false);
        break;
    case MNU_RESTORE:
        Restore(ed);
        break;
    case MNU_FILLNOP:
        Fill(ed);
        break;
    case MNU_FOLLOW:
        DoFollow(ed);
        break;
    case MNU_BACK:
        DoBack(ed);
        break;
    case MNU_FORWARD:
        DoForward(ed);
        break;
    default:
        return false;
    }
    return true;
}
