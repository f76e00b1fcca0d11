// The editing loop's commands: copy, paste, undo and redo, restore, fill, follow and back.
#include "app/Process.h"
#include "app/EditLoop.h"

#include "app/CodeCommands.h"
#include "app/CommandTable.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/EditorPrefs.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "app/Page.h"
#include "app/SymbolCommands.h"
#include "app/Undo.h"

#include "core/image/Edit.h"
#include "core/codes/CodeList.h"
#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/codes/Paste.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "core/image/WordImage.h"

#include <algorithm>


namespace {

constexpr const char* kCopyCodes = "Copy &As Codes";
constexpr const char* kRecent = "&Recent";

constexpr ContextItem kListMenu[] = {
    {nullptr, MNU_COPY},
    {nullptr, MNU_COPYWORDS},
    {kCopyCodes, MNU_COPY_PS2},
    {kCopyCodes, MNU_COPY_PS1},
    {kCopyCodes, MNU_COPY_N64},
    {kCopyCodes, MNU_COPY_PNACH},
    {nullptr, 0},
    {nullptr, MNU_PASTE},
    {nullptr, MNU_UNDO},
    {nullptr, MNU_REDO},
    {nullptr, MNU_RESTORE},
    {nullptr, MNU_FILLNOP},
    {nullptr, 0},
    {nullptr, MNU_FOLLOW},
    {nullptr, MNU_BACK},
    {nullptr, MNU_FORWARD},
    {nullptr, MNU_FINDREFS},
    {nullptr, MNU_GOTO},
    {nullptr, 0},
    {nullptr, MNU_NAMEADDRESS},
    {nullptr, MNU_FREEZE},
    {nullptr, MNU_UNFREEZE},
};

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

// The clipboard gets the lines as the exports write them, CR LF included.
std::string ToClipboard(const std::vector<char>& text) {
    return std::string(text.begin(), text.end());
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
    if (std::string why = RomPageProblem(ed.Image, format, first, rows); !why.empty()) {
        SetStatus(ed, 1, why); // nothing copied: a code would write something else
        return;
    }
    std::vector<char> text;
    AtomicWriter out;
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
    text.reserve(size_t(rows) * 10);
    char hex[10];
    hex[8] = '\r', hex[9] = '\n';
    for (uint64_t r = 0; r < rows; ++r) {
        uint64_t p = first + 4 * r;
        if (p > 0xFFFFFFFFu || (!elf && p >= ed.Image.ELFSize)) break; // as the listing: the rows that exist
        PutHex8(hex, WordAtPosition(ed.Image, uint32_t(p)));
        text.append(hex, 10);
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
    if (ed.Image.eModified == 1) ShowModified(ed);
    Rebuild(ed);
}

void Paste(Editor& ed) {
    if (ed.Image.ELFSize == 0) return;
    CancelEdit(ed);
    uint32_t first = ed.Image.CurrAddy, rows;
    Range(ed, first, rows);
    const std::string block = TheHost(ed).ClipboardText();
    // Lines copied as codes carry their own addresses and sizes: they apply as Apply Codes' do.
    if (IsCodeBlock(ed.Image, block, ed.Words)) {
        ApplyCodesAsEdit(ed, ReadCodeList(block.data(), block.size(), ed.Image.mode().Language), "Paste",
                         CodeReport::WhenSkipped);
        return;
    }
    PasteResult r = ParsePaste(ed.Image, block, first, ed.Words);
    if (!r.ok) {
        SetStatus(ed, 1, r.Message());
        return;
    }
    SetStatus(ed, 1, ""); // a refusal said before holds no more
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
    // Every word back to its saved value: the image is its file again.
    if (ed.SavedPointIsFile &&
        std::all_of(ed.Image.ModData.begin(), ed.Image.ModData.end(), [](uint8_t b) { return b == 0; })) {
        ed.Image.eModified = 0;
        ed.EditHistory.MarkSaved();
        SetStatus(ed, 0, ed.SavedPointStatus);
    }
    AfterChange(ed);
}

void StepHistory(Editor& ed, bool undo) {
    CancelEdit(ed);
    if (StepNameHistory(ed, undo)) return;
    if (!(undo ? ed.EditHistory.Undo() : ed.EditHistory.Redo())) return;
    ShowHistoryState(ed);
    Rebuild(ed);
}

bool CanUndo(const Editor& ed) {
    return HasImage(ed) && (ed.EditHistory.CanUndo() || NameStepWaiting(ed, true));
}
bool CanRedo(const Editor& ed) {
    return HasImage(ed) && (ed.EditHistory.CanRedo() || NameStepWaiting(ed, false));
}
bool CanFollow(const Editor& ed) {
    if (!HasImage(ed) || ed.ListSelection < 0) return false;
    // Finding the target only reads the editor.
    Editor& e = const_cast<Editor&>(ed);
    std::optional<uint32_t> t = FollowTarget(e, ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection));
    return t && e.Words.Holds(*t);
}
bool HasBack(const Editor& ed) {
    return !ed.Backward.empty();
}
bool HasForward(const Editor& ed) {
    return !ed.Onward.empty();
}
template <size_t I> bool HasRecent(const Editor&) {
    return I < RecentFileCount();
}
template <size_t I> void Recent(Editor& ed) {
    OpenRecent(ed, I);
}
template <uint32_t Format> void Copy(Editor& ed) {
    CopyRows(ed, Format);
}

const CommandRow kRows[] = {
    {MNU_UNDO, [](Editor& ed) { StepHistory(ed, true); }, CanUndo, nullptr, {MenuId::Edit, nullptr, 30}, "&Undo",
     "Ctrl+Z"},
    {MNU_REDO, [](Editor& ed) { StepHistory(ed, false); }, CanRedo, nullptr, {MenuId::Edit, nullptr, 40}, "&Redo",
     "Ctrl+Y", "Ctrl+Shift+Z"},
    {MNU_COPY, Copy<CODES_LISTING>, HasImage, nullptr, {MenuId::Edit, nullptr, 50}, "&Copy", "Ctrl+C"},
    {MNU_COPYWORDS, CopyWords, HasImage, nullptr, {MenuId::Edit, nullptr, 60}, "Copy &Words", "Ctrl+Shift+C"},
    {MNU_COPY_PS2, Copy<CODES_PS2>, HasImage, nullptr, {MenuId::Edit, kCopyCodes, 70}, "PS&2"},
    {MNU_COPY_PS1, Copy<CODES_PS1>, HasImage, nullptr, {MenuId::Edit, kCopyCodes, 71}, "PS&1"},
    {MNU_COPY_N64, Copy<CODES_N64>, HasImage, nullptr, {MenuId::Edit, kCopyCodes, 72}, "&N64"},
    {MNU_COPY_PNACH, Copy<CODES_PNACH>, HasImage, nullptr, {MenuId::Edit, kCopyCodes, 73}, "PCSX2 &pnach"},
    {MNU_PASTE, Paste, HasImage, nullptr, {MenuId::Edit, nullptr, 80}, "&Paste", "Ctrl+V"},
    // Restore Original's text shows no key; Ctrl+Shift+R works all the same.
    {MNU_RESTORE, Restore, HasImage, nullptr, {MenuId::Edit, nullptr, 90}, "Restore &Original", nullptr,
     "Ctrl+Shift+R"},
    {MNU_FILLNOP, Fill, HasImage, nullptr, {MenuId::Edit, nullptr, 100}, "F&ill With NOP", "Ctrl+Del"},
    {MNU_FOLLOW, DoFollow, CanFollow, nullptr, {MenuId::Edit, nullptr, 110}, "Fo&llow", "Right", nullptr, true},
    {MNU_BACK, DoBack, HasBack, nullptr, {MenuId::Edit, nullptr, 120}, "&Back", "Alt+Left"},
    {MNU_FORWARD, DoForward, HasForward, nullptr, {MenuId::Edit, nullptr, 130}, "Forwar&d", "Alt+Right"},
    // The names are set when the list is read.
    {MNU_RECENT1, Recent<0>, HasRecent<0>, nullptr, {MenuId::File, kRecent, 180}},
    {MNU_RECENT1 + 1, Recent<1>, HasRecent<1>, nullptr, {MenuId::File, kRecent, 181}},
    {MNU_RECENT1 + 2, Recent<2>, HasRecent<2>, nullptr, {MenuId::File, kRecent, 182}},
    {MNU_RECENT1 + 3, Recent<3>, HasRecent<3>, nullptr, {MenuId::File, kRecent, 183}},
    {MNU_RECENT1 + 4, Recent<4>, HasRecent<4>, nullptr, {MenuId::File, kRecent, 184}},
    {MNU_RECENT1 + 5, Recent<5>, HasRecent<5>, nullptr, {MenuId::File, kRecent, 185}},
    {MNU_RECENT1 + 6, Recent<6>, HasRecent<6>, nullptr, {MenuId::File, kRecent, 186}},
    {MNU_RECENT1 + 7, Recent<7>, HasRecent<7>, nullptr, {MenuId::File, kRecent, 187}},
};

} // namespace

std::span<const ContextItem> ListContextMenu() {
    return kListMenu;
}

std::span<const CommandRow> EditLoopCommandRows() {
    return kRows;
}
