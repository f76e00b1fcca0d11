// The CRC PCSX2 picks a game's pnach file by.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// XOR of every 32-bit little-endian word of the ELF file's bytes. A trailing partial word (a file
// whose size is not a multiple of 4) is left out, as the emulator leaves it out.
uint32_t PnachCRC(const uint8_t* bytes, size_t size);
// The CRC of a file as the loader split it: `header`, then `size` bytes of `image`.
uint32_t PnachCRCOfParts(const uint8_t* header, size_t headerSize, const uint8_t* image, size_t size);
// The CRC of a file read from disk; false when it cannot be read.
bool PnachCRCOfFile(const std::string& path, uint32_t& crc);
