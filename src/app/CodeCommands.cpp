// Codes in and out: pnach export, applying a code list, comparing with another file.
#include "app/CodeCommands.h"
#include "app/Process.h"
#include "app/CommandTable.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/EditorPrefs.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "app/Page.h"
#include "app/Undo.h"

#include "core/codes/CheatDatabase.h"
#include "core/codes/CodeList.h"
#include "core/codes/Diff.h"
#include "core/image/Elf.h"
#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/codes/Pnach.h"
#include "core/image/Settings.h"
#include "core/image/WordImage.h"

#include <optional>
#include <string>
#include <vector>

namespace {

void CloseEditBox(Editor& ed) {
    CancelEdit(ed);
}

// Selects the row at `position`, turning the page only when it does not show it.
void ShowMarkedRow(Editor& ed, uint32_t position) {
    const uint32_t d = position - ed.Image.CurrAddy;
    if (!(position >= ed.Image.CurrAddy && d % 4 == 0 && d / 4 < ed.ListRows.size())) {
        ed.Image.CurrAddy = position;
        ShowPage(ed);
    } else {
        ShowPage(ed); // the marks' colours
    }
    SelectListRow(ed, int((position - ed.Image.CurrAddy) / 4));
}

// As after a committed edit: the status and the exports of the changed words.
void ShowChanges(Editor& ed) {
    if (ed.Image.eModified == 1) ShowModified(ed);
}

// The report for a message box: a file that is no code list (an image picked by mistake) would
// skip every line, so only the first notes are listed before the counts.
std::string ReportText(const ApplyResult& r) {
    constexpr size_t kShown = 30;
    const std::string full = r.Report();
    if (r.notes.size() <= kShown) return full;
    std::string text;
    for (size_t i = 0; i < kShown; ++i)
        text += r.notes[i] + "\n";
    text += "(" + std::to_string(r.notes.size() - kShown) + " more)\n";
    return text + full.substr(full.rfind('\n') + 1);
}

void DoPnachExport(Editor& ed) {
    if (ProcessorOf(ed.Image.mode().Language) != CPU_R5900) return;
    CloseEditBox(ed);
    // The emulator looks a pnach up by the CRC of the game's ELF.
    std::string suggested;
    if (ed.Image.mode().FileType == FT_ELF && ed.Image.eFileCRC)
        suggested = PnachFileName(*ed.Image.eFileCRC, ed.Image.eFileName);
    std::string path;
    if (!TheHost(ed).PromptSaveAs(path, suggested)) return;
    PrintDisFile(ed.Image, path.c_str(), 1, CODES_PNACH);
}

void DoApplyCodes(Editor& ed) {
    CloseEditBox(ed);
    if (ed.Image.ELFSize == 0) return;
    std::string path;
    uint32_t readOnly = 0;
    if (!DoFileOpen(TheHost(ed), path, readOnly)) return;
    std::string text;
    if (!ReadCodeFile(path, text)) {
        TheHost(ed).Message("Unable to open file (ApplyCodes,1).", "Error");
        return;
    }
    CodeList list;
    if (LooksLikeCheatDatabase(text)) {
        // A database holds many cheats, of many games: the one to apply is picked from a list.
        const std::vector<CheatEntry> all = ReadCheatDatabase(text);
        const std::vector<const CheatEntry*> mine = CheatsForImage(all, ed.Image);
        if (mine.empty()) {
            TheHost(ed).Message("The database holds no cheats for this image.", "Apply Codes");
            return;
        }
        std::vector<std::string> titles;
        const std::string listed = CheatListText(mine);
        for (size_t at = 0; at < listed.size();) {
            size_t nl = listed.find('\n', at);
            titles.push_back(listed.substr(at, nl - at));
            at = nl + 1;
        }
        size_t pick = 0;
        if (!TheHost(ed).ChooseItem("Apply Codes", "C&heat:", titles, pick) || pick >= mine.size()) return;
        list = ReadCheatCodes(*mine[pick], ed.Image.mode().Language);
    } else {
        list = ReadCodeList(text.data(), text.size(), ed.Image.mode().Language);
    }
    ApplyCodesAsEdit(ed, list, "Apply Codes", CodeReport::Always);
}

} // namespace

void ApplyCodesAsEdit(Editor& ed, const CodeList& list, const std::string& caption, CodeReport report) {
    // The core stores the writes straight into the image; they are put back and stored again
    // through the history, so the whole list is one step that undo takes back.
    const std::vector<uint8_t> marks = ed.Image.ModData;
    const uint8_t modified = ed.Image.eModified;
    ApplyResult r = ApplyCodeList(ed.Image, list);
    std::vector<WordWrite> before, after;
    before.reserve(r.changed.size());
    after.reserve(r.changed.size());
    for (const WordChange& c : r.changed) {
        before.push_back({c.position, c.before, false});
        after.push_back({c.position, c.after, true});
    }
    ImageWords(ed.Image).Put(before.data(), before.size());
    ed.Image.ModData = marks;
    ed.Image.eModified = modified;
    RecordEditStep(ed, after);
    ShowPage(ed);
    ShowChanges(ed);
    const std::string text = ReportText(r);
    if (report == CodeReport::WhenSkipped) SetStatus(ed, 1, text.substr(text.rfind('\n') + 1));
    if (report == CodeReport::Always || r.skippedLines != 0) TheHost(ed).Message(text, caption);
}

