// The state modes, reading and writing a state's file, and telling the formats apart.
#include "core/files/SaveStates.h"

#include "core/files/ImageFiles.h"
#include "core/image/Messages.h"
#include "core/files/StateZip.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <zlib.h>

namespace {


constexpr uint32_t kPj64OldId = 0x23D8A6C8, kPj64NewId = 0x25EF3FAC;
constexpr uint32_t kPj64OldRam = 0x75C; // where the PJ64 Save mode's header ends

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    std::FILE* f = OpenForReading(path.c_str());
    if (!f) {
        why.clear(); // the loader's own message
        return false;
    }
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long len = ok ? std::ftell(f) : -1;
    if (len < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        why.clear();
        return false;
    }
    if (uint64_t(len) > kMaxStateFile) {
        std::fclose(f);
        why = "the file is larger than any save state";
        return false;
    }
    try {
        out.resize(size_t(len));
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        why = "out of memory";
        return false;
    }
    ok = (len == 0 || std::fread(out.data(), 1, size_t(len), f) == size_t(len));
    std::fclose(f);
    if (!ok) why.clear();
    return ok;
}

} // namespace


const char* StateKindName(uint32_t ft) {
    switch (ft) {
    case FT_P2S:
        return "PCSX2 save state";
    case FT_DUCKSTATION:
        return "DuckStation save state";
    case FT_PJ64:
        return "Project64 save state";
    case FT_M64P:
        return "Mupen64Plus save state";
    default:
        return "save state";
    }
}

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

