// File > Recent: the eight files opened or saved last, kept in the second settings file. The list is
// the program's, shared by its windows.
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/EditorInternal.h"
#include "app/Features.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Menu.h"

#include "core/Prefs.h"

#include <filesystem>

static RecentFiles& Recent() {
    static RecentFiles recent;
    return recent;
}

size_t RecentFileCount() {
    return Recent().Entries().size();
}

// "&1 path": '&' in a name is doubled so that it shows instead of marking a key.
std::string RecentItemText(size_t index) {
    const std::vector<std::string>& files = Recent().Entries();
    if (index >= files.size()) return {};
    std::string text = "&" + std::to_string(index + 1) + " ";
    for (char c : files[index]) {
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

void LoadRecentFiles(Editor& ed) {
    Recent() = RecentFiles();
    Recent().Load(EditorPrefs());
    NotifyView(ed, VIEW_MENUS);
}

void NoteRecentFile(Editor& ed, const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    Recent().Add(ec ? path : full.lexically_normal().string());
    Recent().Store(EditorPrefs());
    NotifyView(ed, VIEW_MENUS);
}

bool OpenRecent(Editor& ed, size_t index) {
    if (index >= Recent().Entries().size()) return false;
    std::string path = Recent().Entries()[index];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Recent().Remove(path);
        Recent().Store(EditorPrefs());
        NotifyView(ed, VIEW_MENUS);
        TheHost(ed).Message("File not found, removed from the recent files:\n" + path, "Error");
        return false;
    }
    if (ed.lvEditedItem.active) MainCommand(ed, LSV_ENDEDIT, 0);
    if (!OfferSave(ed)) return false;
    return OpenPath(ed, path, 0);
}
