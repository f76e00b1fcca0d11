// Loading, saving and new images.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/image/N64Header.h"

struct ImageState;


#include "core/image/ReadFile.h"


// Image size in bytes; 0 when nothing was loaded (the reason already shown).
uint32_t LoadFile(ImageState& img, std::vector<uint8_t>& image, std::vector<uint8_t>& header,
                  const char* path, uint32_t HeaderSize, uint32_t FileType);
int ReadN64ROMHeaders(ImageState& img, std::FILE* f);
// The image size after writing; 0 when the file could not be written (the old file is kept).
uint32_t SaveFile(const std::vector<uint8_t>& image, const std::vector<uint8_t>& header, const char* path,
                  uint32_t HeaderSize, uint32_t size);

// What SaveFile writes (header copy, then image), into a writer the caller commits.
class AtomicWriter;
void WriteImageFile(AtomicWriter& out, const std::vector<uint8_t>& image, const std::vector<uint8_t>& header,
                    uint32_t HeaderSize, uint32_t size);

// The file of `img` as a save writes it: a save state's file with the image as its RAM, or the header
// copy (HeaderSize bytes) and the image. false (the reason shown) when a state cannot be written.
bool WriteImageFile(AtomicWriter& out, const ImageState& img, uint32_t HeaderSize);
// SaveFile for `img`, state or not; the image size, or 0 when nothing was written.
uint32_t SaveImageFile(const ImageState& img, const char* path, uint32_t HeaderSize);

// Replaces the edit marks with a clear array sized for the image and its mode.
bool MakeEditMarks(ImageState& img);

// Open as the editor does after its prompt: load under the image's mode, set CurrAddy and fresh
// marks. Returns false when nothing was loaded (ELFSize is then 0).
bool OpenImage(ImageState& img, const std::string& path, uint32_t readOnly);

// The image of `path` as Open reads it in `mode` (a header copy skipped, an ELF's headers read, a
// ROM's byte order found and put in `mode`, a save state's RAM), with nothing around it: no marks,
// no CRC, no state kept for saving. false when nothing was read (the reason shown).
struct ModeRecord;
bool ReadImage(const std::string& path, ModeRecord& mode, std::vector<uint8_t>& bytes, uint32_t& size);

// Switches to built-in RAW mode `modeCmd` and makes a zero-filled image of `size` bytes.
bool NewImage(ImageState& img, uint32_t modeCmd, uint32_t size);
