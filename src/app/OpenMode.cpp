// Open offers a built-in mode that can read the file when the mode in force cannot.
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/EditorInternal.h"

#include "core/ImageFiles.h"
#include "core/Misc.h"
#include "core/Settings.h"

#include <cstring>

static bool IsElf(const uint8_t* b, size_t n) {
    return n >= 4 && std::memcmp(b,
                                 "\x7F"
                                 "ELF",
                                 4) == 0;
}

static bool IsN64Rom(const uint8_t* b, size_t n) {
    if (n < 4) return false;
    for (uint32_t o : {BO_LE32, BO_V64, BO_BE32})
        if (LoadWord(b, 0, o) == kN64RomMagic) return true;
    return false;
}

ModeOffer OfferedMode(Editor& ed, const std::string& path) {
    uint32_t ft = ed.Image.mode().FileType;
    if (ft != FT_ELF && ft != FT_N64ROM) return {};
    std::FILE* f = OpenForReading(path.c_str());
    if (!f) return {}; // the open itself says why
    uint8_t b[4] = {};
    size_t n = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    bool elf = IsElf(b, n), rom = IsN64Rom(b, n);
    if (ft == FT_ELF && !elf && rom)
        return {MNU_N64_ROM, "This looks like an N64 ROM. Open it in N64 ROM mode?"};
    if (ft == FT_N64ROM && !rom && elf)
        return {MNU_PS2_ELF, "This looks like an ELF file. Open it in PS2 ELF mode?"};
    return {};
}
