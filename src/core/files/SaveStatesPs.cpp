// The PlayStation states: PCSX2's zip of entries and DuckStation's header and component stream.
#include "core/files/SaveStates.h"
#include "core/files/StateZip.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMiB = 1u << 20;
constexpr uint32_t kP2sMajor = 0x9A55;
constexpr uint32_t kDuckMagic = 0x43435544, kDuckHeader = 216;
// The Bus layout read here is that of these versions.
constexpr uint32_t kDuckOldest = 58, kDuckNewest = 86;
constexpr uint32_t kDuckMaxData = 32 * kMiB;

std::string Text(const uint8_t* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len] != 0)
        ++len;
    std::string s(reinterpret_cast<const char*>(p), len);
    for (char& c : s)
        if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

std::string MiB(uint32_t n) {
    return HexWord(n) + " (" + std::to_string(n / kMiB) + " MiB)";
}

} // namespace

bool ParseP2s(std::vector<uint8_t>& file, std::vector<uint8_t>& ram, SaveState& s, std::string& why) {
    {
        StateZip zip;
        if (!zip.Open(file, why)) return false;
        // The emulator loads states of its own major version only; any other still holds a RAM to
        // edit, and its version entry is written back as it was.
        const int v = zip.Find("PCSX2 Savestate Version.id");
        std::vector<uint8_t> id;
        std::string versionRow = "none";
        if (v < 0) {
            s.note = "it has no 'PCSX2 Savestate Version.id' entry; PCSX2 loads states of its own version only";
        } else if (std::string idWhy; !ReadZipEntry(zip, v, 4096, id, idWhy) || id.size() < 4) {
            s.note = "its version entry cannot be read (" + (idWhy.empty() ? "too short" : idWhy) +
                     "); PCSX2 loads states of its own version only";
            versionRow = "unreadable";
        } else {
            const uint32_t version = Le32(id.data());
            versionRow = HexWord(version) + " (" + Text(id.data() + 4, id.size() - 4) + ")";
            if (version >> 16 != kP2sMajor)
                s.note = std::string("written by ") + (version >> 16 < kP2sMajor ? "an older" : "a newer") +
                         " PCSX2 (save version " + HexWord(version) + "); PCSX2 loads states of its own version only";
        }
        const int r = zip.Find("eeMemory.bin");
        if (r < 0) {
            why = "it has no 'eeMemory.bin' entry";
            return false;
        }
        const ZipEntryInfo& e = zip.entries()[size_t(r)];
        if (e.size != 32 * kMiB && e.size != 128 * kMiB) {
            why = "'eeMemory.bin' holds " + std::to_string(e.size) + " bytes, not 32 or 128 MiB";
            return false;
        }
        Codec c;
        if (!ZipCodec(e.method, c, why)) {
            why = "'eeMemory.bin': " + why;
            return false;
        }
        if (e.encrypted) {
            why = "'eeMemory.bin' is encrypted";
            return false;
        }
        std::vector<uint8_t> raw;
        if (!zip.ReadRaw(r, raw, why) || !AllocateRam(ram, size_t(e.size), why)) return false;
        if (!DecodeInto(c, raw.data(), raw.size(), ram.data(), size_t(e.size), why)) {
            why = "'eeMemory.bin': " + why;
            return false;
        }
        if (Crc32({{ram.data(), size_t(e.size)}}) != e.crc) {
            why = "'eeMemory.bin' fails its CRC check";
            return false;
        }
        s.box = SaveState::Box::Zip;
        // Raw LZMA is written back as xz, which the emulator reads as well.
        s.codec = c == Codec::ZipLzma ? Codec::Xz : c;
        s.method = c == Codec::ZipLzma ? 95 : e.method;
        s.entry = r;
        s.ramSize = uint32_t(e.size);
        s.rows = {{"Version", versionRow},
                  {"RAM size", MiB(s.ramSize)},
                  {"Compression", std::string(CodecName(c)) + " (method " + std::to_string(e.method) + ")"},
                  {"Entries", std::to_string(zip.entries().size())}};
    }
    s.file = std::move(file);
    return true;
}

namespace {

// The offset of the RAM in the component stream: after the "Bus" marker, its size and the 60 bytes
// of access times; the rest of the component and the "DMA" marker after it must be as expected.
bool FindBusRam(const std::vector<uint8_t>& d, size_t& ramAt, uint32_t& ramSize, std::string& why) {
    static const uint8_t kSystem[] = {6, 0, 0, 0, 'S', 'y', 's', 't', 'e', 'm'};
    static const uint8_t kBus[] = {3, 0, 0, 0, 'B', 'u', 's'};
    static const uint8_t kDma[] = {3, 0, 0, 0, 'D', 'M', 'A'};
    if (d.size() < sizeof kSystem || std::memcmp(d.data(), kSystem, sizeof kSystem) != 0) {
        why = "its data does not start with the System component";
        return false;
    }
    auto at = d.begin() + sizeof kSystem;
    while ((at = std::search(at, d.end(), std::begin(kBus), std::end(kBus))) != d.end()) {
        const size_t p = size_t(at - d.begin()) + sizeof kBus;
        ++at;
        if (d.size() - p < 64) continue;
        const uint32_t size = Le32(&d[p]);
        if (size != 2 * kMiB && size != 8 * kMiB) continue;
        const size_t ram = p + 64;
        if (d.size() - ram < uint64_t(size) + 44) continue;
        size_t q = ram + size + 40; // nine memory-control words and one more
        const uint32_t strLen = Le32(&d[q]);
        q += 4;
        if (strLen > d.size() - q || d.size() - q - strLen < 1 + sizeof kDma) continue;
        q += strLen + 1;
        if (std::memcmp(&d[q], kDma, sizeof kDma) != 0) continue;
        ramAt = ram;
        ramSize = size;
        return true;
    }
    why = "its Bus component is not laid out as this program reads it";
    return false;
}

} // namespace

