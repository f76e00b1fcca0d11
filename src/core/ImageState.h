// The state of one open image: its bytes, header copy, marks, search hits, headers and position.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ELFIO.h"
#include "core/elf.h"

struct ModeRecord;

struct ImageState {
    ImageState() = default;
    explicit ImageState(ModeRecord& mode) : Mode(&mode) {}

    std::vector<uint8_t> ELFData; // the image, padded with zeros to a multiple of 4
    uint32_t ELFSize = 0;
    std::vector<uint8_t> hData;   // header copy; empty when there is none
    std::vector<uint8_t> ModData; // edit marks
    std::vector<uint8_t> Results; // last search's hits
    uint32_t rescount = 0;
    uint32_t reslisted = 0; // hits of the last search a results listing writes
    uint8_t eModified = 0;
    uint32_t eReadOnly = 0;
    std::string eFileName;
    uint32_t CurrAddy = 0;
    // The PCSX2 CRC of the file as it was opened in an ELF mode (XOR of its little-endian words),
    // kept while it is patched and saved; none for a file opened in another mode or a new image.
    std::optional<uint32_t> eFileCRC;

    Elf32_Ehdr elfHeader;
    Elf32_Phdr programHeader;
    std::array<Elf32_Shdr, kMaxSections> segmentHeader{};
    int segmentCount = 0; // stored section headers the lookups walk (at most 255)
    N64RomHeader N64Header;

    // The mode the image is read and written in. The loaders set its ByteOrder, so it is not const;
    // the editor's image reads the settings' CurrentMode.
    ModeRecord* Mode = nullptr;
    const ModeRecord& mode() const { return *Mode; }
};

// The editor's image (its Mode is Settings.CurrentMode).
extern ImageState Image;
