// Start-up state, command dispatch and close of the main window.
#include "app/Process.h"
#include "app/MainCommands.h"
#include "app/CommandTable.h"
#include "app/CheatListWindow.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/EditorPrefs.h"
#include "app/InPlaceEdit.h"
#include "app/Live.h"
#include "app/Menu.h"
#include "app/OpenMode.h"
#include "app/Page.h"
#include "app/SymbolCommands.h"
#include "app/Undo.h"
#include "app/UserMode.h"

#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/files/SaveStates.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/image/Messages.h"
#include "core/image/Prefs.h"
#include "core/files/SaveStates.h"
#include "core/image/Settings.h"

#include <algorithm>
#include <filesystem>

const char* const kMainCaption = "ELF Vorpane v1.01";

Editor::Editor() : Image(Settings.CurrentMode), MainTitle(kMainCaption) {}

// With `menus` the item states are compared with those the view last drew, as a command may have
// changed any of them.
static void FlushView(Editor& ed, bool menus = false) {
    unsigned what = ed.PendingView;
    ed.PendingView = 0;
    if (what & (VIEW_PAGE | VIEW_SELECTION)) UpdateTargetText(ed);
    if (ed.view) {
        if (menus || (what & VIEW_MENUS)) {
            std::vector<uint8_t> states = MenuSnapshot(ed);
            if (states != ed.MenusShown) what |= VIEW_MENUS;
            ed.MenusShown = std::move(states);
        }
        if (what) ed.view->Changed(ed, what);
    }
    ed.ChangedRows = {};
}

// Core's messages go to the host of the editor that acted last; the settings' and the core's
// message sink are process-wide, the editors are not.
static Editor* MessageEditor = nullptr;

static void RouteMessages(Editor& ed) {
    if (MessageEditor == &ed) return;
    MessageEditor = &ed;
    SetMessageSink([](const std::string& text, const std::string& caption) {
        if (!MessageEditor || !MessageEditor->host) return;
        FlushView(*MessageEditor);
        MessageEditor->host->Message(text, caption);
    });
}

Editor::~Editor() {
    if (MessageEditor != this) return;
    MessageEditor = nullptr;
    SetMessageSink({});
}

CommandScope::CommandScope(Editor& ed, bool menus) : ed_(ed) {
    ++ed.CommandDepth;
    ed.CommandMenus |= menus;
    if (ed.host) RouteMessages(ed);
    // The settings are process-wide: a command shows the image as they stand now.
    ed.Image.Show = ProcessShowChoices();
}

CommandScope::~CommandScope() {
    if (--ed_.CommandDepth != 0) return;
    // The settings keep the mode of the window that acted last; a new window starts in it.
    Settings.CurrentMode = ed_.Image.Mode;
    const bool menus = ed_.CommandMenus;
    ed_.CommandMenus = false;
    FlushView(ed_, menus);
}

Host& TheHost(Editor& ed) {
    FlushView(ed, true);
    return ed.host ? *ed.host : ed.noHost;
}

void AttachEditor(Editor& ed, Host* host, View* view) {
    ed.host = host;
    ed.view = view;
    if (host) {
        RouteMessages(ed);
    } else if (MessageEditor == &ed) {
        MessageEditor = nullptr;
        SetMessageSink({});
    }
}

void NotifyView(Editor& ed, unsigned what) {
    ed.PendingView |= what;
    if (!ed.CommandDepth) FlushView(ed);
}

void SetStatus(Editor& ed, int part, const std::string& text) {
    if (part < 0 || part > 1) return;
    ed.StatusText[size_t(part)] = text;
    NotifyView(ed, VIEW_STATUS);
}

static void SetTitleFromFile(Editor& ed) {
    size_t cut = ed.Image.eFileName.find_last_of('/');
    ed.MainTitle = std::string(kMainCaption) + " - " +
                   (cut == std::string::npos ? ed.Image.eFileName : ed.Image.eFileName.substr(cut + 1));
    NotifyView(ed, VIEW_TITLE);
}

void ResetEditor(Editor& ed) {
    ed.ListRows.clear();
    ed.ListSelection = -1;
    ed.lvEditedItem = {};
    ed.EditBoxText.clear();
    ed.EditBoxLimit = 255;
    ed.MainTitle = kMainCaption;
    ed.StatusText = {};
    ed.ImageHasFile = false;
    ed.ModeItem = 0;
    ed.OpenedFileType = 0;
    ed.ChangesShown = false;
    ClearEditHistory(ed);
    NotifyView(ed, VIEW_TITLE | VIEW_STATUS | VIEW_PAGE | VIEW_SELECTION | VIEW_EDIT | VIEW_MENUS);
}