std::string HexWord(uint32_t v) {
    char b[12];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

bool AllocateRam(std::vector<uint8_t>& ram, size_t n, std::string& why) {
    try {
        ram.clear();
        const size_t size = (n + 3) & ~size_t(3);
        ram.reserve(size);
        // A RAM is filled at once: huge pages spare the thousands of faults small ones take.
        constexpr uintptr_t kHuge = uintptr_t(2) << 20;
        const uintptr_t from = (reinterpret_cast<uintptr_t>(ram.data()) + kHuge - 1) & ~(kHuge - 1),
                        to = (reinterpret_cast<uintptr_t>(ram.data()) + size) & ~(kHuge - 1);
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        ram.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        why = "out of memory for the RAM";
        return false;
    }
}

bool ZipCodec(uint16_t method, Codec& c, std::string& why) {
    switch (method) {
    case 0:
        c = Codec::Store;
        return true;
    case 8:
        c = Codec::Deflate;
        return true;
    case 14:
        c = Codec::ZipLzma;
        return true;
    case 93:
        c = Codec::Zstd;
        return true;
    case 95:
        c = Codec::Xz;
        return true;
    default:
        why = "compression method " + std::to_string(method) + (method == 9 ? " (Deflate64)" : "") +
              " is not one this program reads";
        return false;
    }
}

bool ReadZipEntry(const StateZip& zip, int index, uint64_t maxSize, std::vector<uint8_t>& out, std::string& why) {
    const ZipEntryInfo& e = zip.entries()[size_t(index)];
    Codec c;
    if (!ZipCodec(e.method, c, why)) {
        why = "the entry '" + e.name + "': " + why;
        return false;
    }
    if (e.encrypted) {
        why = "the entry '" + e.name + "' is encrypted";
        return false;
    }
    if (e.size > maxSize) {
        why = "the entry '" + e.name + "' claims " + std::to_string(e.size) + " bytes, more than it may hold";
        return false;
    }
    std::vector<uint8_t> raw;
    if (!zip.ReadRaw(index, raw, why)) return false;
    try {
        out.resize(size_t(e.size));
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
    if (!DecodeInto(c, raw.data(), raw.size(), out.data(), out.size(), why)) {
        why = "the entry '" + e.name + "': " + why;
        return false;
    }
    if (Crc32({{out.data(), out.size()}}) != e.crc) {
        why = "the entry '" + e.name + "' fails its CRC check";
        return false;
    }
    return true;
}

bool ParseSaveState(std::vector<uint8_t> file, uint32_t ft, std::vector<uint8_t>& ram,
                    std::shared_ptr<const SaveState>& state, std::string& why) {
    auto s = std::make_shared<SaveState>();
    s->kind = ft;
    bool ok = false;
    try {
        switch (ft) {
        case FT_P2S:
            ok = ParseP2s(file, ram, *s, why);
            break;
        case FT_DUCKSTATION:
            ok = ParseDuckStation(file, ram, *s, why);
            break;
        case FT_PJ64:
            ok = ParsePj64(file, ram, *s, why);
            break;
        case FT_M64P:
            ok = ParseM64p(file, ram, *s, why);
            break;
        default:
            why = "not a save state mode";
        }
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        ok = false;
    }
    if (!ok) {
        ram.clear();
        return false;
    }
    state = std::move(s);
    return true;
}

bool WriteSaveState(const SaveState& s, const uint8_t* ram, std::vector<uint8_t>& out, std::string& why) {
    const std::vector<ByteSpan> spans = {
        {s.prefix.data(), s.prefix.size()}, {ram, s.ramSize}, {s.suffix.data(), s.suffix.size()}};
    const size_t total = s.prefix.size() + s.ramSize + s.suffix.size();
    try {
        switch (s.box) {
        case SaveState::Box::Plain:
            return Encode(Codec::Store, spans, out, why);
        case SaveState::Box::Zip: {
            std::vector<uint8_t> comp;
            if (!Encode(s.codec, spans, comp, why)) return false;
            return StateZip::WriteReplacing(s.file, s.entry, s.method, comp, total, Crc32(spans), out, why);
        }
        case SaveState::Box::Duck: {
            std::vector<uint8_t> comp;
            if (!Encode(s.codec, spans, comp, why)) return false;
            if (comp.size() > 0xFFFFFFFFu - s.dataOffset) {
                why = "the compressed state is too large";
                return false;
            }
            const uint8_t* f = s.file.data();
            out.clear();
            out.reserve(s.file.size() - s.dataSize + comp.size());
            out.insert(out.end(), f, f + s.dataOffset);
            out.insert(out.end(), comp.begin(), comp.end());
            out.insert(out.end(), f + s.dataOffset + s.dataSize, f + s.file.size());
            const uint32_t grown = uint32_t(comp.size()) - s.dataSize; // modulo 2^32: offsets shift by it
            // Stored data that stated no compressed size of its own keeps stating none.
            if (!(s.codec == Codec::Store && Le32(&s.file[0xCC]) == 0)) PutLe32(&out[0xCC], uint32_t(comp.size()));
            PutLe32(&out[0xD0], uint32_t(total));
            // The media path and the screenshot keep their bytes; past the data they move with it.
            for (size_t at : {size_t(0xAC), size_t(0xC4)})
                if (Le32(&out[at]) > s.dataOffset) PutLe32(&out[at], Le32(&out[at]) + grown);
            return true;
        }
        case SaveState::Box::Gzip: {
            std::vector<uint8_t> comp;
            if (!Encode(Codec::Deflate, spans, comp, why)) return false;
            out.clear();
            out.reserve(s.file.size() + comp.size() + 8 + s.tail.size());
            out.insert(out.end(), s.file.begin(), s.file.end());
            out.insert(out.end(), comp.begin(), comp.end());
            uint8_t tail[8];
            PutLe32(tail, Crc32(spans));
            PutLe32(tail + 4, uint32_t(total));
            out.insert(out.end(), tail, tail + 8);
            out.insert(out.end(), s.tail.begin(), s.tail.end());
            return true;
        }
        }
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
    why = "unknown state container";
    return false;
}

uint32_t LoadSaveState(const std::string& path, uint32_t ft, std::vector<uint8_t>& image,
                       std::shared_ptr<const SaveState>& state) {
    std::vector<uint8_t> file;
    std::string why;
    if (!ReadWholeFile(path, file, why)) {
        ShowMessage(why.empty() ? std::string("Unable to open file (LoadFile,1).")
                                : "Unable to read the " + std::string(StateKindName(ft)) + ": " + why + ".");
        return 0;
    }
    std::shared_ptr<const SaveState> s;
    if (!ParseSaveState(std::move(file), ft, image, s, why)) {
        ShowMessage("Unable to read the " + std::string(StateKindName(ft)) + ": " + why + ".");
        return 0;
    }
    state = std::move(s);
    return state->ramSize;
}

uint32_t StateKindOfBytes(const std::vector<uint8_t>& b) {
    if (b.size() >= 4 && std::memcmp(b.data(), "DUCC", 4) == 0) return FT_DUCKSTATION;
    if (b.size() >= 4 && (Le32(b.data()) == kPj64OldId || Le32(b.data()) == kPj64NewId)) return FT_PJ64;
    if (b.size() >= 2 && b[0] == 0x1F && b[1] == 0x8B) {
        uint8_t head[8] = {};
        z_stream z{};
        if (inflateInit2(&z, 31) != Z_OK) return 0;
        z.next_in = const_cast<Bytef*>(b.data());
        z.avail_in = uInt(std::min<size_t>(b.size(), 1u << 20));
        z.next_out = head;
        z.avail_out = sizeof head;
        int r = inflate(&z, Z_SYNC_FLUSH);
        bool ok = (r == Z_OK || r == Z_STREAM_END || r == Z_BUF_ERROR) && z.avail_out == 0;
        inflateEnd(&z);
        return ok && std::memcmp(head, "M64+SAVE", 8) == 0 ? uint32_t(FT_M64P) : 0u;
    }
    if (b.size() >= 4 && std::memcmp(b.data(), "PK\x03\x04", 4) == 0) {
        StateZip zip;
        std::string why;
        if (!zip.Open(b, why)) return 0;
        if (zip.Find("PCSX2 Savestate Version.id") >= 0 || zip.Find("eeMemory.bin") >= 0) return FT_P2S;
        // A Project64 archive holds the state itself, told by its first word.
        for (size_t i = 0; i < zip.entries().size(); ++i) {
            uint8_t first[4];
            if (zip.ReadHead(int(i), first, 4) && (Le32(first) == kPj64OldId || Le32(first) == kPj64NewId))
                return FT_PJ64;
        }
    }
    return 0;
}

uint32_t StateKindToOffer(const ModeRecord& m, const std::string& path) {
    const uint32_t kind = StateKindOfFile(path);
    if (kind == 0 || kind == m.FileType) return 0;
    if (kind == FT_PJ64 && m.FileType == FT_RAW && m.HeaderSize == kPj64OldRam) {
        std::FILE* f = OpenForReading(path.c_str());
        uint8_t id[4] = {};
        const bool plainOld = f && std::fread(id, 1, 4, f) == 4 && Le32(id) == kPj64OldId;
        if (f) std::fclose(f);
        if (plainOld) return 0;
    }
    return kind;
}

uint32_t StateKindOfFile(const std::string& path) {
    std::FILE* f = OpenForReading(path.c_str());
    if (!f) return 0;
    uint8_t head[4] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // Only a zip needs more than its first bytes; a gzip's first block is all it takes.
    if (n == 4 && std::memcmp(head, "PK\x03\x04", 4) != 0 && !(head[0] == 0x1F && head[1] == 0x8B))
        return StateKindOfBytes(std::vector<uint8_t>(head, head + 4));
    std::vector<uint8_t> file;
    std::string why;
    if (n < 2 || !ReadWholeFile(path, file, why)) return 0;
    return StateKindOfBytes(file);
}
