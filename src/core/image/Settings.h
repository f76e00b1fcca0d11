// The settings record and its 356-byte file.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/image/Modes.h"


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

// The settings of a first start (the file missing).
SettingsRecord DefaultSettings();


// Settings path: beside the executable when that folder is writable, else the XDG config folder.
std::string DefaultINIFile();
// The same choice for an executable in `exeDir` ("" when unknown): a folder of an installed copy
// (under /usr) is never taken, even where it is writable (as root).
std::string SettingsFileFor(const std::string& exeDir, bool exeDirWritable, const char* xdgConfigHome,
                            const char* home);
// The settings file at `path`: what it holds (a short file leaves the rest zero, as stored), or the
// defaults when it is missing or cannot be read.
SettingsRecord LoadSettings(const std::string& path);
// Writes `s` to `path` through a temporary and a rename; false when it could not be written.
bool SaveSettings(const std::string& path, const SettingsRecord& s);
