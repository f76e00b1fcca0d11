// Start-up state, command dispatch and close of the main window.
#include "app/MainCommands.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/EditorInternal.h"
#include "app/Features.h"
#include "app/InPlaceEdit.h"
#include "app/Menu.h"
#include "app/Page.h"
#include "app/Symbols.h"
#include "app/Undo.h"
#include "app/UserMode.h"

#include "core/Export.h"
#include "core/ImageFiles.h"
#include "core/ImageState.h"
#include "core/Messages.h"
#include "core/Misc.h"
#include "core/Prefs.h"
#include "core/Settings.h"

#include <algorithm>
#include <filesystem>

const char* const kMainCaption = "ELF Vorpane v1.01";

Editor::Editor() : Image(Settings.CurrentMode), MainTitle(kMainCaption), Menus(MainMenu) {}

static void FlushView(Editor& ed) {
    const unsigned what = ed.PendingView;
    ed.PendingView = 0;
    if (what && ed.view) ed.view->Changed(ed, what);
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
    }
    ~CommandScope() {
        if (--ed.CommandDepth == 0) FlushView(ed);
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
};
} // namespace

Host& TheHost(Editor& ed) {
    FlushView(ed);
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
    if (ed.CommandDepth)
        ed.PendingView |= what;
    else if (ed.view)
        ed.view->Changed(ed, what);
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
    ClearEditHistory(ed);
    ResetMenuStates(ed);
    NotifyView(ed, VIEW_TITLE | VIEW_STATUS | VIEW_PAGE | VIEW_SELECTION | VIEW_EDIT);
}

static bool IsModeItem(uint32_t id) {
    return (id >= MNU_PS2_ELF && id <= MNU_PS1_RAM && id != MNU_PS1_ELF) || id == MNU_CUSTOM1 ||
           id == MNU_CUSTOM2;
}

void InitMainWindow(Editor& ed) {
    ResetMenuStates(ed);
    // A damaged settings file can name any id; only real mode and style items get the mark.
    uint32_t modeItem = 0x300 | Settings.CurrentMode.ModeId;
    if (IsModeItem(modeItem)) SetMenuState(ed, modeItem, MS_CHECKED);
    // A style no item has is drawn as the first style, so that item shows the mark.
    if (Settings.RegNameStyle >= MNU_REGS_DOLLAR_LOWER && Settings.RegNameStyle <= MNU_REGS_NUMBERED)
        SetMenuState(ed, Settings.RegNameStyle, MS_CHECKED);
    else
        SetMenuState(ed, MNU_REGS_DOLLAR_LOWER, MS_CHECKED);
    // Only the checked bit counts, so a stray value never greys the item.
    SetMenuState(ed, MNU_ALIGN, (Settings.AlignOps & MS_CHECKED) ? MS_CHECKED : MS_ENABLED);
    ed.MainTitle = kMainCaption;
    ed.StatusText = {};
    EditorPrefs().Load(PrefsFileFor(INIFile)); // a damaged or unreadable file leaves the defaults
    InitSymbolMenus(ed);
    LoadRecentFiles(ed);
    NotifyView(ed, VIEW_TITLE | VIEW_STATUS | VIEW_MENUS);
}

// A dialog takes the focus, which closes an open edit without storing it.
static void CancelEditForDialog(Editor& ed) {
    if (ed.lvEditedItem.active) MainCommand(ed, LSV_ENDEDIT, 0);
}

// The items that need an image.
static void SetImageMenus(Editor& ed, bool image) {
    uint32_t s = image ? MS_ENABLED : MS_GREYED;
    for (uint32_t id :
         {MNU_SAVEAS, MNU_GOTO, MNU_SEARCH, MNU_SAVETEXT, MNU_SAVEPAGE, MNU_APPLYCODES, MNU_COMPARE})
        SetMenuState(ed, id, s);
}

// The file's own layout: the header exactly as it was split off when read (none after New),
// whatever mode is in force now.
static bool WriteImage(Editor& ed) {
    return SaveFile(ed.Image.ELFData, ed.Image.hData, ed.Image.eFileName.c_str(),
                    uint32_t(ed.Image.hData.size()), ed.Image.ELFSize) != 0;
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
    SetMenuState(ed, MNU_SAVE, MS_ENABLED);
    ClearMarks(ed.Image);
    ed.ImageHasFile = true;
    NotifyView(ed, VIEW_COLORS);
    return true;
}

