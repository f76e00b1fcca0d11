// The editor's undo steps: recording one, the saved point, and "Modified" after an undo or redo.
#include "app/Process.h"
#include "app/Undo.h"

#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"

size_t RecordEditStep(Editor& ed, const std::vector<WordWrite>& writes) {
    size_t n = ed.EditHistory.Apply(writes);
    if (n != 0) {
        ed.NamesUndone.clear(); // a new step drops what could be redone
        ed.Image.eModified = 1;
        NotifyView(ed, VIEW_MENUS); // each caller builds the rows its writes show

    }
    return n;
}

void ClearEditHistory(Editor& ed) {
    ed.EditHistory.Clear();
    ed.NamesDone.clear(); // the naming steps count the word history's steps
    ed.NamesUndone.clear();
    ed.SavedPointIsFile = ed.Image.eModified == 0;
    ed.SavedPointStatus = ed.StatusText[0];
    ClearRange(ed);
    ClearNavigation(ed);
}

void MarkEditSaved(Editor& ed) {
    ed.EditHistory.MarkSaved();
    ed.SavedPointIsFile = true;
    ed.SavedPointStatus = "Saved";
}

void ShowModified(Editor& ed) {
    SetStatus(ed, 0, "Modified");
    ed.ChangesShown = true;
}

void ShowHistoryState(Editor& ed) {
    if (ed.EditHistory.AtSavedPoint() && ed.SavedPointIsFile) {
        ed.Image.eModified = 0;
        SetStatus(ed, 0, ed.SavedPointStatus);
    } else {
        ed.Image.eModified = 1;
        ShowModified(ed);
    }
}
