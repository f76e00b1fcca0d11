// Emulator save states as images: the RAM is the image; every other byte of the state is kept, so
// saving writes the state back with only the RAM changed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/files/HeaderRows.h"
#include "core/image/Settings.h"
#include "core/files/StateCodecs.h"


// "PCSX2 save state", ... for messages and the header viewer's choice.
const char* StateKindName(uint32_t FileType);

// A state read, less its RAM.
struct SaveState {
    uint32_t kind = 0; // FT_P2S, ...
    enum class Box { Plain, Zip, Duck, Gzip } box = Box::Plain;
    // The data the RAM lies in: prefix, the RAM, then suffix, compressed by `codec` in the box.
    std::vector<uint8_t> prefix, suffix;
    uint32_t ramSize = 0;
    Codec codec = Codec::Store;
    // Zip: the archive as read; Duck: the whole file; Gzip: the member's header bytes.
    std::vector<uint8_t> file;
    std::vector<uint8_t> tail; // Gzip: bytes after the stream, written back after it
    int entry = -1;      // Zip: the entry holding the data
    uint16_t method = 0; // Zip: the method the entry is written back with
    uint32_t dataOffset = 0, dataSize = 0; // Duck: where the compressed data lies in `file`
    std::vector<HeaderRow> rows;
    // What the user should know of a state that opened (the emulator may not load it as it is).
    std::string note;
};

// Largest state file read at all, and the largest RAM of any state.
constexpr uint64_t kMaxStateFile = uint64_t(1) << 30;

// Reads `file` as a state of kind FileType: `ram` receives the RAM (as the state stores it, padded
// to whole words), `state` the rest. false with the reason in `why`.
bool ParseSaveState(std::vector<uint8_t> file, uint32_t FileType, std::vector<uint8_t>& ram,
                    std::shared_ptr<const SaveState>& state, std::string& why);
// The state's file with `ram` (ramSize bytes) in place of its RAM.
bool WriteSaveState(const SaveState& s, const uint8_t* ram, std::vector<uint8_t>& out, std::string& why);

// The loader's way: reads the file at `path`; the image size, or 0 with the reason shown.
uint32_t LoadSaveState(const std::string& path, uint32_t FileType, std::vector<uint8_t>& image,
                       std::shared_ptr<const SaveState>& state);

// The state kind a file's signature shows (FT_P2S, ...), or 0. `head` is the file's start; a zip
// is looked into through `path`.
uint32_t StateKindOfFile(const std::string& path);
uint32_t StateKindOfBytes(const std::vector<uint8_t>& file);
// The state kind whose mode to offer for the file at `path` when mode `m` cannot read it as the
// state it is (0 when it is no state, or `m` reads it: its own state mode, or the PJ64 Save mode
// for an older Project64 state).
uint32_t StateKindToOffer(const ModeRecord& m, const std::string& path);

// The readers, one per format (in SaveStatesPs.cpp and SaveStatesN64.cpp).
bool ParseP2s(std::vector<uint8_t>& file, std::vector<uint8_t>& ram, SaveState& s, std::string& why);
bool ParseDuckStation(std::vector<uint8_t>& file, std::vector<uint8_t>& ram, SaveState& s, std::string& why);
bool ParsePj64(std::vector<uint8_t>& file, std::vector<uint8_t>& ram, SaveState& s, std::string& why);
bool ParseM64p(std::vector<uint8_t>& file, std::vector<uint8_t>& ram, SaveState& s, std::string& why);

// Shared by the readers.
uint32_t Le32(const uint8_t* p);
uint32_t Be32(const uint8_t* p);
void PutLe32(uint8_t* p, uint32_t v);
// A buffer of n bytes padded to whole words; false when memory is short.
bool AllocateRam(std::vector<uint8_t>& ram, size_t n, std::string& why);
std::string HexWord(uint32_t v);
// Decodes entry `index` of a zip whose stated size is at most `maxSize`; `why` names the entry.
class StateZip;
bool ReadZipEntry(const StateZip& zip, int index, uint64_t maxSize, std::vector<uint8_t>& out, std::string& why);
bool ZipCodec(uint16_t method, Codec& c, std::string& why);
