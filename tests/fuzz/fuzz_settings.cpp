// Arbitrary settings files: the editor starts on them (menus, both windows' placements, the custom
// mode dialog's lists), shows and edits a small image under the mode and style they leave in force,
// searches it, and closes. Nothing is repaired on read, the windows always land on a screen, and
// the file written back at close equals the one read.
#include "app/InPlaceEdit.h"
#include "app/Process.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/Placement.h"
#include "app/Search.h"
#include "app/UserMode.h"
#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fuzz/FuzzCommon.h"
#include "fuzz/FuzzEditor.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool Inside(const WinRect& r, const WinRect& s) {
    return r.w >= 1 && r.h >= 1 && r.x >= s.x && r.y >= s.y && int64_t(r.x) + r.w <= int64_t(s.x) + s.w &&
           int64_t(r.y) + r.h <= int64_t(s.y) + s.h;
}

// A window start must lie wholly on one of the screens.
void CheckOnScreen(const StartPlacement& p, const std::vector<WinRect>& screens) {
    for (const WinRect& s : screens)
        if (Inside(p.rect, s)) return;
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Editor& ed = fuzz::TheEditor();
    static fuzz::ScriptHost host;
    static fuzz::RowsView view;
    INIFile = fuzz::ScratchDir() + "/ELFVorpane.cfg";
    if (std::FILE* f = std::fopen(INIFile.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    FreeShit(ed.Image);
    ResetElfState(ed.Image);
    LoadProcessSettings();
    // Nothing is repaired on read: the first 356 bytes come back as they were, the rest zero.
    SettingsBytes expected{};
    std::memcpy(expected.data(), data, size < expected.size() ? size : expected.size());
    if (EncodeSettings(Settings) != expected) __builtin_trap();
    Settings.ListFont.FaceName();

    ResetEditor(ed);
    AttachEditor(ed, &host, &view);
    InitMainWindow(ed);
    const std::vector<WinRect> screens = {{0, 0, 1920, 1050}, {-1280, 200, 1280, 984}};
    CheckOnScreen(RestorePlacement(Settings.MainHeight, Settings.MainWidth, Settings.MainSizeType,
                                   Settings.MainPlacement, screens, 960, 680, 30),
                  screens);
    CheckOnScreen(SearchStartPlacement(screens, 520, 440, 30), screens);
    for (const ModeRecord& m : {Settings.CurrentMode, Settings.CustomModes[0], Settings.CustomModes[1]}) {
        UserModeForm form = OpenUserMode(m);
        for (int pos : {form.fileType, form.language, form.byteOrder})
            if (pos < -1 || pos > 2) __builtin_trap();
    }

    // A small image under the mode the file left in force.
    ed.Image.ELFData.assign(256, 0);
    for (size_t i = 0; i < ed.Image.ELFData.size(); ++i)
        ed.Image.ELFData[i] = uint8_t(i * 37);
    ed.Image.ELFSize = 256;
    MakeEditMarks(ed.Image);
    view.rows = 20;
    ListMeasured(ed, view.Metrics());
    ed.Image.CurrAddy = Settings.CurrentMode.FileType == FT_ELF ? 0 : 0x10;
    ShowPage(ed);
    fuzz::CheckPage(ed, view.rows);
    for (uint32_t row = 0; row < 3; ++row) {
        BeginEdit(ed, row, 1);
        ed.EditBoxText = "0000000" + std::to_string(row);
        EndEdit(ed, EndHow::Commit);
        EndEdit(ed, EndHow::Cancel);
        BeginEdit(ed, row, 2);
        ed.EditBoxText = "addiu a0, a1, 10";
        EndEdit(ed, EndHow::Commit);
        EndEdit(ed, EndHow::Cancel);
    }
    ListKeyDown(ed, ListKey::PageDown);
    fuzz::CheckPage(ed, view.rows);

    SearchWindowState search;
    CreateSearchWindow(ed.Image, search);
    for (int k = 0; k < int(search.kinds.size()); ++k) {
        SelectSearchKind(search, k);
        SearchPressed(ed.Image, search, "25", "FF", [](const std::string&, const std::string&) {});
        for (size_t r = 0; r < search.rows.size() && r < 4; ++r)
            ResultCellText(ed.Image, search, r, 2);
    }

    // Start and close without a size change write back exactly what was read.
    std::remove(INIFile.c_str());
    if (!MainClose(ed, true)) __builtin_trap();
    AttachEditor(ed, nullptr, nullptr);
    SettingsBytes back{};
    std::FILE* f = std::fopen(INIFile.c_str(), "rb");
    if (!f) __builtin_trap();
    size_t n = std::fread(back.data(), 1, back.size(), f);
    std::fclose(f);
    if (n != back.size() || back != expected) __builtin_trap();
    return 0;
}
