// The built-in and save-state mode tables.
#include "core/image/Modes.h"

namespace {

//                                Id WS FileType        Language   Header VOffset AddrMask    ByteOrder
const ModeRecord kStateModes[] = {{MODE_P2S, 4, FT_P2S, CPU_R5900, 0, 0, 0, BO_LE32},
                                  {MODE_DUCKSTATION, 4, FT_DUCKSTATION, CPU_R3000, 0, 0, 0x80000000, BO_LE32},
                                  {MODE_PJ64, 4, FT_PJ64, CPU_R4300, 0, 0, 0x80000000, BO_LE32},
                                  {MODE_M64P, 4, FT_M64P, CPU_R4300, 0, 0, 0x80000000, BO_LE32}};

} // namespace

void SelectBuiltinMode(uint32_t cmd, ModeRecord& into) {
    uint32_t id = cmd & 0xFF;
    if (const ModeRecord* state = StateModeRecord(id)) {
        into = *state;
        return;
    }
    if (id >= SysVars.size() || id == 6) return;
    into = SysVars[id];
}

uint32_t EffectiveWordSize(const ModeRecord& m) {
    uint32_t ws = m.WordSize;
    return ws ? ws : 4;
}

bool IsStateFileType(uint32_t ft) {
    return ft == FT_P2S || ft == FT_DUCKSTATION || ft == FT_PJ64 || ft == FT_M64P;
}

const ModeRecord* StateModeRecord(uint32_t id) {
    for (const ModeRecord& m : kStateModes)
        if (m.ModeId == id) return &m;
    return nullptr;
}

uint32_t StateModeId(uint32_t ft) {
    for (const ModeRecord& m : kStateModes)
        if (m.FileType == ft) return m.ModeId;
    return 0;
}