bool ParseDuckStation(std::vector<uint8_t>& file, std::vector<uint8_t>& ram, SaveState& s, std::string& why) {
    if (file.size() < kDuckHeader || Le32(file.data()) != kDuckMagic) {
        why = "it has no DuckStation header";
        return false;
    }
    const uint8_t* h = file.data();
    const uint32_t version = Le32(h + 4);
    if (version < kDuckOldest || version > kDuckNewest) {
        why = "its version " + std::to_string(version) + " is not one this program reads (" +
              std::to_string(kDuckOldest) + " to " + std::to_string(kDuckNewest) + ")";
        return false;
    }
    const uint32_t mediaLen = Le32(h + 0xA8), mediaOff = Le32(h + 0xAC);
    const uint32_t shotW = Le32(h + 0xB8), shotH = Le32(h + 0xBC), shotSize = Le32(h + 0xC0),
                   shotOff = Le32(h + 0xC4);
    const uint32_t type = Le32(h + 0xC8), compSize = Le32(h + 0xCC), size = Le32(h + 0xD0),
                   dataOff = Le32(h + 0xD4);
    const uint64_t n = file.size();
    if (type > 3) {
        why = "its data compression " + std::to_string(type) + " is not one this program reads";
        return false;
    }
    if (size > kDuckMaxData) {
        why = "it claims " + std::to_string(size) + " bytes of data, more than 32 MiB";
        return false;
    }
    if (shotW >= 32768 || shotH >= 32768) {
        why = "its screenshot sides are too large";
        return false;
    }
    // Stored data may state no compressed size of its own.
    const uint32_t dataSize = type == 0 && compSize == 0 ? size : compSize;
    if (type == 0 && dataSize != size) {
        why = "its stored data is not of the stated size";
        return false;
    }
    struct Part {
        const char* name;
        uint32_t off, len;
    } parts[] = {{"media path", mediaOff, mediaLen}, {"screenshot", shotOff, shotSize}, {"data", dataOff, dataSize}};
    for (const Part& p : parts)
        if (p.len != 0 && (p.off < kDuckHeader || uint64_t(p.off) + p.len > n)) {
            why = std::string("its ") + p.name + " lies outside the file";
            return false;
        }
    if (dataOff < kDuckHeader || uint64_t(dataOff) + dataSize > n) {
        why = "its data lies outside the file";
        return false;
    }
    // The data is rewritten in place: nothing else may share its bytes.
    for (const Part& p : {parts[0], parts[1]})
        if (p.len != 0 && p.off < uint64_t(dataOff) + dataSize && dataOff < uint64_t(p.off) + p.len) {
            why = std::string("its ") + p.name + " overlaps its data";
            return false;
        }
    static const Codec kCodecs[] = {Codec::Store, Codec::Zlib, Codec::Zstd, Codec::Xz};
    std::vector<uint8_t> data(size);
    if (!DecodeInto(kCodecs[type], h + dataOff, dataSize, data.data(), size, why)) return false;
    size_t ramAt = 0;
    uint32_t ramSize = 0;
    if (!FindBusRam(data, ramAt, ramSize, why) || !AllocateRam(ram, ramSize, why)) return false;
    std::memcpy(ram.data(), &data[ramAt], ramSize);
    s.prefix.assign(data.begin(), data.begin() + long(ramAt));
    s.suffix.assign(data.begin() + long(ramAt + ramSize), data.end());
    s.ramSize = ramSize;
    s.box = SaveState::Box::Duck;
    s.codec = kCodecs[type];
    s.dataOffset = dataOff;
    s.dataSize = dataSize;
    std::string media = mediaLen && uint64_t(mediaOff) + mediaLen <= n
                            ? Text(h + mediaOff, std::min<uint32_t>(mediaLen, 4096))
                            : std::string();
    s.rows = {{"Version", std::to_string(version)},
              {"Title", Text(h + 8, 128)},
              {"Serial", Text(h + 0x88, 32)},
              {"Media path", media},
              {"RAM size", MiB(ramSize)},
              {"Compression", CodecName(kCodecs[type])},
              {"Screenshot", std::to_string(shotW) + " x " + std::to_string(shotH)}};
    s.file = std::move(file);
    return true;
}
