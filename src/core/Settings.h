// Modes, the settings record and its 356-byte file, and how they show and read code.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "asm/Assemble.h"
#include "disasm/Disassemble.h"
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

// Win32 LOGFONTA as it is kept in the settings file (60 bytes).
struct LogFont {
    int32_t lfHeight = 0, lfWidth = 0, lfEscapement = 0, lfOrientation = 0, lfWeight = 0;
    uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0;
    uint8_t lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName{}; // NUL-padded; a damaged file may leave it unterminated
    bool operator==(const LogFont&) const = default;
    std::string FaceName() const; // never reads past the 32 bytes
};

struct WindowPlacement {
    int32_t length = 0, flags = 0, showCmd = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowPlacement&) const = default;
};

struct SettingsRecord {
    LogFont ListFont;
    uint32_t TextColor = 0, EditedTextColor = 0, BackColor = 0, EditedBackColor = 0;
    std::array<uint32_t, 16> CustomColors{};
    uint32_t MainWidth = 0, MainHeight = 0, MainSizeType = 0;
    WindowPlacement MainPlacement;
    uint32_t SearchWidth = 0, SearchHeight = 0, SearchSizeType = 0;
    WindowPlacement SearchPlacement;
    uint32_t RegNameStyle = 0;
    uint32_t AlignOps = 0;
    ModeRecord CurrentMode;
    std::array<ModeRecord, 2> CustomModes{};
    bool operator==(const SettingsRecord&) const = default;
};

constexpr size_t kSettingsFileSize = 356;
using SettingsBytes = std::array<uint8_t, kSettingsFileSize>;

// Field-by-field little-endian codec of the 356-byte settings file.
SettingsBytes EncodeSettings(const SettingsRecord& s);
SettingsRecord DecodeSettings(const uint8_t* bytes, size_t n); // bytes past n read as zero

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
extern SettingsRecord Settings;
extern SettingsRecord Defaults;
extern std::string INIFile;

// Decoding choices beyond the 356-byte record, process-wide as it is: the editor keeps them in
// ELFVorpane.ini (View > Full Coprocessor 2), the command line gives them (--cop2 full).
struct DecodeChoices {
    bool fullCop2 = false; // the VU0 macro set on the R5900, the GTE on the R3000
};
extern DecodeChoices Decoding;

// Settings path: beside the executable when that folder is writable, else the XDG config folder.
std::string DefaultINIFile();
int LoadSettings();
int SaveSettings(); // 0 whether or not the file could be written

// Copies built-in mode (cmd AND 0xFF) into `into`; 774 (the empty
// PS1 ELF entry) is ignored.
void SelectBuiltinMode(uint32_t cmd, ModeRecord& into);

// The mode's word size for marks and results; a WordSize of 0 from a damaged file counts as 4.
uint32_t EffectiveWordSize(const ModeRecord& m);

// Restores every process-wide record (image, settings, ELF and ROM headers) to its state before
// start-up (for tests).
void ResetState();

// How the settings s and mode m show and read code: register style,
// alignment, and the AddressMask of the address model (none in an ELF mode).
DisOptions CurrentDisOptions(const SettingsRecord& s, const ModeRecord& m);
AsmOptions CurrentAsmOptions(const ModeRecord& m);
