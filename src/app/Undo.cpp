// The editor's undo history and its second settings file.
#include "app/Undo.h"

#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Features.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "core/ImageState.h"
#include "core/Prefs.h"
#include "core/Settings.h"

WordImage& EditorWords() {
    static ImageWords words(Image);
    return words;
}

History& EditHistory() {
    static History history(EditorWords());
    return history;
}

size_t RecordEditStep(const std::vector<WordWrite>& writes) {
    size_t n = EditHistory().Apply(writes);
    if (n != 0) {
        Image.eModified = 1;
        NotifyView(VIEW_PAGE | VIEW_COLORS | VIEW_MENUS);
    }
    UpdateEditLoopMenus();
    return n;
}

// What the saved point stands for: after a mode change the image may already differ from its
// file, so reaching that point again does not make it unmodified.
static bool SavedPointIsFile = true;
static std::string SavedPointStatus;

void ClearEditHistory() {
    EditHistory().Clear();
    SavedPointIsFile = Image.eModified == 0;
    SavedPointStatus = StatusText[0];
    ClearRange();
    ClearNavigation();
    UpdateEditLoopMenus();
}

void MarkEditSaved() {
    EditHistory().MarkSaved();
    SavedPointIsFile = true;
    SavedPointStatus = "Saved";
    UpdateEditLoopMenus();
}

void ShowHistoryState() {
    if (EditHistory().AtSavedPoint() && SavedPointIsFile) {
        Image.eModified = 0;
        SetStatus(0, SavedPointStatus);
    } else {
        Image.eModified = 1;
        SetStatus(0, "Modified");
        for (uint32_t id : {MNU_SAVECHANGES, MNU_CODES_PS2, MNU_CODES_PS1, MNU_CODES_N64})
            SetMenuState(id, MS_ENABLED);
    }
    UpdateEditLoopMenus();
}

Prefs& EditorPrefs() {
    static Prefs prefs;
    return prefs;
}
