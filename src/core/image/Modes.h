// Modes: their ids and records, file types, byte orders, the built-in table and the save-state modes.
#pragma once
#include <array>
#include <cstdint>

#include "isa/Processors.h"

// The built-in modes (a ModeId, and the mode's place in SysVars) and the two custom slots; the
// Mode menu's command for a mode is 0x300 OR its id.
enum : uint32_t {
    MODE_PS2_ELF = 0,
    MODE_PS2_RAM = 1,
    MODE_N64_ROM = 2,
    MODE_N64_RAM_LE = 3,
    MODE_N64_RAM_BE = 4,
    MODE_N64_PJ64 = 5,
    MODE_PS1_ELF = 6, // listed, never selectable
    MODE_PS1_RAM = 7,
    MODE_CUSTOM1 = 0xF0,
    MODE_CUSTOM2 = 0xF1,
};
constexpr uint32_t ModeCommand(uint32_t modeId) {
    return 0x300 | modeId;
}

// File types, processor codes and byte orders are single bits.
enum : uint32_t { FT_RAW = 1, FT_ELF = 2, FT_N64ROM = 4 };
enum : uint32_t { BO_LE32 = 1, BO_V64 = 2, BO_BE32 = 4 };

struct ModeRecord {
    uint32_t ModeId = 0;
    uint32_t WordSize = 0;
    uint32_t FileType = 0;
    uint32_t Language = 0;
    uint32_t HeaderSize = 0;
    uint32_t VirtualOffset = 0;
    uint32_t AddressMask = 0;
    uint32_t ByteOrder = 0;
    bool operator==(const ModeRecord&) const = default;
};

// The address the list shows for a position (an image offset, or in an ELF mode the address itself)
// in mode m, and the position of a typed address.
constexpr uint32_t AddressOfPosition(const ModeRecord& m, uint32_t position) {
    return (position + m.VirtualOffset) | m.AddressMask;
}
constexpr uint32_t PositionOfAddress(const ModeRecord& m, uint32_t address) {
    return (address & ~m.AddressMask) - m.VirtualOffset;
}

// File types of the state modes, beside RAW, ELF and N64 ROM.
enum : uint32_t { FT_P2S = 8, FT_DUCKSTATION = 16, FT_PJ64 = 32, FT_M64P = 64 };
// Their ModeIds follow the eight of the built-in table (menu command ids 0x308 to 0x30B).
enum : uint32_t { MODE_P2S = 8, MODE_DUCKSTATION = 9, MODE_PJ64 = 10, MODE_M64P = 11 };

// The built-in modes by ModeId; entry 6 (PS1 ELF) is empty.
inline constexpr std::array<ModeRecord, 8> SysVars = {{
    //  Id WS FileType    Language    Header VOffset AddrMask     ByteOrder
    {0, 4, FT_ELF, CPU_R5900, 0, 0, 0, BO_LE32},
    {1, 4, FT_RAW, CPU_R5900, 0, 0, 0, BO_LE32},
    {2, 4, FT_N64ROM, CPU_R4300, 0x40, 0x40, 0, 0},
    {3, 4, FT_RAW, CPU_R4300, 0, 0, 0x80000000, BO_LE32},
    {4, 4, FT_RAW, CPU_R4300, 0, 0, 0x80000000, BO_BE32},
    {5, 4, FT_RAW, CPU_R4300, 0x75C, 0, 0x80000000, BO_LE32},
    {},
    {7, 4, FT_RAW, CPU_R3000, 0, 0, 0x80000000, BO_LE32},
}};

// Copies built-in mode (cmd AND 0xFF) into `into`; 774 (the empty
// PS1 ELF entry) is ignored.
void SelectBuiltinMode(uint32_t cmd, ModeRecord& into);

// The mode's word size for marks and results; a WordSize of 0 from a damaged file counts as 4.
uint32_t EffectiveWordSize(const ModeRecord& m);

bool IsStateFileType(uint32_t FileType);
// The built-in record of a state mode; null for any other ModeId.
const ModeRecord* StateModeRecord(uint32_t ModeId);
// The ModeId of the state mode reading FileType (0 when it is none).
uint32_t StateModeId(uint32_t FileType);
