// File > Recent: the eight files opened or saved last, kept in the second settings file. The list is
// the program's, shared by its windows.
#include "app/Process.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/EditorPrefs.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "app/Page.h"

#include "core/image/Prefs.h"
#include "core/image/Settings.h"

#include <algorithm>
#include <filesystem>
#include <optional>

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

// Each recent file's built-in mode, as "recentmode:PATH=COMMAND"; a user mode is not remembered
// (its record may change), and keys of files no longer recent go.
static constexpr std::string_view kModeKey = "recentmode:";

static uint32_t BuiltinModeOf(const ModeRecord& m) {
    for (uint32_t cmd : {MNU_PS2_ELF, MNU_PS2_RAM, MNU_N64_ROM, MNU_N64_RAM_LE, MNU_N64_RAM_BE, MNU_N64_PJ64,
                         MNU_PS1_RAM, MNU_P2S, MNU_DUCKSTATION, MNU_PJ64, MNU_M64P}) {
        ModeRecord r;
        SelectBuiltinMode(cmd, r);
        if (r == m) return cmd;
    }
    return 0;
}

static void StoreRecentMode(const ModeRecord& m, const std::string& path) {
    Prefs& prefs = EditorPrefs();
    const std::string key = std::string(kModeKey) + path;
    if (uint32_t cmd = BuiltinModeOf(m))
        prefs.Set(key, std::to_string(cmd));
    else
        prefs.Erase(key);
    const std::vector<std::string>& files = Recent().Entries();
    std::vector<std::string> stale;
    for (const auto& [k, v] : prefs.Entries())
        if (k.rfind(kModeKey, 0) == 0 &&
            std::find(files.begin(), files.end(), k.substr(kModeKey.size())) == files.end())
            stale.push_back(k);
    for (const std::string& k : stale)
        prefs.Erase(k);
}

static uint32_t RecentMode(const std::string& path) {
    std::optional<std::string> v = EditorPrefs().Get(std::string(kModeKey) + path);
    if (!v || v->empty() || v->size() > 4) return 0;
    uint32_t cmd = 0;
    for (char c : *v) {
        if (c < '0' || c > '9') return 0;
        cmd = cmd * 10 + uint32_t(c - '0');
    }
    const bool builtin = (cmd >= MNU_PS2_ELF && cmd <= MNU_PS1_RAM && cmd != MNU_PS1_ELF) ||
                         (cmd >= MNU_P2S && cmd <= MNU_M64P);
    return builtin ? cmd : 0; // a damaged value is no mode
}

void NoteRecentFile(Editor& ed, const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    const std::string name = ec ? path : full.lexically_normal().string();
    Recent().Add(name);
    StoreRecentMode(ed.Image.Mode, name);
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
    CancelEdit(ed);
    if (!OfferSave(ed)) return false;
    // Opened in the mode it was opened in last.
    const uint32_t mode = RecentMode(path);
    if (mode != 0 && mode != BuiltinModeOf(ed.Image.Mode)) MainCommand(ed, mode);
    return OpenPath(ed, path, 0);
}
