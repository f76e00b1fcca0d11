// The state of one open image: its bytes, header copy, marks, search hits, headers and position.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/image/Elf.h"
#include "core/image/N64Header.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Modes.h"
#include "core/image/Symbols.h"

struct SaveState;

struct ImageState {
    ImageState() = default;
    explicit ImageState(const ModeRecord& mode) : Mode(mode) {}

    // ELFSize is the image's size. The buffer is at least that long (the loaders pad it with zeros
    // to a whole word); code reaches its bytes through the limits below, never through its size.
    std::vector<uint8_t> ELFData;
    uint32_t ELFSize = 0;
    std::vector<uint8_t> hData;   // header copy; empty when there is none
    std::vector<uint8_t> ModData; // edit marks
    std::vector<uint8_t> Results; // last search's hits
    uint32_t rescount = 0;
    uint32_t reslisted = 0; // lines a results listing of the last search writes
    uint8_t eModified = 0;
    uint32_t eReadOnly = 0;
    std::string eFileName;
    uint32_t CurrAddy = 0;
    // The PCSX2 CRC of the file as it was opened in an ELF mode (XOR of its little-endian words),
    // kept while it is patched and saved; none for a file opened in another mode or a new image.
    std::optional<uint32_t> eFileCRC;
    // The image bytes that CRC was taken of: a pnach holds every word that differs from them.
    std::vector<uint8_t> crcBytes;
    // The save state the image is the RAM of: saving writes it back around the image. None for
    // any other file.
    std::shared_ptr<const SaveState> State;

    Elf32_Ehdr elfHeader;
    Elf32_Phdr programHeader;
    std::array<Elf32_Shdr, kMaxSections> segmentHeader{};
    int segmentCount = 0; // stored section headers the lookups walk (at most 255)
    N64RomHeader N64Header;

    // The image's names: its own (an ELF's .symtab) and those of the symbol files loaded, in order.
    SymbolTable Symbols;
    std::vector<std::string> SymbolFiles;

    // The mode the image is read and written in, its own: the loaders set its ByteOrder, a live
    // source the whole record.
    ModeRecord Mode;
    const ModeRecord& mode() const { return Mode; }
    // How its listings show code, as the owner's settings have it.
    ShowChoices Show;

    // Bytes of the image that the buffer holds.
    uint32_t ByteEnd() const { return uint32_t(std::min<uint64_t>(ELFSize, ELFData.size())); }
    // Offsets below this start a word below ELFSize that lies wholly inside the buffer.
    uint32_t WordEnd() const {
        return ELFData.size() < 4 ? 0 : uint32_t(std::min<uint64_t>(ELFSize, ELFData.size() - 3));
    }
    bool HoldsWord(uint64_t offset) const { return offset < WordEnd(); }
};

int FreeShit(ImageState& img); // drops the image, its header copy, marks and hits

// Mark and result index of an image offset.
inline uint32_t MarkIndex(const ImageState& img, uint32_t offset) {
    return offset / EffectiveWordSize(img.mode());
}
// Bytes of a mark or result array for an image of imageSize bytes in mode m.
size_t MarkArrayBytes(uint32_t imageSize, const ModeRecord& m);
