// How code is shown and read: the decoding choices beyond the settings file, and the options the
// decoder and assembler take from the settings and the mode.
#pragma once

#include "asm/Assemble.h"
#include "disasm/Disassemble.h"
#include "core/image/Modes.h"
#include "core/image/Settings.h"

// Decoding choices beyond the 356-byte record: the editor keeps them in ELFVorpane.ini (View > Full
// Coprocessor 2), the command line gives them (--cop2 full).
struct DecodeChoices {
    bool fullCop2 = false; // the VU0 macro set on the R5900, the GTE on the R3000
    bool operator==(const DecodeChoices&) const = default;
};

// How an image's listings show code: the register style and alignment of the settings its owner
// has in force, and the decoding choices. The owner sets them; the defaults are a first start's.
struct ShowChoices {
    uint32_t RegNameStyle = 517;
    uint32_t AlignOps = 8;
    DecodeChoices decoding;
    bool operator==(const ShowChoices&) const = default;
};
ShowChoices ShowChoicesOf(const SettingsRecord& s, const DecodeChoices& d);

// How settings s, choices d and mode m show and read code: register style, alignment, and the
// AddressMask of the address model (none in an ELF mode).
DisOptions CurrentDisOptions(const SettingsRecord& s, const ModeRecord& m, const DecodeChoices& d);
DisOptions CurrentDisOptions(const ShowChoices& c, const ModeRecord& m);
AsmOptions CurrentAsmOptions(const ModeRecord& m, const DecodeChoices& d);