namespace {

void DoCompare(Editor& ed) {
    CloseEditBox(ed);
    if (ed.Image.ELFSize == 0) return;
    std::string path;
    uint32_t readOnly = 0;
    if (!DoFileOpen(TheHost(ed), path, readOnly)) return;
    std::vector<uint8_t> other;
    uint32_t size = LoadComparedFile(ed.Image, path, other); // a failure shows the loader's message
    if (size == 0) return;
    DiffResult d = DiffWithImage(ed.Image, other.data(), size);
    // Offsets to row positions: in an ELF mode through the section each run lies in.
    const bool elf = ed.Image.mode().FileType == FT_ELF;
    const std::vector<WordRun> runs = ListedRuns(ed.Image);
    const ImageWords image(ed.Image);
    std::vector<WordWrite> writes;
    writes.reserve(d.offsets.size());
    size_t k = 0;
    for (uint32_t o : d.offsets) {
        while (k + 1 < runs.size() && o >= runs[k].end)
            ++k;
        uint32_t p = elf ? o + runs[k].delta : o;
        writes.push_back({p, image.Word(p), true});
    }
    // The marks record differences, not edits: Modified stays as it was, and an image that was as
    // saved stays at its saved point.
    const uint8_t modified = ed.Image.eModified;
    const std::string status = ed.StatusText[0];
    const bool atSaved = ed.EditHistory.AtSavedPoint() || (modified == 0 && !ed.EditHistory.CanUndo());
    RecordEditStep(ed, writes);
    ed.Image.eModified = modified;
    if (modified == 0 && atSaved && ed.SavedPointIsFile) ed.EditHistory.MarkSaved();
    SetStatus(ed, 0, status);
    if (writes.empty()) {
        ShowPage(ed);
    } else {
        ed.ChangesShown = true; // the exports of the changes write the difference
        ShowMarkedRow(ed, writes.front().position);
    }
    SetStatus(ed, 1, WordsDifferText(d.offsets.size()));
    if (d.SizesDiffer()) TheHost(ed).Message(d.SizeNote(), "Compare With File");
}

} // namespace

namespace {
// The marked word after or before `from`, by row position.
std::optional<uint32_t> MarkedNear(const Editor& ed, uint32_t from, bool forward) {
    const ImageState& img = ed.Image;
    const uint32_t ws = EffectiveWordSize(img.mode());
    const bool elf = img.mode().FileType == FT_ELF;
    std::optional<uint32_t> best;
    for (size_t byte = 0; byte < img.ModData.size(); ++byte) {
        if (img.ModData[byte] == 0) continue;
        for (uint32_t bit = 0; bit < 8; ++bit) {
            const uint64_t o = (uint64_t(byte) * 8 + bit) * ws;
            if (o > 0xFFFFFFFFu || !GetBitFlag(img.ModData.data(), uint32_t(byte * 8 + bit))) continue;
            uint32_t p = uint32_t(o);
            if (elf && !MapELF32Offset(img, uint32_t(o), p)) continue;
            if (forward ? (p > from && (!best || p < *best)) : (p < from && (!best || p > *best))) best = p;
        }
    }
    return best;
}

void StepToMarked(Editor& ed, bool forward) {
    if (ed.Image.ELFSize == 0) return;
    CloseEditBox(ed);
    const uint32_t from = ed.ListSelection >= 0 ? ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection)
                          : forward             ? ed.Image.CurrAddy - 1
                                                : ed.Image.CurrAddy;
    std::optional<uint32_t> p = MarkedNear(ed, from, forward);
    if (!p) {
        SetStatus(ed, 1, forward ? "No marked word after this row" : "No marked word before this row");
        return;
    }
    ShowMarkedRow(ed, *p);
}

// The emulator runs PS2 code only: the pnach item follows the other code exports in an R5900 mode.
bool PnachShown(const Editor& ed) {
    return ProcessorOf(ed.Image.mode().Language) == CPU_R5900 && ed.ChangesShown;
}

const CommandRow kRows[] = {
    {MNU_CODES_PNACH, DoPnachExport, PnachShown, nullptr, {MenuId::File, "Save Changes As &Codes", 73},
     "PCSX2 &pnach"},
    {MNU_APPLYCODES, DoApplyCodes, HasImage, nullptr, {MenuId::File, nullptr, 110}, "&Apply Codes...",
     "Ctrl+Shift+A"},
    {MNU_COMPARE, DoCompare, HasImage, nullptr, {MenuId::File, nullptr, 120}, "Co&mpare With File...",
     "Ctrl+Shift+D"},
    {MNU_NEXTMARK, [](Editor& ed) { StepToMarked(ed, true); }, HasImage, nullptr, {MenuId::Edit, nullptr, 160},
     "Ne&xt Marked Word", "Ctrl+Down"},
    {MNU_PREVMARK, [](Editor& ed) { StepToMarked(ed, false); }, HasImage, nullptr, {MenuId::Edit, nullptr, 170},
     "Pre&vious Marked Word", "Ctrl+Up"},
};
} // namespace

std::span<const CommandRow> CodeCommandRows() {
    return kRows;
}
