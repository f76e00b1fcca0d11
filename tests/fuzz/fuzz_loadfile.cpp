// Arbitrary files opened by the editor in every built-in mode and in arbitrary custom modes, then
// under a second mode as a mode change leaves the image: the editor's pages from the entry point
// and from random positions, paging keys and wheel, edits of both kinds of cell, every export,
// one search of each kind with its result rows, the header rows, and Save As, whose file must
// equal the one opened.
#include "app/HeaderView.h"
#include "app/InPlaceEdit.h"
#include "app/Process.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/Search.h"
#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/Settings.h"
#include "fuzz/FuzzCommon.h"
#include "fuzz/FuzzEditor.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A built-in mode, or an arbitrary one as a damaged settings file or the Custom Mode dialog
// could leave it.
ModeRecord PickMode(fuzz::Input& in) {
    uint8_t pick = in.u8();
    if (pick < 0x80) {
        uint32_t id = pick % 8 == 6 ? 1 : pick % 8;
        return SysVars[id];
    }
    ModeRecord m;
    m.ModeId = 0xF0 | (pick & 1);
    m.WordSize = in.u8() % 9;
    m.FileType = 1u << (in.u8() % 3);
    m.Language = in.u8();
    m.HeaderSize = in.u8() * 4u + in.u8() % 4;
    m.VirtualOffset = in.u32();
    m.AddressMask = in.u32();
    m.ByteOrder = in.u8() % 6;
    return m;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> b;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    return b;
}

std::string HexText(uint32_t v, size_t digits) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return std::string(b + 8 - digits);
}

void EditCell(fuzz::Input& in, int column, const std::string& text) {
    Editor& ed = fuzz::TheEditor();
    BeginEdit(ed, in.u8() % 32, uint32_t(column));
    ed.EditBoxText = text;
    EndEdit(ed, EndHow::Commit);
    EndEdit(ed, EndHow::Cancel); // the edit that opened on the next row
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Editor& ed = fuzz::TheEditor();
    static fuzz::ScriptHost host;
    static fuzz::RowsView view;
    static bool init = [] {
        INIFile = fuzz::ScratchDir() + "/none.cfg";
        LoadProcessSettings();
        return true;
    }();
    (void)init;
    fuzz::Input in{data, size};
    host.messages = 0;
    host.savePath.clear();
    Settings = Defaults;
    ResetElfState(ed.Image);
    ed.Image.N64Header = {};
    FreeShit(ed.Image);
    ed.Image.rescount = 0;
    ResetEditor(ed);
    AttachEditor(ed, &host, &view);
    InitMainWindow(ed);
    Settings.CurrentMode = PickMode(in);
    ModeRecord after = PickMode(in);
    view.rows = in.u8() % 48;
    ListMeasured(ed, view.Metrics());
    const int rows = view.rows;
    uint32_t positions[4], values[4];
    for (int i = 0; i < 4; ++i)
        positions[i] = in.u32(), values[i] = in.u32();
    uint8_t keys = in.u8();
    size_t typed = in.u8() % 40;
    // What is typed into the cells is the start of the file.
    std::string text(reinterpret_cast<const char*>(in.p), std::min(in.n, typed));

    const std::string dir = fuzz::ScratchDir();
    const std::string path = dir + "/image", out = dir + "/out", saved = dir + "/saved";
    std::vector<uint8_t> file(in.p, in.p + in.n);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    if (!OpenPath(ed, path, 0)) {
        if (ed.Image.ELFSize != 0 || !ed.ListRows.empty()) __builtin_trap(); // a failed open shows nothing
        AttachEditor(ed, nullptr, nullptr);
        return 0;
    }
    fuzz::CheckPage(ed, rows);

    // Saved before any change, the file comes back byte for byte.
    host.savePath = saved;
    MainCommand(ed, MNU_SAVEAS);
    if (ReadAll(saved) != file) __builtin_trap();

    // A mode change keeps the image; a file read as an ELF leaves its sections for the lookups.
    if (std::FILE* f = file.empty() ? nullptr : fmemopen(file.data(), file.size(), "rb")) {
        if (ReadELF32Headers(ed.Image, f) == 0) std::fclose(f); // on failure it has closed the file itself
    }
    if (keys & 0x80) Settings.CurrentMode = after;

    for (uint32_t p : positions) {
        JumpTo(ed, p);
        fuzz::CheckPage(ed, rows);
    }
    JumpTo(ed, ed.Image.CurrAddy & 0x1FFFFFC);
    for (int i = 0; i < 6; ++i) {
        SelectListRow(ed, int(in.u8() % 40) - 4);
        ListKeyDown(ed, ListKey((keys >> i) & 3), {((keys >> i) & 4) != 0});
        MainWheel(ed, (keys & 1) ? 120 : -120, keys & 2, true, int(keys % 5) - 1);
        fuzz::CheckPage(ed, rows);
    }

    EditCell(in, 1, HexText(values[0], 8));
    EditCell(in, 2, text);
    EditCell(in, 1, text);
    fuzz::CheckPage(ed, rows);
    EditCell(in, 0, HexText(values[1], 8));
    fuzz::CheckPage(ed, rows);

    // One export per run (each writer holds a large buffer, which the sanitizers make slow).
    static const uint32_t kExports[] = {MNU_SAVETEXT,  MNU_SAVECHANGES, MNU_CODES_PS2,  MNU_CODES_PS1,
                                        MNU_CODES_N64, MNU_SAVEPAGE,    MNU_CODES_PNACH};
    host.savePath = out;
    MainCommand(ed, kExports[values[3] % 7]);
    // The export read back as a code list, and the image compared with the file as opened.
    host.openPath = out;
    MainCommand(ed, MNU_APPLYCODES);
    host.openPath = path;
    MainCommand(ed, MNU_COMPARE);
    host.openPath.clear();
    fuzz::CheckPage(ed, rows);

    SearchWindowState search;
    CreateSearchWindow(ed.Image, search);
    for (int k = 0; k < int(search.kinds.size()); ++k) {
        SelectSearchKind(search, k);
        uint32_t v = search.valueLimit == 4 ? values[2] & 0xFFFF : values[2];
        SearchPressed(ed.Image, search, HexText(v, size_t(search.valueLimit)), HexText(values[3], 8),
                      [](const std::string&, const std::string&) {});
        for (size_t r = 0; r < search.rows.size() && r < 8; ++r)
            for (int c = 0; c < 3; ++c)
                ResultCellText(ed.Image, search, r, c);
        if (!search.rows.empty()) {
            JumpTo(ed, ResultJumpPosition(ed.Image, search, search.rows.size() - 1));
            fuzz::CheckPage(ed, rows);
        }
    }
    SaveResults(ed.Image, [&](std::string& p) {
        p = out;
        return true;
    });

    HeaderView headers;
    OpenHeaderView(ed.Image, headers);
    for (int c = 0; c < 3; ++c)
        ChooseHeader(ed.Image, headers, c);

    // Saving the edited image writes the header copy as it was read and exactly ELFSize bytes of
    // image, whatever mode is in force now.
    host.savePath = saved;
    int before = host.messages;
    MainCommand(ed, MNU_SAVEAS);
    if (host.messages == before && ReadAll(saved).size() != ed.Image.hData.size() + ed.Image.ELFSize)
        __builtin_trap();
    AttachEditor(ed, nullptr, nullptr);
    return 0;
}
