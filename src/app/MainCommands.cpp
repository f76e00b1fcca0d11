// Start-up state, command dispatch and close of the main window.
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Page.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/EditorInternal.h"
#include "app/Features.h"
#include "app/Menu.h"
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

std::string MainTitle = kMainCaption;
std::array<std::string, 2> StatusText;
bool ImageHasFile = false;

static Host* MainHost = nullptr;
static View* MainView = nullptr;

// Changes gathered while a command runs reach the view in one notification when it ends, or
// earlier when the view is measured or the host shows something, so both see the state so far.
static unsigned PendingView = 0;
static int CommandDepth = 0;

static void FlushView() {
    const unsigned what = PendingView;
    PendingView = 0;
    if (what && MainView) MainView->Changed(what);
}

namespace {
struct CommandScope {
    CommandScope() { ++CommandDepth; }
    ~CommandScope() {
        if (--CommandDepth == 0) FlushView();
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
};
} // namespace

Host& TheHost() {
    FlushView();
    static SilentHost silent;
    return MainHost ? *MainHost : silent;
}

void AttachEditor(Host* host, View* view) {
    MainHost = host;
    MainView = view;
    if (host)
        SetMessageSink([host](const std::string& text, const std::string& caption) {
            FlushView();
            host->Message(text, caption);
        });
    else
        SetMessageSink({});
}

void DetachEditor(View* view) {
    if (MainView == view) AttachEditor(nullptr, nullptr);
}

void NotifyView(unsigned what) {
    if (what & (VIEW_PAGE | VIEW_SELECTION)) UpdateTargetText();
    if (CommandDepth)
        PendingView |= what;
    else if (MainView)
        MainView->Changed(what);
}

ListMetrics CurrentListMetrics() {
    FlushView();
    return MainView ? MainView->Metrics() : ListMetrics{};
}

void SetStatus(int part, const std::string& text) {
    if (part < 0 || part > 1) return;
    StatusText[size_t(part)] = text;
    NotifyView(VIEW_STATUS);
}

static void SetTitleFromFile() {
    size_t cut = Image.eFileName.find_last_of('/');
    MainTitle = std::string(kMainCaption) + " - " +
                (cut == std::string::npos ? Image.eFileName : Image.eFileName.substr(cut + 1));
    NotifyView(VIEW_TITLE);
}

void ResetEditor() {
    ListRows.clear();
    ListSelection = -1;
    lvEditedItem = {};
    EditBoxText.clear();
    EditBoxLimit = 255;
    MainTitle = kMainCaption;
    StatusText = {};
    ImageHasFile = false;
    ClearEditHistory();
    ResetMenuStates();
    NotifyView(VIEW_TITLE | VIEW_STATUS | VIEW_PAGE | VIEW_SELECTION | VIEW_EDIT);
}

static bool IsModeItem(uint32_t id) {
    return (id >= MNU_PS2_ELF && id <= MNU_PS1_RAM && id != MNU_PS1_ELF) || id == MNU_CUSTOM1 ||
           id == MNU_CUSTOM2;
}

void InitMainWindow() {
    ResetMenuStates();
    // A damaged settings file can name any id; only real mode and style items get the mark.
    uint32_t modeItem = 0x300 | Settings.CurrentMode.ModeId;
    if (IsModeItem(modeItem)) SetMenuState(modeItem, MS_CHECKED);
    // A style no item has is drawn as the first style, so that item shows the mark.
    if (Settings.RegNameStyle >= MNU_REGS_DOLLAR_LOWER && Settings.RegNameStyle <= MNU_REGS_NUMBERED)
        SetMenuState(Settings.RegNameStyle, MS_CHECKED);
    else
        SetMenuState(MNU_REGS_DOLLAR_LOWER, MS_CHECKED);
    // Only the checked bit counts, so a stray value never greys the item.
    SetMenuState(MNU_ALIGN, (Settings.AlignOps & MS_CHECKED) ? MS_CHECKED : MS_ENABLED);
    MainTitle = kMainCaption;
    StatusText = {};
    EditorPrefs().Load(PrefsFileFor(INIFile)); // a damaged or unreadable file leaves the defaults
    InitSymbolMenus();
    LoadRecentFiles();
    NotifyView(VIEW_TITLE | VIEW_STATUS | VIEW_MENUS);
}

// A dialog takes the focus, which closes an open edit without storing it.
static void CancelEditForDialog() {
    if (lvEditedItem.active) MainCommand(LSV_ENDEDIT, 0);
}

// The items that need an image.
static void SetImageMenus(bool image) {
    uint32_t s = image ? MS_ENABLED : MS_GREYED;
    for (uint32_t id :
         {MNU_SAVEAS, MNU_GOTO, MNU_SEARCH, MNU_SAVETEXT, MNU_SAVEPAGE, MNU_APPLYCODES, MNU_COMPARE})
        SetMenuState(id, s);
}

// The file's own layout: the header exactly as it was split off when read (none after New),
// whatever mode is in force now.
static bool WriteImage() {
    return SaveFile(Image.ELFData, Image.hData, Image.eFileName.c_str(), uint32_t(Image.hData.size()),
                    Image.ELFSize) != 0;
}

static bool SaveImage() {
    if (!WriteImage()) return false;
    MarkEditSaved();
    Image.eModified = 0;
    SetStatus(0, "Saved");
    ClearMarks(Image);
    NotifyView(VIEW_COLORS);
    return true;
}

static bool SaveImageAs() {
    std::string path;
    if (!DoFileSave(TheHost(), path)) return false;
    Image.eFileName = path;
    if (!WriteImage()) return false;
    MarkEditSaved();
    NoteRecentFile(Image.eFileName);
    SetTitleFromFile();
    Image.eModified = 0;
    SetStatus(0, "Saved");
    Image.eReadOnly = 0;
    SetMenuState(MNU_SAVE, MS_ENABLED);
    ClearMarks(Image);
    ImageHasFile = true;
    NotifyView(VIEW_COLORS);
    return true;
}

// "Save before exit?" before unsaved changes are dropped. false when the user cancelled, or asked
// for a save that did not happen (failed or cancelled): the caller then keeps the image.
bool OfferSave() {
    if (Image.eModified != 1) return true;
    Host::Answer a = TheHost().AskYesNoCancel("Save before exit?", "Warning");
    if (a == Host::Answer::Cancel) return false;
    if (a == Host::Answer::No) return true;
    // An image made by New has no file of its own: writing eFileName would overwrite the last
    // file opened, so it goes through Save As.
    if (Image.eReadOnly == 1 || !ImageHasFile) return SaveImageAs();
    return SaveImage();
}

bool OpenPath(const std::string& path, uint32_t readOnly) {
    CancelEditForDialog();
    ModeOffer offer = OfferedMode(path);
    if (offer.cmd != 0 && TheHost().AskYesNo(offer.question, "Warning")) MainCommand(offer.cmd);
    // A failed open keeps everything as it was: the image, title, menus and page.
    if (!OpenImage(Image, path, readOnly)) return false;
    ClearEditHistory();
    NoteRecentFile(path);
    ImageHasFile = true;
    ShowPage();
    SetTitleFromFile();
    SetImageMenus(true);
    SetMenuState(MNU_SAVE, Image.eReadOnly == 1 ? MS_GREYED : MS_ENABLED);
    uint32_t ft = Settings.CurrentMode.FileType;
    SetMenuState(MNU_HEADERS, ft == FT_ELF || ft == FT_N64ROM ? MS_ENABLED : MS_GREYED);
    SymbolsImageChanged(path);
    return true;
}

static void DoOpen() {
    CancelEditForDialog();
    if (!OfferSave()) return;
    std::string path;
    uint32_t readOnly = 0;
    if (!DoFileOpen(TheHost(), path, readOnly)) return;
    OpenPath(path, readOnly);
}

static bool IsNewFileMode(int cmd) {
    return cmd >= int(MNU_PS2_ELF) && cmd <= int(MNU_PS1_RAM) && cmd != int(MNU_PS1_ELF);
}

static void DoNew() {
    CancelEditForDialog();
    if (!OfferSave()) return;
    uint32_t size = 0;
    int cmd = TheHost().RunNewFileDialog(size);
    if (cmd == 0 || !IsNewFileMode(cmd)) return;
    MainCommand(uint32_t(cmd));
    NewImage(Image, uint32_t(cmd), size); // shows its own message when memory runs out
    ClearEditHistory();
    Image.hData.clear(); // a new image has no header of its own
    ImageHasFile = false;
    Image.eModified = 0;
    SetMenuState(MNU_SAVE, MS_GREYED);
    // Without an image nothing can be saved or listed; with one (even lacking marks) it is shown.
    SetImageMenus(Image.ELFSize != 0);
    Image.CurrAddy = 0;
    SymbolsImageChanged({});
    ShowPage();
}

static void DoExport(uint32_t changedOnly, uint32_t format) {
    CancelEditForDialog();
    std::string path;
    if (!DoFileSave(TheHost(), path)) return;
    PrintDisFile(Image, path.c_str(), changedOnly, format);
}

static void DoSavePage() {
    CancelEditForDialog();
    std::string path;
    if (!DoFileSave(TheHost(), path)) return;
    int rows = std::max(CalcPageSize(), 0); // a list too small for a row writes none
    PrintDisPage(Image, path.c_str(), Image.CurrAddy, uint32_t(rows), CODES_LISTING);
}

static void DoChooseColor(uint32_t& field) {
    CancelEditForDialog();
    uint32_t c = field;
    if (TheHost().ChooseColor(c, Settings.CustomColors)) field = c;
    NotifyView(VIEW_COLORS);
}

// One mark among the mode items: the mode in force.
static void CheckModeItem(uint32_t id) {
    for (uint32_t m : {MNU_PS2_ELF, MNU_PS2_RAM, MNU_N64_ROM, MNU_N64_RAM_LE, MNU_N64_RAM_BE, MNU_N64_PJ64,
                       MNU_PS1_RAM, MNU_CUSTOM1, MNU_CUSTOM2})
        SetMenuState(m, MS_ENABLED);
    SetMenuState(id, MS_CHECKED);
}

static void DoBuiltinMode(uint32_t id) {
    CheckModeItem(id);
    SelectBuiltinMode(id);
    ClearEditHistory(); // the words of its steps are read another way now
}

static void DoCustomMode(uint32_t id) {
    CancelEditForDialog();
    size_t i = id & 0xF;
    Settings.CurrentMode = Settings.CustomModes[i];
    UserModeSlot = int(i);
    int set = TheHost().RunUserModeDialog();
    UserModeSlot = -1;
    if (set != 0) {
        Settings.CustomModes[i] = Settings.CurrentMode;
        CheckModeItem(id);
        ClearEditHistory();
        // The rows are read another way now; an empty list stays empty until an image exists.
        if (Image.ELFSize != 0) ShowPage();
        NotifyView(VIEW_MENUS);
    } else {
        Settings.CurrentMode = Settings.CustomModes[i]; // closed without "Set": the record as stored
    }
}

void MainCommand(uint32_t id, uint32_t param) {
    CommandScope scope;
    switch (id) {
    case MNU_OPEN:
        DoOpen();
        break;
    case MNU_SAVE:
        SaveImage();
        break;
    case MNU_SAVEAS:
        CancelEditForDialog();
        SaveImageAs();
        break;
    case MNU_NEW:
        DoNew();
        break;
    case MNU_SAVETEXT:
        DoExport(0, CODES_LISTING);
        break;
    case MNU_SAVECHANGES:
        DoExport(1, CODES_LISTING);
        break;
    case MNU_CODES_PS2:
        DoExport(1, CODES_PS2);
        break;
    case MNU_CODES_PS1:
        DoExport(1, CODES_PS1);
        break;
    case MNU_CODES_N64:
        DoExport(1, CODES_N64);
        break;
    case MNU_SAVEPAGE:
        DoSavePage();
        break;
    case MNU_FONT: {
        CancelEditForDialog();
        LogFont lf = Settings.ListFont;
        uint32_t color = Settings.TextColor;
        if (TheHost().ChooseFont(lf, color)) {
            Settings.ListFont = lf;
            Settings.TextColor = color;
        }
        NotifyView(VIEW_FONT | VIEW_COLORS);
        break;
    }
    case MNU_DEFAULTFONT:
        Settings.ListFont = Defaults.ListFont;
        NotifyView(VIEW_FONT);
        break;
    case MNU_BGCOLOR:
        DoChooseColor(Settings.BackColor);
        break;
    case MNU_EDITTEXTCOLOR:
        DoChooseColor(Settings.EditedTextColor);
        break;
    case MNU_EDITBGCOLOR:
        DoChooseColor(Settings.EditedBackColor);
        break;
    case MNU_REGS_DOLLAR_LOWER:
    case MNU_REGS_DOLLAR_UPPER:
    case MNU_REGS_UPPER:
    case MNU_REGS_NUMBERED:
        Settings.RegNameStyle = id;
        for (uint32_t r = MNU_REGS_DOLLAR_LOWER; r <= MNU_REGS_NUMBERED; ++r)
            SetMenuState(r, MS_ENABLED);
        SetMenuState(id, MS_CHECKED);
        break;
    case MNU_ALIGN:
        SetMenuState(MNU_ALIGN, GetMenuState(MNU_ALIGN) ^ MS_CHECKED);
        Settings.AlignOps = GetMenuState(MNU_ALIGN) & MS_CHECKED;
        break;
    case MNU_HEADERS:
        CancelEditForDialog();
        TheHost().RunHeaderDialog();
        break;
    case MNU_GOTO:
        if (!lvEditedItem.active) MainCommand(LSV_BEGINEDIT, 0);
        break;
    case MNU_SEARCH:
        if (TheHost().SearchWindowOpen()) {
            TheHost().RaiseSearchWindow(); // it may lie under the main window after a jump
            break;
        }
        CancelEditForDialog();
        TheHost().OpenSearchWindow(JumpTo);
        break;
    case MNU_ABOUT:
        CancelEditForDialog();
        TheHost().RunAboutDialog();
        break;
    case MNU_PS2_ELF:
    case MNU_PS2_RAM:
    case MNU_N64_ROM:
    case MNU_N64_RAM_LE:
    case MNU_N64_RAM_BE:
    case MNU_N64_PJ64:
    case MNU_PS1_RAM:
        DoBuiltinMode(id);
        break;
    case MNU_CUSTOM1:
    case MNU_CUSTOM2:
        DoCustomMode(id);
        break;
    case LSV_BEGINEDIT:
        BeginEdit(param);
        break;
    case LSV_ENDEDIT:
        EndEdit(param);
        break;
    default: // MNU_PS1_ELF and unknown ids fall through every group
        if (EditLoopCommand(id, param) || SymbolCommand(id, param) || CodeCommand(id, param)) break;
        break;
    }
}

bool MainClose() {
    CancelEditForDialog();
    if (!OfferSave()) return false;
    TheHost().CloseSearchWindow();
    FreeShit(Image);
    SaveSettings();
    // The second file is made only once a preference of its own exists.
    std::string prefsPath = PrefsFileFor(INIFile);
    std::error_code ec;
    if (!EditorPrefs().Entries().empty() || std::filesystem::exists(prefsPath, ec))
        EditorPrefs().Save(prefsPath);
    return true;
}

void JumpTo(uint32_t position) {
    if (lvEditedItem.active) MainCommand(LSV_ENDEDIT, 0);
    NoteJumpFrom();
    Image.CurrAddy = position;
    ShowPage();
}
