// The editor's undo history and its second settings file.
#include "app/Undo.h"

#include "app/Editor.h"
#include "app/Features.h"
#include "core/Modes.h"
#include "core/Prefs.h"

History& EditHistory() {
    static ImageWords words(Image);
    static History history(words);
    return history;
}

size_t RecordEditStep(const std::vector<WordWrite>& writes) {
    size_t n = EditHistory().Apply(writes);
    if (n != 0) {
        Image.eModified = 1;
        NotifyView(VIEW_PAGE | VIEW_COLORS | VIEW_MENUS);
    }
    return n;
}

void ClearEditHistory() {
    EditHistory().Clear();
}

Prefs& EditorPrefs() {
    static Prefs prefs;
    return prefs;
}
