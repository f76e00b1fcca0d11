// How code is shown and read: the decoding choices beyond the settings file, and the options the
// decoder and assembler take from the settings and the mode.
#pragma once

#include "asm/Assemble.h"
#include "disasm/Disassemble.h"
#include "core/image/Modes.h"
#include "core/image/Settings.h"

// Decoding choices beyond the 356-byte record, process-wide as it is: the editor keeps them in
// ELFVorpane.ini (View > Full Coprocessor 2), the command line gives them (--cop2 full).
struct DecodeChoices {
    bool fullCop2 = false; // the VU0 macro set on the R5900, the GTE on the R3000
};
extern DecodeChoices Decoding;

// How the settings s and mode m show and read code: register style,
// alignment, and the AddressMask of the address model (none in an ELF mode).
DisOptions CurrentDisOptions(const SettingsRecord& s, const ModeRecord& m);
AsmOptions CurrentAsmOptions(const ModeRecord& m);