static bool IsModeItem(uint32_t id) {
    return (id >= MNU_PS2_ELF && id <= MNU_PS1_RAM && id != MNU_PS1_ELF) || id == MNU_CUSTOM1 ||
           id == MNU_CUSTOM2 || (id >= MNU_P2S && id <= MNU_M64P);
}

void InitNewWindow(Editor& ed) {
    ed.Image.Mode = Settings.CurrentMode;
    // A damaged settings file can name any id; only a real mode item gets the mark.
    uint32_t modeItem = 0x300 | ed.Image.Mode.ModeId;
    ed.ModeItem = IsModeItem(modeItem) ? modeItem : 0;
    ed.OpenedFileType = 0;
    ed.ChangesShown = false;
    ed.MainTitle = kMainCaption;
    ed.StatusText = {};
    NotifyView(ed, VIEW_TITLE | VIEW_STATUS | VIEW_MENUS);
}

void InitMainWindow(Editor& ed) {
    EditorPrefs().Load(PrefsFileFor(INIFile)); // a damaged or unreadable file leaves the defaults
    LoadDecodePrefs();
    LoadRecentFiles(ed);
    InitNewWindow(ed);
}

// The file's own layout: the header exactly as it was split off when read (none after New), or
// the save state the image is the RAM of, whatever mode is in force now.
static bool WriteImage(Editor& ed) {
    return SaveImageFile(ed.Image, ed.Image.eFileName.c_str(), uint32_t(ed.Image.hData.size())) != 0;
}

static bool SaveImage(Editor& ed) {
    if (!WriteImage(ed)) return false;
    MarkEditSaved(ed);
    ed.Image.eModified = 0;
    SetStatus(ed, 0, "Saved");
    ClearMarks(ed.Image);
    NotifyView(ed, VIEW_COLORS);
    return true;
}

static bool SaveImageAs(Editor& ed) {
    std::string path;
    if (!DoFileSave(TheHost(ed), path)) return false;
    ed.Image.eFileName = path;
    if (!WriteImage(ed)) return false;
    MarkEditSaved(ed);
    NoteRecentFile(ed, ed.Image.eFileName);
    SetTitleFromFile(ed);
    ed.Image.eModified = 0;
    SetStatus(ed, 0, "Saved");
    ed.Image.eReadOnly = 0;
    ClearMarks(ed.Image);
    ed.ImageHasFile = true;
    NotifyView(ed, VIEW_COLORS);
    return true;
}

// Before unsaved changes are dropped: "Save before exit?" on close, "Save changes to NAME?" when
// another image replaces this one. false when the user cancelled, or asked for a save that did not
// happen (failed or cancelled): the caller then keeps the image.
bool OfferSave(Editor& ed, bool closing, bool nameFile) {
    if (ed.Image.eModified != 1) return true;
    std::string name = "Untitled";
    if (ed.ImageHasFile) name = std::filesystem::path(ed.Image.eFileName).filename().string();
    if (IsLive(ed)) name = LiveTitle(ed); // the caption's name: the edits are the game's RAM
    // Among several windows the question says which one's file it is about.
    const std::string exit = nameFile ? "Save " + name + " before exit?" : "Save before exit?";
    Host::Answer a = closing ? TheHost(ed).AskYesNoCancel(exit, "Warning")
                             : TheHost(ed).AskSaveChanges("Save changes to " + name + "?", "Warning");
    if (a == Host::Answer::Cancel) return false;
    if (a == Host::Answer::No) return true;
    // An image made by New has no file of its own: writing eFileName would overwrite the last
    // file opened, so it goes through Save As.
    if (ed.Image.eReadOnly == 1 || !ed.ImageHasFile) return SaveImageAs(ed);
    return SaveImage(ed);
}

static void ClearStatus(Editor& ed) {
    SetStatus(ed, 0, "");
    SetStatus(ed, 1, "");
}