// "Save before exit?" before unsaved changes are dropped. false when the user cancelled, or asked
// for a save that did not happen (failed or cancelled): the caller then keeps the image.
bool OfferSave(Editor& ed) {
    if (ed.Image.eModified != 1) return true;
    Host::Answer a = TheHost(ed).AskYesNoCancel("Save before exit?", "Warning");
    if (a == Host::Answer::Cancel) return false;
    if (a == Host::Answer::No) return true;
    // An image made by New has no file of its own: writing eFileName would overwrite the last
    // file opened, so it goes through Save As.
    if (ed.Image.eReadOnly == 1 || !ed.ImageHasFile) return SaveImageAs(ed);
    return SaveImage(ed);
}

bool OpenPath(Editor& ed, const std::string& path, uint32_t readOnly) {
    CommandScope scope(ed);
    CancelEditForDialog(ed);
    ModeOffer offer = OfferedMode(ed, path);
    if (offer.cmd != 0 && TheHost(ed).AskYesNo(offer.question, "Warning")) MainCommand(ed, offer.cmd);
    // A failed open keeps everything as it was: the image, title, menus and page.
    if (!OpenImage(ed.Image, path, readOnly)) return false;
    ClearEditHistory(ed);
    NoteRecentFile(ed, path);
    ed.ImageHasFile = true;
    ShowPage(ed);
    SetTitleFromFile(ed);
    SetImageMenus(ed, true);
    SetMenuState(ed, MNU_SAVE, ed.Image.eReadOnly == 1 ? MS_GREYED : MS_ENABLED);
    uint32_t ft = ed.Image.mode().FileType;
    SetMenuState(ed, MNU_HEADERS, ft == FT_ELF || ft == FT_N64ROM ? MS_ENABLED : MS_GREYED);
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
    MainCommand(ed, uint32_t(cmd));
    NewImage(ed.Image, uint32_t(cmd), size); // shows its own message when memory runs out
    ClearEditHistory(ed);
    ed.Image.hData.clear(); // a new image has no header of its own
    ed.ImageHasFile = false;
    ed.Image.eModified = 0;
    SetMenuState(ed, MNU_SAVE, MS_GREYED);
    // Without an image nothing can be saved or listed; with one (even lacking marks) it is shown.
    SetImageMenus(ed, ed.Image.ELFSize != 0);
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

// One mark among the mode items: the mode in force.
static void CheckModeItem(Editor& ed, uint32_t id) {
    for (uint32_t m : {MNU_PS2_ELF, MNU_PS2_RAM, MNU_N64_ROM, MNU_N64_RAM_LE, MNU_N64_RAM_BE, MNU_N64_PJ64,
                       MNU_PS1_RAM, MNU_CUSTOM1, MNU_CUSTOM2})
        SetMenuState(ed, m, MS_ENABLED);
    SetMenuState(ed, id, MS_CHECKED);
}

static void DoBuiltinMode(Editor& ed, uint32_t id) {
    CheckModeItem(ed, id);
    SelectBuiltinMode(id);
    ClearEditHistory(ed); // the words of its steps are read another way now
}

static void DoCustomMode(Editor& ed, uint32_t id) {
    CancelEditForDialog(ed);
    size_t i = id & 0xF;
    Settings.CurrentMode = Settings.CustomModes[i];
    UserModeSlot = int(i);
    int set = TheHost(ed).RunUserModeDialog();
    UserModeSlot = -1;
    if (set != 0) {
        Settings.CustomModes[i] = Settings.CurrentMode;
        CheckModeItem(ed, id);
        ClearEditHistory(ed);
        // The rows are read another way now; an empty list stays empty until an image exists.
        if (ed.Image.ELFSize != 0) ShowPage(ed);
        NotifyView(ed, VIEW_MENUS);
    } else {
        Settings.CurrentMode = Settings.CustomModes[i]; // closed without "Set": the record as stored
    }
}

void MainCommand(Editor& ed, uint32_t id, uint32_t param) {
    CommandScope scope(ed);
    switch (id) {
    case MNU_OPEN:
        DoOpen(ed);
        break;
    case MNU_SAVE:
        SaveImage(ed);
        break;
    case MNU_SAVEAS:
        CancelEditForDialog(ed);
        SaveImageAs(ed);
        break;
    case MNU_NEW:
        DoNew(ed);
        break;
    case MNU_SAVETEXT:
        DoExport(ed, 0, CODES_LISTING);
        break;
    case MNU_SAVECHANGES:
        DoExport(ed, 1, CODES_LISTING);
        break;
    case MNU_CODES_PS2:
        DoExport(ed, 1, CODES_PS2);
        break;
    case MNU_CODES_PS1:
        DoExport(ed, 1, CODES_PS1);
        break;
    case MNU_CODES_N64:
        DoExport(ed, 1, CODES_N64);
        break;
    case MNU_SAVEPAGE:
        DoSavePage(ed);
        break;
    case MNU_FONT: {
        CancelEditForDialog(ed);
        LogFont lf = Settings.ListFont;
        uint32_t color = Settings.TextColor;
        if (TheHost(ed).ChooseFont(lf, color)) {
            Settings.ListFont = lf;
            Settings.TextColor = color;
        }
        NotifyView(ed, VIEW_FONT | VIEW_COLORS);
        break;
    }
    case MNU_DEFAULTFONT:
        Settings.ListFont = Defaults.ListFont;
        NotifyView(ed, VIEW_FONT);
        break;
    case MNU_BGCOLOR:
        DoChooseColor(ed, Settings.BackColor);
        break;
    case MNU_EDITTEXTCOLOR:
        DoChooseColor(ed, Settings.EditedTextColor);
        break;
    case MNU_EDITBGCOLOR:
        DoChooseColor(ed, Settings.EditedBackColor);
        break;
    case MNU_REGS_DOLLAR_LOWER:
    case MNU_REGS_DOLLAR_UPPER:
    case MNU_REGS_UPPER:
    case MNU_REGS_NUMBERED:
        Settings.RegNameStyle = id;
        for (uint32_t r = MNU_REGS_DOLLAR_LOWER; r <= MNU_REGS_NUMBERED; ++r)
            SetMenuState(ed, r, MS_ENABLED);
        SetMenuState(ed, id, MS_CHECKED);
        break;
    case MNU_ALIGN:
        SetMenuState(ed, MNU_ALIGN, GetMenuState(ed, MNU_ALIGN) ^ MS_CHECKED);
        Settings.AlignOps = GetMenuState(ed, MNU_ALIGN) & MS_CHECKED;
        break;
    case MNU_HEADERS:
        CancelEditForDialog(ed);
        TheHost(ed).RunHeaderDialog(ed.Image);
        break;
    case MNU_GOTO:
        if (!ed.lvEditedItem.active) MainCommand(ed, LSV_BEGINEDIT, 0);
        break;
    case MNU_SEARCH:
        if (TheHost(ed).SearchWindowOpen()) {
            TheHost(ed).RaiseSearchWindow(); // it may lie under the main window after a jump
            break;
        }
        CancelEditForDialog(ed);
        TheHost(ed).OpenSearchWindow(ed.Image, [&ed](uint32_t p) { JumpTo(ed, p); });
        break;
    case MNU_ABOUT:
        CancelEditForDialog(ed);
        TheHost(ed).RunAboutDialog();
        break;
    case MNU_PS2_ELF:
    case MNU_PS2_RAM:
    case MNU_N64_ROM:
    case MNU_N64_RAM_LE:
    case MNU_N64_RAM_BE:
    case MNU_N64_PJ64:
    case MNU_PS1_RAM:
        DoBuiltinMode(ed, id);
        break;
    case MNU_CUSTOM1:
    case MNU_CUSTOM2:
        DoCustomMode(ed, id);
        break;
    case LSV_BEGINEDIT:
        BeginEdit(ed, param);
        break;
    case LSV_ENDEDIT:
        EndEdit(ed, param);
        break;
    default: // MNU_PS1_ELF and unknown ids fall through every group
        if (EditLoopCommand(ed, id, param) || SymbolCommand(ed, id, param) || CodeCommand(ed, id, param))
            break;
        break;
    }
}

bool MainClose(Editor& ed) {
    CancelEditForDialog(ed);
    if (!OfferSave(ed)) return false;
    TheHost(ed).CloseSearchWindow();
    FreeShit(ed.Image);
    SaveSettings();
    // The second file is made only once a preference of its own exists.
    std::string prefsPath = PrefsFileFor(INIFile);
    std::error_code ec;
    if (!EditorPrefs().Entries().empty() || std::filesystem::exists(prefsPath, ec))
        EditorPrefs().Save(prefsPath);
    return true;
}

void JumpTo(Editor& ed, uint32_t position) {
    if (ed.lvEditedItem.active) MainCommand(ed, LSV_ENDEDIT, 0);
    NoteJumpFrom(ed);
    ed.Image.CurrAddy = position;
    ShowPage(ed);
}
