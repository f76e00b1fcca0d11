// Reading every image format (ELF files, N64 ROMs in their three byte layouts, RAM dumps and save
// states), saving, and new images.
#include "core/files/ImageFiles.h"

#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/WordAccess.h"
#include "core/files/PnachCrc.h"
#include "core/files/SaveStates.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"

#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// Only files and block devices have a size to read.

static long FileLength(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

int ReadN64ROMHeaders(ImageState& img, std::FILE* f) {
    uint8_t b[64];
    std::memset(b, 0xFF, sizeof b);
    std::fseek(f, 0, SEEK_SET);
    std::fread(b, 1, sizeof b, f);
    uint32_t order = 0;
    for (uint32_t o : {BO_LE32, BO_V64, BO_BE32})
        if (LoadWord(b, 0, o) == kN64RomMagic) {
            order = o;
            break;
        }
    if (!order) {
        ShowMessage(
            "Couldn't read N64 header. ROM in unknown format. Please notify Kestrin of the exact ROM.");
        return 0;
    }
    uint8_t be[64];
    for (int i = 0; i < 64; i += 4) {
        if (order == BO_LE32) {
            be[i] = b[i + 3], be[i + 1] = b[i + 2], be[i + 2] = b[i + 1], be[i + 3] = b[i];
        } else if (order == BO_V64) {
            be[i] = b[i + 1], be[i + 1] = b[i], be[i + 2] = b[i + 3], be[i + 3] = b[i + 2];
        } else {
            std::memcpy(be + i, b + i, 4);
        }
    }
    auto w = [&](int o) { return LoadWord(be, o, BO_BE32); };
    N64RomHeader h;
    h.PI_BSB_DOM1 = w(0x00);
    h.ClockRate = w(0x04);
    h.PC = w(0x08);
    h.Release = w(0x0C);
    h.CRC1 = w(0x10);
    h.CRC2 = w(0x14);
    h.Unknown = uint64_t(w(0x18)) << 32 | w(0x1C);
    std::memcpy(h.ImageName.data(), be + 0x20, 20);
    h.Unknown2 = w(0x34);
    h.ManufacturerID = w(0x38);
    h.CartridgeID = uint16_t(LoadHalfWord(be, 0x3C, BO_BE32));
    h.CountryCode = uint16_t(LoadHalfWord(be, 0x3E, BO_BE32));
    img.N64Header = h;
    img.Mode.ByteOrder = order;
    return 0;
}

uint32_t LoadFile(ImageState& img, std::vector<uint8_t>& image, std::vector<uint8_t>& header,
                  const char* path, uint32_t HeaderSize, uint32_t FileType) {
    if (IsStateFileType(FileType)) {
        // A state has no header copy: everything but its RAM is kept with the state.
        std::shared_ptr<const SaveState> state;
        uint32_t size = LoadSaveState(path, FileType, image, state);
        if (size != 0) header.clear(), img.State = std::move(state);
        return size;
    }
    std::FILE* f = OpenForReading(path);
    if (!f) {
        ShowMessage("Unable to open file (LoadFile,1).");
        return 0;
    }
    long len = FileLength(f);
    // The address space of every mode is 32 bits; a longer file cannot be an image.
    if (len < 0) {
        std::fclose(f);
        ShowMessage("Unable to open file (LoadFile,1).");
        return 0;
    }
    if (uint64_t(len) > 0xFFFFFFFFull) { // sizes are 32-bit everywhere: refuse rather than wrap
        std::fclose(f);
        ShowMessage("File too large (LoadFile,3).");
        return 0;
    }
    uint64_t size = uint64_t(len);
    if (FileType == FT_ELF) {
        if (ReadELF32Headers(img, f) != 0) return 0; // closed the file and showed its message
    } else if (FileType == FT_N64ROM) {
        ReadN64ROMHeaders(img, f);
    }
    if (HeaderSize > size) {
        ShowMessage("Header length greater than file size. WTF? (LoadFile,1)");
        std::fclose(f);
        return 0;
    }
    std::fseek(f, 0, SEEK_SET);
    try {
        if (HeaderSize != 0) {
            std::vector<uint8_t> h(HeaderSize, 0);
            if (std::fread(h.data(), 1, HeaderSize, f) != HeaderSize) throw std::bad_alloc();
            header = std::move(h);
            size -= HeaderSize;
        }
    } catch (const std::bad_alloc&) {
        ShowMessage("Unable to allocate header memory (LoadFile,1).");
        std::fclose(f);
        return 0;
    }
    image.clear();
    image.shrink_to_fit();
    try {
        // Rounded up to whole words; the spare bytes stay zero and are never saved.
        image.assign((size + 3) & ~uint64_t(3), 0);
    } catch (const std::bad_alloc&) {
        ShowMessage("Unable to allocate buffer memory (LoadFile,2).");
        std::fclose(f);
        return 0;
    }
    size_t got = size ? std::fread(image.data(), 1, size, f) : 0;
    std::fclose(f);
    if (got != size) {
        image.clear();
        ShowMessage("Unable to open file (LoadFile,1).");
        return 0;
    }
    return uint32_t(size);
}

void WriteImageFile(AtomicWriter& out, const std::vector<uint8_t>& image, const std::vector<uint8_t>& header,
                    uint32_t HeaderSize, uint32_t size) {
    if (HeaderSize != 0) {
        size_t have = header.size() < HeaderSize ? header.size() : HeaderSize;
        out.Put(reinterpret_cast<const char*>(header.data()), have);
        // A header copy shorter than the mode's header (the mode changed after loading) is padded.
        std::vector<char> zeros(HeaderSize - have, 0);
        out.Put(zeros.data(), zeros.size());
    }
    out.Put(reinterpret_cast<const char*>(image.data()), size < image.size() ? size : image.size());
}

uint32_t SaveFile(const std::vector<uint8_t>& image, const std::vector<uint8_t>& header, const char* path,
                  uint32_t HeaderSize, uint32_t size) {
    // Written beside the target and renamed over it, so a failed save never loses the old file.
    AtomicWriter out;
    if (!out.Create(path)) {
        ShowMessage("Unable to open file (SaveFile,1).");
        return 0;
    }
    WriteImageFile(out, image, header, HeaderSize, size);
    if (!out.Commit()) {
        ShowMessage("Unable to write file (SaveFile,2).");
        return 0;
    }
    return size;
}

bool WriteImageFile(AtomicWriter& out, const ImageState& img, uint32_t HeaderSize) {
    if (!img.State) {
        WriteImageFile(out, img.ELFData, img.hData, HeaderSize, img.ELFSize);
        return true;
    }
    std::vector<uint8_t> file;
    std::string why;
    if (img.ByteEnd() < img.State->ramSize || !WriteSaveState(*img.State, img.ELFData.data(), file, why)) {
        ShowMessage("Unable to write the " + std::string(StateKindName(img.State->kind)) + ": " +
                    (why.empty() ? "its RAM is incomplete" : why) + ".");
        out.Abandon();
        return false;
    }
    out.Put(reinterpret_cast<const char*>(file.data()), file.size());
    return true;
}

uint32_t SaveImageFile(const ImageState& img, const char* path, uint32_t HeaderSize) {
    if (!img.State) return SaveFile(img.ELFData, img.hData, path, HeaderSize, img.ELFSize);
    AtomicWriter out;
    if (!out.Create(path)) {
        ShowMessage("Unable to open file (SaveFile,1).");
        return 0;
    }
    if (!WriteImageFile(out, img, HeaderSize)) return 0;
    if (!out.Commit()) {
        ShowMessage("Unable to write file (SaveFile,2).");
        return 0;
    }
    return img.ELFSize;
}

bool MakeEditMarks(ImageState& img) {
    try {
        img.ModData.assign(MarkArrayBytes(img.ELFSize, img.mode()), 0);
        return true;
    } catch (const std::bad_alloc&) {
        img.ModData.clear();
        return false;
    }
}

bool OpenImage(ImageState& img, const std::string& path, uint32_t readOnly) {
    const ModeRecord& m = img.mode();
    // Load aside: a failed open keeps the image, its name and its marks, so a later Save cannot
    // truncate the file that failed to load. The header starts empty: a file read without one
    // has none, whatever the last file had.
    std::vector<uint8_t> image, header;
    uint32_t size = LoadFile(img, image, header, path.c_str(), m.HeaderSize, m.FileType);
    if (size == 0) return false;
    if (!IsStateFileType(m.FileType)) img.State.reset(); // a state's loader set its own
    img.ELFData = std::move(image);
    img.hData = std::move(header);
    img.ELFSize = size;
    img.eFileName = path;
    // Of the bytes as read: the emulator picks a pnach by the game's own file, not the patched one.
    // Only an ELF read as one has a title for it (a dump viewed later in an ELF mode has no sections).
    if (m.FileType == FT_ELF) {
        img.eFileCRC = PnachCRCOfParts(img.hData.data(), img.hData.size(), img.ELFData.data(), img.ELFSize);
        img.crcBytes = img.ELFData;
    } else {
        img.eFileCRC.reset();
        img.crcBytes.clear();
    }
    img.eReadOnly = readOnly;
    img.CurrAddy = m.FileType == FT_ELF ? img.elfHeader.e_entry : 0;
    if (!MakeEditMarks(img)) ShowMessage("Unable to allocate memory for ModData info (MNU_OPEN,1).");
    img.eModified = 0;
    return true;
}

bool ReadImage(const std::string& path, ModeRecord& mode, std::vector<uint8_t>& bytes, uint32_t& size) {
    ImageState img(mode); // where the loaders put the headers they read
    std::vector<uint8_t> header;
    size = LoadFile(img, bytes, header, path.c_str(), mode.HeaderSize, mode.FileType);
    mode = img.Mode; // a ROM's byte order as found
    return size != 0;
}

bool NewImage(ImageState& img, uint32_t modeCmd, uint32_t size) {
    SelectBuiltinMode(modeCmd, img.Mode);
    img.ELFData.clear();
    img.ELFData.shrink_to_fit();
    img.ELFSize = 0;
    try {
        img.ELFData.assign((uint64_t(size) + 3) & ~uint64_t(3), 0);
    } catch (const std::bad_alloc&) {
        ShowMessage("Unable to allocate memory for ELFData info (MNU_NEW,1).");
        return false;
    }
    img.ELFSize = size;
    img.CurrAddy = 0;
    img.eModified = 0;
    img.eFileCRC.reset();
    img.crcBytes.clear();
    img.State.reset(); // a new image is no state's RAM
    if (!MakeEditMarks(img)) {
        ShowMessage("Unable to allocate memory for ModData info (MNU_NEW,1).");
        return false;
    }
    return true;
}