bool OpenPath(Editor& ed, const std::string& path, uint32_t readOnly) {
    CommandScope scope(ed);
    CancelEdit(ed);
    ModeOffer offer = OfferedMode(ed, path);
    if (offer.cmd != 0 && TheHost(ed).AskYesNo(offer.question, "Warning")) MainCommand(ed, offer.cmd);
    // A failed open keeps everything as it was: the image, title, menus and page.
    if (!OpenImage(ed.Image, path, readOnly)) return false;
    DetachGame(ed);
    ClearStatus(ed); // nothing said of the last image holds for this one
    if (ed.Image.State && !ed.Image.State->note.empty()) SetStatus(ed, 1, ed.Image.State->note);
    ClearEditHistory(ed);
    NoteRecentFile(ed, path);
    ed.ImageHasFile = true;
    ShowPage(ed);
    SetTitleFromFile(ed);
    ed.OpenedFileType = ed.Image.mode().FileType;
    SymbolsImageChanged(ed, path);
    return true;
}

static void DoOpen(Editor& ed) {
    CancelEdit(ed);
    if (!OfferSave(ed)) return;
    std::string path;
    uint32_t readOnly = 0;
    if (!DoFileOpen(TheHost(ed), path, readOnly)) return;
    OpenPath(ed, path, readOnly);
}

static bool IsNewFileMode(int cmd) {
    return cmd >= int(MNU_PS2_ELF) && cmd <= int(MNU_PS1_RAM) && cmd != int(MNU_PS1_ELF);
}

static void DoNew(Editor& ed) {
    CancelEdit(ed);
    if (!OfferSave(ed)) return;
    uint32_t size = 0;
    int cmd = TheHost(ed).RunNewFileDialog(size);
    if (cmd == 0 || !IsNewFileMode(cmd)) return;
    DetachGame(ed);
    MainCommand(ed, uint32_t(cmd));
    NewImage(ed.Image, uint32_t(cmd), size); // shows its own message when memory runs out
    ClearStatus(ed);
    ClearEditHistory(ed);
    ed.Image.hData.clear(); // a new image has no header of its own
    ed.ImageHasFile = false;
    ed.Image.eModified = 0;
    ed.Image.CurrAddy = 0;
    SymbolsImageChanged(ed, {});
    ShowPage(ed);
}

static void DoExport(Editor& ed, uint32_t changedOnly, uint32_t format) {
    CancelEdit(ed);
    std::string path;
    if (!DoFileSave(TheHost(ed), path)) return;
    PrintDisFile(ed.Image, path.c_str(), changedOnly, format);
}

static void DoSavePage(Editor& ed) {
    CancelEdit(ed);
    std::string path;
    if (!DoFileSave(TheHost(ed), path)) return;
    int rows = std::max(CalcPageSize(ed), 0); // a list too small for a row writes none
    PrintDisPage(ed.Image, path.c_str(), ed.Image.CurrAddy, uint32_t(rows), CODES_LISTING);
}

static void DoChooseColor(Editor& ed, uint32_t& field) {
    CancelEdit(ed);
    uint32_t c = field;
    if (TheHost(ed).ChooseColor(c, Settings.CustomColors)) field = c;
    NotifyView(ed, VIEW_COLORS);
}

static void DoBuiltinMode(Editor& ed, uint32_t id) {
    ed.ModeItem = id;
    SelectBuiltinMode(id, ed.Image.Mode);
    ClearEditHistory(ed); // the words of its steps are read another way now
}

static void DoCustomMode(Editor& ed, uint32_t id) {
    CancelEdit(ed);
    size_t i = id & 0xF;
    Settings.CurrentMode = Settings.CustomModes[i]; // the record the dialog edits
    ed.UserModeSlot = int(i);
    int set = TheHost(ed).RunUserModeDialog();
    ed.UserModeSlot = -1;
    if (set == 0) {
        Settings.CurrentMode = Settings.CustomModes[i]; // closed without "Set": the record as stored
        ed.Image.Mode = Settings.CurrentMode;
        return;
    }
    Settings.CustomModes[i] = Settings.CurrentMode;
    ed.Image.Mode = Settings.CurrentMode;
    ed.ModeItem = id;
    ClearEditHistory(ed);
    // The rows are read another way now; an empty list stays empty until an image exists.
    if (ed.Image.ELFSize != 0) ShowPage(ed);
    NotifyView(ed, VIEW_MENUS);
}

