// Arbitrary settings files, then a page build and a disassembly in the resulting mode and style.
#include "core/ELFIO.h"
#include "core/Edit.h"
#include "core/Messages.h"
#include "core/Modes.h"
#include "core/misc.h"
#include "disasm/Dislib.h"
#include "fuzz/FuzzCommon.h"

#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = [] {
        SetMessageSink([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)init;
    INIFile = fuzz::ScratchDir() + "/ELFVorpane.cfg";
    if (std::FILE* f = std::fopen(INIFile.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    LoadSettings();
    // Nothing is repaired on read: the first 356 bytes come back as they were.
    SettingsBytes back = EncodeSettings(Settings);
    size_t n = size < back.size() ? size : back.size();
    if (std::memcmp(back.data(), data, n) != 0) __builtin_trap();
    Settings.ListFont.FaceName();

    // A small image under the mode the file left in force.
    FreeShit();
    ELFData.assign(256, 0);
    for (size_t i = 0; i < ELFData.size(); ++i) ELFData[i] = uint8_t(i * 37);
    ELFSize = 256;
    MakeEditMarks();
    char text[128];
    const ModeRecord& m = Settings.CurrentMode;
    for (uint32_t r = 0; r < 64; ++r) {
        uint32_t p = 4 * r;
        uint32_t w = WordAtPosition(p);
        CommitWord(p, w ^ 1);
        IsMarked(p);
        uint64_t w64 = w;
        Disassemble(ELFData.data(), p + m.VirtualOffset, w64, text, m.Language);
    }
    return 0;
}
