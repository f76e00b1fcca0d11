// Loading, saving and new images.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ImageState;

struct N64RomHeader {
    uint32_t PI_BSB_DOM1 = 0, ClockRate = 0, PC = 0, Release = 0, CRC1 = 0, CRC2 = 0;
    uint64_t Unknown = 0;
    std::array<char, 20> ImageName{}; // no terminator of its own
    uint32_t Unknown2 = 0, ManufacturerID = 0;
    uint16_t CartridgeID = 0, CountryCode = 0;
};

constexpr uint32_t kN64RomMagic = 0x80371240;

// A file or block device opened for binary reading; null for anything else (a folder, a pipe),
// without waiting on a pipe's writer.
std::FILE* OpenForReading(const char* path);

// Image size in bytes; 0 when nothing was loaded (the reason already shown).
uint32_t LoadFile(ImageState& img, std::vector<uint8_t>& image, std::vector<uint8_t>& header,
                  const char* path, uint32_t HeaderSize, uint32_t FileType);
int ReadN64ROMHeaders(ImageState& img, std::FILE* f);
// The image size after writing; 0 when the file could not be written (the old file is kept).
uint32_t SaveFile(const std::vector<uint8_t>& image, const std::vector<uint8_t>& header, const char* path,
                  uint32_t HeaderSize, uint32_t size);

// What SaveFile writes (header copy, then image), into a writer the caller commits.
class TextWriter;
void WriteImageFile(TextWriter& out, const std::vector<uint8_t>& image, const std::vector<uint8_t>& header,
                    uint32_t HeaderSize, uint32_t size);

// The file of `img` as a save writes it: a save state's file with the image as its RAM, or the header
// copy (HeaderSize bytes) and the image. false (the reason shown) when a state cannot be written.
bool WriteImageFile(TextWriter& out, const ImageState& img, uint32_t HeaderSize);
// SaveFile for `img`, state or not; the image size, or 0 when nothing was written.
uint32_t SaveImageFile(const ImageState& img, const char* path, uint32_t HeaderSize);

// Replaces the edit marks with a clear array sized for the image and its mode.
bool MakeEditMarks(ImageState& img);

// Open as the editor does after its prompt: load under the image's mode, set CurrAddy and fresh
// marks. Returns false when nothing was loaded (ELFSize is then 0).
bool OpenImage(ImageState& img, const std::string& path, uint32_t readOnly);

// Switches to built-in RAW mode `modeCmd` and makes a zero-filled image of `size` bytes.
bool NewImage(ImageState& img, uint32_t modeCmd, uint32_t size);