void MainCommand(Editor& ed, uint32_t id) {
    CommandScope scope(ed);
    const CommandRow* row = FindCommand(id);
    // A greyed item's keys (Right, Left, the mouse buttons) still arrive; they do nothing.
    if (row && CommandEnabled(ed, *row)) row->run(ed);
}

bool MainClose(Editor& ed, bool lastWindow, bool nameFile) {
    CancelEdit(ed);
    if (!OfferSave(ed, true, nameFile) || !OfferSaveCheatList(ed)) return false;
    TheHost(ed).CloseSearchWindow();
    FreeShit(ed.Image);
    if (!lastWindow) return true;
    SaveProcessSettings();
    // The second file is made only once a preference of its own exists.
    std::string prefsPath = PrefsFileFor(INIFile);
    std::error_code ec;
    if (!EditorPrefs().Entries().empty() || std::filesystem::exists(prefsPath, ec))
        EditorPrefs().Save(prefsPath);
    return true;
}

void JumpTo(Editor& ed, uint32_t position) {
    CommandScope scope(ed);
    CancelEdit(ed);
    NoteJumpFrom(ed);
    ed.Image.CurrAddy = position;
    ShowPage(ed);
    SelectListRow(ed, 0); // the row turned to, for Enter and F2
}

// When the items are enabled and checked.
bool HasImage(const Editor& ed) {
    return ed.Image.ELFSize != 0;
}

