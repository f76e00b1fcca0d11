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
    if (!ed.view) return;
    if (menus || (what & VIEW_MENUS)) {
        std::vector<uint8_t> states = MenuSnapshot(ed);
        if (states != ed.MenusShown) what |= VIEW_MENUS;
        ed.MenusShown = std::move(states);
    }
    if (what) ed.view->Changed(ed, what);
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

namespace {
struct CommandScope {
    Editor& ed;
    explicit CommandScope(Editor& e) : ed(e) {
        ++ed.CommandDepth;
        if (ed.host) RouteMessages(ed);
        // The settings are process-wide: a command shows the image as they stand now.
        ed.Image.Show = ProcessShowChoices();
    }
    ~CommandScope() {
        if (--ed.CommandDepth != 0) return;
        // The settings keep the mode of the window that acted last; a new window starts in it.
        Settings.CurrentMode = ed.Image.Mode;
        FlushView(ed, true);
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
};
} // namespace

Host& TheHost(Editor& ed) {
    FlushView(ed, true);
    static SilentHost silent;
    return ed.host ? *ed.host : silent;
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
    if (what & (VIEW_PAGE | VIEW_SELECTION)) UpdateTargetText(ed);
    ed.PendingView |= what;
    if (!ed.CommandDepth) FlushView(ed);
}

ListMetrics CurrentListMetrics(Editor& ed) {
    FlushView(ed);
    return ed.view ? ed.view->Metrics() : ListMetrics{};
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

// A dialog takes the focus, which closes an open edit without storing it.
static void CancelEditForDialog(Editor& ed) {
    if (ed.lvEditedItem.active) MainCommand(ed, LSV_ENDEDIT, 0);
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
bool OfferSave(Editor& ed, bool closing) {
    if (ed.Image.eModified != 1) return true;
    std::string name = "Untitled";
    if (ed.ImageHasFile) name = std::filesystem::path(ed.Image.eFileName).filename().string();
    if (IsLive(ed)) name = LiveTitle(ed); // the caption's name: the edits are the game's RAM
    Host::Answer a = closing ? TheHost(ed).AskYesNoCancel("Save before exit?", "Warning")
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
    CancelEditForDialog(ed);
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
    CancelEditForDialog(ed);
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
    CancelEditForDialog(ed);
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
    CancelEditForDialog(ed);
    std::string path;
    if (!DoFileSave(TheHost(ed), path)) return;
    PrintDisFile(ed.Image, path.c_str(), changedOnly, format);
}

static void DoSavePage(Editor& ed) {
    CancelEditForDialog(ed);
    std::string path;
    if (!DoFileSave(TheHost(ed), path)) return;
    int rows = std::max(CalcPageSize(ed), 0); // a list too small for a row writes none
    PrintDisPage(ed.Image, path.c_str(), ed.Image.CurrAddy, uint32_t(rows), CODES_LISTING);
}

static void DoChooseColor(Editor& ed, uint32_t& field) {
    CancelEditForDialog(ed);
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
    CancelEditForDialog(ed);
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

void MainCommand(Editor& ed, uint32_t id, uint32_t param) {
    CommandScope scope(ed);
    const CommandRow* row = FindCommand(id);
    // A greyed item's keys (Right, Left, the mouse buttons) still arrive; they do nothing.
    if (row && CommandEnabled(ed, *row)) row->run(ed, param);
}

bool MainClose(Editor& ed, bool lastWindow) {
    CancelEditForDialog(ed);
    if (!OfferSave(ed, true) || !OfferSaveCheatList(ed)) return false;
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
    if (ed.lvEditedItem.active) MainCommand(ed, LSV_ENDEDIT, 0);
    NoteJumpFrom(ed);
    ed.Image.CurrAddy = position;
    ShowPage(ed);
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

template <uint32_t Id> void SetRegStyle(Editor&, uint32_t) {
    Settings.RegNameStyle = Id;
}
template <uint32_t Id> void BuiltinMode(Editor& ed, uint32_t) {
    DoBuiltinMode(ed, Id);
}
template <uint32_t Id> void CustomMode(Editor& ed, uint32_t) {
    DoCustomMode(ed, Id);
}
template <uint32_t ChangedOnly, uint32_t Format> void Export(Editor& ed, uint32_t) {
    DoExport(ed, ChangedOnly, Format);
}

void ChooseFont(Editor& ed, uint32_t) {
    CancelEditForDialog(ed);
    LogFont lf = Settings.ListFont;
    uint32_t color = Settings.TextColor;
    if (TheHost(ed).ChooseFont(lf, color)) {
        Settings.ListFont = lf;
        Settings.TextColor = color;
    }
    NotifyView(ed, VIEW_FONT | VIEW_COLORS);
}

void Search(Editor& ed, uint32_t) {
    if (TheHost(ed).SearchWindowOpen()) {
        TheHost(ed).RaiseSearchWindow(); // it may lie under the main window after a jump
        return;
    }
    CancelEditForDialog(ed);
    TheHost(ed).OpenSearchWindow(ed.Image, [&ed](uint32_t p) { JumpTo(ed, p); });
}

void OpenInNewWindow(Editor& ed, uint32_t) {
    CancelEditForDialog(ed);
    std::string path;
    uint32_t readOnly = 0;
    if (DoFileOpen(TheHost(ed), path, readOnly)) TheHost(ed).OpenInNewWindow(path, readOnly);
}

const CommandRow kRows[] = {
    {MNU_OPEN, [](Editor& ed, uint32_t) { DoOpen(ed); }, nullptr, nullptr},
    {MNU_OPENWINDOW, OpenInNewWindow, nullptr, nullptr},
    {MNU_EXIT, [](Editor& ed, uint32_t) { TheHost(ed).CloseMainWindow(); }, nullptr, nullptr},
    {MNU_SAVE, [](Editor& ed, uint32_t) { SaveImage(ed); }, CanSave, nullptr},
    {MNU_SAVEAS,
     [](Editor& ed, uint32_t) {
         CancelEditForDialog(ed);
         SaveImageAs(ed);
     },
     HasImage, nullptr},
    {MNU_NEW, [](Editor& ed, uint32_t) { DoNew(ed); }, nullptr, nullptr},
    {MNU_SAVETEXT, Export<0, CODES_LISTING>, HasImage, nullptr},
    {MNU_SAVECHANGES, Export<1, CODES_LISTING>, ChangesShown, nullptr},
    {MNU_CODES_PS2, Export<1, CODES_PS2>, ChangesShown, nullptr},
    {MNU_CODES_PS1, Export<1, CODES_PS1>, ChangesShown, nullptr},
    {MNU_CODES_N64, Export<1, CODES_N64>, ChangesShown, nullptr},
    {MNU_SAVEPAGE, [](Editor& ed, uint32_t) { DoSavePage(ed); }, HasImage, nullptr},
    {MNU_FONT, ChooseFont, nullptr, nullptr},
    {MNU_DEFAULTFONT,
     [](Editor& ed, uint32_t) {
         Settings.ListFont = Defaults.ListFont;
         NotifyView(ed, VIEW_FONT);
     },
     nullptr, nullptr},
    {MNU_BGCOLOR, [](Editor& ed, uint32_t) { DoChooseColor(ed, Settings.BackColor); }, nullptr, nullptr},
    {MNU_EDITTEXTCOLOR, [](Editor& ed, uint32_t) { DoChooseColor(ed, Settings.EditedTextColor); }, nullptr,
     nullptr},
    {MNU_EDITBGCOLOR, [](Editor& ed, uint32_t) { DoChooseColor(ed, Settings.EditedBackColor); }, nullptr,
     nullptr},
    {MNU_REGS_DOLLAR_LOWER, SetRegStyle<MNU_REGS_DOLLAR_LOWER>, nullptr, StyleChecked<MNU_REGS_DOLLAR_LOWER>},
    {MNU_REGS_DOLLAR_UPPER, SetRegStyle<MNU_REGS_DOLLAR_UPPER>, nullptr, StyleChecked<MNU_REGS_DOLLAR_UPPER>},
    {MNU_REGS_UPPER, SetRegStyle<MNU_REGS_UPPER>, nullptr, StyleChecked<MNU_REGS_UPPER>},
    {MNU_REGS_NUMBERED, SetRegStyle<MNU_REGS_NUMBERED>, nullptr, StyleChecked<MNU_REGS_NUMBERED>},
    {MNU_ALIGN, [](Editor&, uint32_t) { Settings.AlignOps = (Settings.AlignOps & MS_CHECKED) ^ MS_CHECKED; },
     nullptr, AlignChecked},
    {MNU_HEADERS,
     [](Editor& ed, uint32_t) {
         CancelEditForDialog(ed);
         TheHost(ed).RunHeaderDialog(ed.Image);
     },
     HeadersShown, nullptr},
    {MNU_GOTO,
     [](Editor& ed, uint32_t) {
         if (!ed.lvEditedItem.active) MainCommand(ed, LSV_BEGINEDIT, 0);
     },
     HasImage, nullptr},
    {MNU_SEARCH, Search, HasImage, nullptr},
    {MNU_ABOUT,
     [](Editor& ed, uint32_t) {
         CancelEditForDialog(ed);
         TheHost(ed).RunAboutDialog();
     },
     nullptr, nullptr},
    {MNU_PS2_ELF, BuiltinMode<MNU_PS2_ELF>, nullptr, ModeChecked<MNU_PS2_ELF>},
    {MNU_PS2_RAM, BuiltinMode<MNU_PS2_RAM>, nullptr, ModeChecked<MNU_PS2_RAM>},
    {MNU_N64_ROM, BuiltinMode<MNU_N64_ROM>, nullptr, ModeChecked<MNU_N64_ROM>},
    {MNU_N64_RAM_LE, BuiltinMode<MNU_N64_RAM_LE>, nullptr, ModeChecked<MNU_N64_RAM_LE>},
    {MNU_N64_RAM_BE, BuiltinMode<MNU_N64_RAM_BE>, nullptr, ModeChecked<MNU_N64_RAM_BE>},
    {MNU_N64_PJ64, BuiltinMode<MNU_N64_PJ64>, nullptr, ModeChecked<MNU_N64_PJ64>},
    {MNU_PS1_ELF, [](Editor&, uint32_t) {}, Never, ModeChecked<MNU_PS1_ELF>},
    {MNU_PS1_RAM, BuiltinMode<MNU_PS1_RAM>, nullptr, ModeChecked<MNU_PS1_RAM>},
    {MNU_CUSTOM1, CustomMode<MNU_CUSTOM1>, nullptr, ModeChecked<MNU_CUSTOM1>},
    {MNU_CUSTOM2, CustomMode<MNU_CUSTOM2>, nullptr, ModeChecked<MNU_CUSTOM2>},
    {MNU_P2S, BuiltinMode<MNU_P2S>, nullptr, ModeChecked<MNU_P2S>},
    {MNU_DUCKSTATION, BuiltinMode<MNU_DUCKSTATION>, nullptr, ModeChecked<MNU_DUCKSTATION>},
    {MNU_PJ64, BuiltinMode<MNU_PJ64>, nullptr, ModeChecked<MNU_PJ64>},
    {MNU_M64P, BuiltinMode<MNU_M64P>, nullptr, ModeChecked<MNU_M64P>},
    {LSV_BEGINEDIT, BeginEdit, nullptr, nullptr},
    {LSV_ENDEDIT, EndEdit, nullptr, nullptr},
};

} // namespace

std::span<const CommandRow> MainCommandRows() {
    return kRows;
}
