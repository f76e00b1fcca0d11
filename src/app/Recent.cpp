// File > Recent: the eight files opened or saved last, kept in the second settings file.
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

// "&1 path": '&' in a name is doubled so that it shows instead of marking a key.
static void ShowRecent(Editor& ed) {
    const std::vector<std::string>& files = Recent().Entries();
    for (size_t i = 0; i < RecentFiles::kMax; ++i) {
        uint32_t id = MNU_RECENT1 + uint32_t(i);
        std::string text;
        if (i < files.size()) {
            text = "&" + std::to_string(i + 1) + " ";
            for (char c : files[i]) {
                if (c == '&') text += '&';
                text += c;
            }
        }
        SetMenuText(ed, id, text);
        SetMenuState(ed, id, i < files.size() ? MS_ENABLED : MS_GREYED);
    }
}

void LoadRecentFiles(Editor& ed) {
    Recent() = RecentFiles();
    Recent().Load(EditorPrefs());
    ShowRecent(ed);
}

void NoteRecentFile(Editor& ed, const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    Recent().Add(ec ? path : full.lexically_normal().string());
    Recent().Store(EditorPrefs());
    ShowRecent(ed);
}

bool OpenRecent(Editor& ed, size_t index) {
    if (index >= Recent().Entries().size()) return false;
    std::string path = Recent().Entries()[index];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Recent().Remove(path);
        Recent().Store(EditorPrefs());
        ShowRecent(ed);
        TheHost(ed).Message("File not found, removed from the recent files:\n" + path, "Error");
        return false;
    }
    if (ed.lvEditedItem.active) MainCommand(ed, LSV_ENDEDIT, 0);
    if (!OfferSave(ed)) return false;
    return OpenPath(ed, path, 0);
}
