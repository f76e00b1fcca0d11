#include "core/Edit.h"

#include "asm/ASMlib.h"
#include "core/Modes.h"
#include "core/elf.h"
#include "core/misc.h"

#include <cstring>

bool CommitWord(uint32_t p, uint32_t w) {
    const ModeRecord& m = Settings.CurrentMode;
    bool stored = false;
    if (m.FileType == FT_ELF) {
        uint32_t off;
        if (MapELF32Address(p, off) && SetELF32Word(p, w) >= 0) {
            stored = true;
            SetMark(off);
        }
    } else {
        if (uint64_t(p) + 4 <= ELFData.size() && p < ELFSize) {
            stored = StoreImageWord(p, w);
            if (stored) SetMark(p);
        }
    }
    eModified = 1;
    return stored;
}

bool AssembleAtPosition(uint32_t p, const std::string& text, uint32_t& word, std::string& error) {
    char line[256];
    size_t n = text.size() < 255 ? text.size() : 255;
    std::memcpy(line, text.data(), n);
    line[n] = 0;
    const ModeRecord& m = Settings.CurrentMode;
    if (Assemble(p + m.VirtualOffset, line, m.Language & 0xFF, CurrentAsmOptions()) != 1) {
        error = ASMerror;
        return false;
    }
    word = AssembledOP;
    return true;
}

bool CommitInstruction(uint32_t p, const std::string& text, std::string& error) {
    uint32_t word;
    if (!AssembleAtPosition(p, text, word, error)) return false;
    CommitWord(p, word);
    return true;
}

uint32_t WordAtPosition(uint32_t p) {
    if (Settings.CurrentMode.FileType == FT_ELF) return GetELF32Word(p);
    if (p >= ELFSize) return 0;
    return ImageWord(p);
}

uint32_t TypedAddressToPosition(uint32_t a) {
    const ModeRecord& m = Settings.CurrentMode;
    return (a & ~m.AddressMask) - m.VirtualOffset;
}