namespace {

bool CanSave(const Editor& ed) {
    return ed.ImageHasFile && ed.Image.eReadOnly != 1;
}
bool ChangesShown(const Editor& ed) {
    return ed.ChangesShown;
}
bool HeadersShown(const Editor& ed) {
    return ed.OpenedFileType == FT_ELF || ed.OpenedFileType == FT_N64ROM ||
           IsStateFileType(ed.OpenedFileType);
}
bool Never(const Editor&) {
    return false;
}
template <uint32_t Id> bool ModeChecked(const Editor& ed) {
    return ed.ModeItem == Id;
}
// A style no item has is drawn as the first style, so that item shows the mark.
template <uint32_t Id> bool StyleChecked(const Editor&) {
    const uint32_t s = Settings.RegNameStyle;
    return s == Id || (Id == MNU_REGS_DOLLAR_LOWER && (s < MNU_REGS_DOLLAR_LOWER || s > MNU_REGS_NUMBERED));
}
// Only the checked bit counts, so a stray value never greys the item.
bool AlignChecked(const Editor&) {
    return (Settings.AlignOps & MS_CHECKED) != 0;
}

template <uint32_t Id> void SetRegStyle(Editor&) {
    Settings.RegNameStyle = Id;
}
template <uint32_t Id> void BuiltinMode(Editor& ed) {
    DoBuiltinMode(ed, Id);
}
template <uint32_t Id> void CustomMode(Editor& ed) {
    DoCustomMode(ed, Id);
}
template <uint32_t ChangedOnly, uint32_t Format> void Export(Editor& ed) {
    DoExport(ed, ChangedOnly, Format);
}

void ChooseFont(Editor& ed) {
    CancelEdit(ed);
    LogFont lf = Settings.ListFont;
    uint32_t color = Settings.TextColor;
    if (TheHost(ed).ChooseFont(lf, color)) {
        Settings.ListFont = lf;
        Settings.TextColor = color;
    }
    NotifyView(ed, VIEW_FONT | VIEW_COLORS);
}

void Search(Editor& ed) {
    if (TheHost(ed).SearchWindowOpen()) {
        TheHost(ed).RaiseSearchWindow(); // it may lie under the main window after a jump
        return;
    }
    CancelEdit(ed);
    TheHost(ed).OpenSearchWindow(ed.Image, [&ed](uint32_t p) { JumpTo(ed, p); });
}

void OpenInNewWindow(Editor& ed) {
    CancelEdit(ed);
    std::string path;
    uint32_t readOnly = 0;
    if (DoFileOpen(TheHost(ed), path, readOnly)) TheHost(ed).OpenInNewWindow(path, readOnly);
}

constexpr const char* kCodes = "Save Changes As &Codes";
constexpr const char* kMainDis = "&Main Disassembly";
constexpr const char* kEditedDis = "&Edited Disassembly";
constexpr const char* kRegNames = "&Reg Names";
constexpr const char* kPS1 = "PS&1";
constexpr const char* kPS2 = "PS&2";
constexpr const char* kN64 = "&N64";

const CommandRow kRows[] = {
    {MNU_NEW, DoNew, nullptr, nullptr, {MenuId::File, nullptr, 10}, "&New", "Ctrl+N"},
    {MNU_OPEN, DoOpen, nullptr, nullptr, {MenuId::File, nullptr, 20}, "&Open", "Ctrl+O"},
    {MNU_SAVE, [](Editor& ed) { SaveImage(ed); }, CanSave, nullptr, {MenuId::File, nullptr, 30}, "&Save", "Ctrl+S"},
    {MNU_SAVEAS,
     [](Editor& ed) {
         CancelEdit(ed);
         SaveImageAs(ed);
     },
     HasImage, nullptr, {MenuId::File, nullptr, 40}, "&Save As", "Ctrl+Shift+S"},
    {MNU_SAVETEXT, Export<0, CODES_LISTING>, HasImage, nullptr, {MenuId::File, nullptr, 50}, "&Save As Text"},
    {MNU_SAVECHANGES, Export<1, CODES_LISTING>, ChangesShown, nullptr, {MenuId::File, nullptr, 60}, "&Save Changes As Text"},
    {MNU_CODES_PS2, Export<1, CODES_PS2>, ChangesShown, nullptr, {MenuId::File, kCodes, 70}, "PS&2"},
    {MNU_CODES_PS1, Export<1, CODES_PS1>, ChangesShown, nullptr, {MenuId::File, kCodes, 71}, "PS&1"},
    {MNU_CODES_N64, Export<1, CODES_N64>, ChangesShown, nullptr, {MenuId::File, kCodes, 72}, "&N64"},
    {MNU_SAVEPAGE, DoSavePage, HasImage, nullptr, {MenuId::File, nullptr, 80}, "&Save Page As Text"},
    {MNU_OPENWINDOW, OpenInNewWindow, nullptr, nullptr, {MenuId::File, nullptr, 90}, "Open In New &Window", "Ctrl+Shift+O"},
    {MNU_EXIT, [](Editor& ed) { TheHost(ed).ExitProgram(); }, nullptr, nullptr, {MenuId::File, nullptr, 190}, "E&xit",
     "Ctrl+Q"},

    {MNU_GOTO,
     [](Editor& ed) {
         if (!ed.lvEditedItem.active) BeginEdit(ed, 0, 0);
     },
     HasImage, nullptr, {MenuId::Edit, nullptr, 10}, "&Go To", "F5,Ctrl+G"},
    {MNU_SEARCH, Search, HasImage, nullptr, {MenuId::Edit, nullptr, 20}, "&Find/Search", "Ctrl+F"},

    {MNU_FONT, ChooseFont, nullptr, nullptr, {MenuId::View, kMainDis, 10}, "Change &Font"},
    {MNU_BGCOLOR, [](Editor& ed) { DoChooseColor(ed, Settings.BackColor); }, nullptr, nullptr, {MenuId::View, kMainDis, 11},
     "Change &BG Color"},
    {MNU_DEFAULTFONT,
     [](Editor& ed) {
         Settings.ListFont = Defaults.ListFont;
         NotifyView(ed, VIEW_FONT);
     },
     nullptr, nullptr, {MenuId::View, kMainDis, 12}, "&Default Font"},
    {MNU_EDITTEXTCOLOR, [](Editor& ed) { DoChooseColor(ed, Settings.EditedTextColor); }, nullptr, nullptr,
     {MenuId::View, kEditedDis, 20}, "Change &Text Color"},
    {MNU_EDITBGCOLOR, [](Editor& ed) { DoChooseColor(ed, Settings.EditedBackColor); }, nullptr, nullptr,
     {MenuId::View, kEditedDis, 21}, "Change &BG Color"},
    {MNU_REGS_DOLLAR_LOWER, SetRegStyle<MNU_REGS_DOLLAR_LOWER>, nullptr, StyleChecked<MNU_REGS_DOLLAR_LOWER>,
     {MenuId::View, kRegNames, 30}, "$a&0, $a1"},
    {MNU_REGS_DOLLAR_UPPER, SetRegStyle<MNU_REGS_DOLLAR_UPPER>, nullptr, StyleChecked<MNU_REGS_DOLLAR_UPPER>,
     {MenuId::View, kRegNames, 31}, "$A0, $A&1"},
    {MNU_REGS_UPPER, SetRegStyle<MNU_REGS_UPPER>, nullptr, StyleChecked<MNU_REGS_UPPER>, {MenuId::View, kRegNames, 32},
     "&A0, A1"},
    {MNU_REGS_NUMBERED, SetRegStyle<MNU_REGS_NUMBERED>, nullptr, StyleChecked<MNU_REGS_NUMBERED>,
     {MenuId::View, kRegNames, 33}, "&R0, R1"},
    {MNU_ALIGN, [](Editor&) { Settings.AlignOps = (Settings.AlignOps & MS_CHECKED) ^ MS_CHECKED; }, nullptr,
     AlignChecked, {MenuId::View, nullptr, 40}, "&Align Ops/Regs"},
    {MNU_HEADERS,
     [](Editor& ed) {
         CancelEdit(ed);
         TheHost(ed).RunHeaderDialog(ed.Image);
     },
     HeadersShown, nullptr, {MenuId::View, nullptr, 50}, "&Headers", "Ctrl+H"},

    {MNU_PS1_ELF, [](Editor&) {}, Never, ModeChecked<MNU_PS1_ELF>, {MenuId::Mode, kPS1, 10}, "&ELF"},
    {MNU_PS1_RAM, BuiltinMode<MNU_PS1_RAM>, nullptr, ModeChecked<MNU_PS1_RAM>, {MenuId::Mode, kPS1, 11}, "&RAM"},
    {MNU_DUCKSTATION, BuiltinMode<MNU_DUCKSTATION>, nullptr, ModeChecked<MNU_DUCKSTATION>, {MenuId::Mode, kPS1, 12},
     "&DuckStation State"},
    {MNU_PS2_ELF, BuiltinMode<MNU_PS2_ELF>, nullptr, ModeChecked<MNU_PS2_ELF>, {MenuId::Mode, kPS2, 20}, "&ELF"},
    {MNU_PS2_RAM, BuiltinMode<MNU_PS2_RAM>, nullptr, ModeChecked<MNU_PS2_RAM>, {MenuId::Mode, kPS2, 21}, "&RAM"},
    {MNU_P2S, BuiltinMode<MNU_P2S>, nullptr, ModeChecked<MNU_P2S>, {MenuId::Mode, kPS2, 22}, "&PCSX2 State"},
    {MNU_N64_ROM, BuiltinMode<MNU_N64_ROM>, nullptr, ModeChecked<MNU_N64_ROM>, {MenuId::Mode, kN64, 30}, "&ROM"},
    {MNU_N64_RAM_LE, BuiltinMode<MNU_N64_RAM_LE>, nullptr, ModeChecked<MNU_N64_RAM_LE>, {MenuId::Mode, kN64, 31},
     "RAM - &Little Endian"},
    {MNU_N64_RAM_BE, BuiltinMode<MNU_N64_RAM_BE>, nullptr, ModeChecked<MNU_N64_RAM_BE>, {MenuId::Mode, kN64, 32},
     "RAM - &Big Endian"},
    {MNU_N64_PJ64, BuiltinMode<MNU_N64_PJ64>, nullptr, ModeChecked<MNU_N64_PJ64>, {MenuId::Mode, kN64, 33}, "&PJ64 Save"},
    {MNU_PJ64, BuiltinMode<MNU_PJ64>, nullptr, ModeChecked<MNU_PJ64>, {MenuId::Mode, kN64, 34}, "Pro&ject64 State"},
    {MNU_M64P, BuiltinMode<MNU_M64P>, nullptr, ModeChecked<MNU_M64P>, {MenuId::Mode, kN64, 35}, "&Mupen64Plus State"},
    {MNU_CUSTOM1, CustomMode<MNU_CUSTOM1>, nullptr, ModeChecked<MNU_CUSTOM1>, {MenuId::Mode, nullptr, 40}, "&Custom 1"},
    {MNU_CUSTOM2, CustomMode<MNU_CUSTOM2>, nullptr, ModeChecked<MNU_CUSTOM2>, {MenuId::Mode, nullptr, 50}, "C&ustom 2"},

    {MNU_ABOUT,
     [](Editor& ed) {
         CancelEdit(ed);
         TheHost(ed).RunAboutDialog();
     },
     nullptr, nullptr, {MenuId::Help, nullptr, 10}, "&About"},
};

} // namespace

std::span<const CommandRow> MainCommandRows() {
    return kRows;
}
