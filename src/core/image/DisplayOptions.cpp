// The options the decoder and assembler take from the settings and the mode.
#include "core/image/DisplayOptions.h"

DecodeChoices Decoding;

static uint32_t ShownMask(const ModeRecord& m) {
    return m.FileType == FT_ELF ? 0 : m.AddressMask;
}

DisOptions CurrentDisOptions(const SettingsRecord& s, const ModeRecord& m) {
    DisOptions o{s.RegNameStyle, s.AlignOps, ShownMask(m)};
    o.FullCop2 = Decoding.fullCop2;
    return o;
}

AsmOptions CurrentAsmOptions(const ModeRecord& m) {
    AsmOptions o{ShownMask(m)};
    o.FullCop2 = Decoding.fullCop2;
    return o;
}
