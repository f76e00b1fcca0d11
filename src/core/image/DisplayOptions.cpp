// The options the decoder and assembler take from the settings, the choices and the mode.
#include "core/image/DisplayOptions.h"

static uint32_t ShownMask(const ModeRecord& m) {
    return m.FileType == FT_ELF ? 0 : m.AddressMask;
}

ShowChoices ShowChoicesOf(const SettingsRecord& s, const DecodeChoices& d) {
    return {s.RegNameStyle, s.AlignOps, d};
}

DisOptions CurrentDisOptions(const ShowChoices& c, const ModeRecord& m) {
    DisOptions o{c.RegNameStyle, c.AlignOps, ShownMask(m)};
    o.FullCop2 = c.decoding.fullCop2;
    return o;
}

DisOptions CurrentDisOptions(const SettingsRecord& s, const ModeRecord& m, const DecodeChoices& d) {
    return CurrentDisOptions(ShowChoicesOf(s, d), m);
}

AsmOptions CurrentAsmOptions(const ModeRecord& m, const DecodeChoices& d) {
    AsmOptions o{ShownMask(m)};
    o.FullCop2 = d.fullCop2;
    return o;
}
