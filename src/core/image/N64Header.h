// The N64 ROM header as the header viewer and the code exports read it.
#pragma once
#include <array>
#include <cstdint>

struct N64RomHeader {
    uint32_t PI_BSB_DOM1 = 0, ClockRate = 0, PC = 0, Release = 0, CRC1 = 0, CRC2 = 0;
    uint64_t Unknown = 0;
    std::array<char, 20> ImageName{}; // no terminator of its own
    uint32_t Unknown2 = 0, ManufacturerID = 0;
    uint16_t CartridgeID = 0, CountryCode = 0;
};

constexpr uint32_t kN64RomMagic = 0x80371240;
