// Loading arbitrary files in every built-in mode and in arbitrary custom modes, then a page build from
// the entry point and from random positions, a listing export, one search of each kind and the header
// rows.
#include "core/ELFIO.h"
#include "core/Edit.h"
#include "core/Export.h"
#include "core/HeaderRows.h"
#include "core/Messages.h"
#include "core/Modes.h"
#include "core/asmsearch.h"
#include "core/elf.h"
#include "core/misc.h"
#include "disasm/Dislib.h"
#include "fuzz/FuzzCommon.h"

#include <cstdio>
#include <cstring>

static void BuildPage(uint32_t start) {
    char text[128];
    const ModeRecord& m = Settings.CurrentMode;
    for (uint32_t r = 0; r < 64; ++r) {
        uint32_t p = start + 4 * r;
        if (m.FileType != FT_ELF && p >= ELFSize) break;
        uint32_t w = WordAtPosition(p);
        IsMarked(m.FileType == FT_ELF ? GetELF32sh_offset(p) : p);
        DisassembleLen(p + m.VirtualOffset, w, text, m.Language & 0xFF);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = [] {
        SetMessageSink([](const std::string&, const std::string&) {});
        INIFile = fuzz::ScratchDir() + "/none.cfg";
        LoadSettings();
        return true;
    }();
    (void)init;
    fuzz::Input in{data, size};
    uint8_t pick = in.u8();
    Settings = Defaults;
    if (pick < 0x80) {
        SelectBuiltinMode(0x300 | (pick % 8));
    } else { // an arbitrary custom mode, as a damaged settings file or the dialog could leave it
        ModeRecord& m = Settings.CurrentMode;
        m.ModeId = 0xF0;
        m.WordSize = in.u8() % 9;
        m.FileType = 1u << (in.u8() % 3);
        m.Language = in.u8();
        m.HeaderSize = in.u8() * 4u + in.u8() % 4;
        m.VirtualOffset = in.u32();
        m.AddressMask = in.u32();
        m.ByteOrder = in.u8() % 6;
    }
    std::string path = fuzz::ScratchDir() + "/image";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(in.p, 1, in.n, f);
        std::fclose(f);
    }
    FreeShit();
    if (OpenImage(path, 0)) {
        BuildPage(CurrAddy);
        for (int i = 0; i < 4; ++i) BuildPage(in.u32() & 0x1FFFFFC);
        CommitWord(CurrAddy, 0x27BDFFF0);
        std::string out = fuzz::ScratchDir() + "/listing.txt";
        PrintDisFile(out.c_str(), 0, CODES_LISTING);
        PrintDisFile(out.c_str(), 1, CODES_PS1);
        PrintDisPage(out.c_str(), CurrAddy, 40, CODES_LISTING);
        for (uint32_t kind = 1; kind <= 0x80; kind <<= 1) {
            SearchMIPS(kind, kind <= 0x10 && kind > 1 ? 0x10 : 0x00100000, 0xFC000000);
            PrintResults(out.c_str());
        }
        HeaderRowsFor(0);
        HeaderRowsFor(1);
        HeaderRowsFor(2);
        N64HeaderRows();
    }
    return 0;
}
