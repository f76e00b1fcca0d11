// The N64 states: Project64's (plain or in a zip, either layout) and Mupen64Plus's gzip stream.
#include "core/files/SaveStates.h"
#include "core/files/StateZip.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

constexpr uint32_t kMiB = 1u << 20;
constexpr uint32_t kPj64OldId = 0x23D8A6C8, kPj64NewId = 0x25EF3FAC;
constexpr uint32_t kPj64OldRam = 0x75C, kPj64NewRam = 0xA60;
constexpr uint32_t kRspMemory = 0x2000; // DMEM and IMEM after the RDRAM
constexpr uint64_t kMaxInnerState = 64 * kMiB;
constexpr uint32_t kM64pRam = 0x1BC, kM64pRamSize = 8 * kMiB;
// The emulator's loader reads its 44-byte header and a fixed block of 16,788,244 bytes at least.
constexpr uint32_t kM64pMinState = 16788288;

std::string MiB(uint32_t n) {
    return HexWord(n) + " (" + std::to_string(n / kMiB) + " MiB)";
}

bool IsPj64Id(uint32_t id) {
    return id == kPj64OldId || id == kPj64NewId;
}

// The RDRAM of a whole Project64 state held in `d`, split out into prefix, ram and suffix.
bool SplitPj64(const std::vector<uint8_t>& d, std::vector<uint8_t>& ram, SaveState& s, std::string& why) {
    if (d.size() < 8) {
        why = "it is too short for a Project64 state";
        return false;
    }
    const uint32_t id = Le32(d.data());
    if (!IsPj64Id(id)) {
        why = "its save id " + HexWord(id) + " is not one this program knows";
        return false;
    }
    const uint32_t at = id == kPj64OldId ? kPj64OldRam : kPj64NewRam;
    const uint32_t size = Le32(&d[4]);
    if (size != 4 * kMiB && size != 8 * kMiB) {
        why = "it claims " + std::to_string(size) + " bytes of RDRAM, not 4 or 8 MiB";
        return false;
    }
    if (d.size() < uint64_t(at) + size + kRspMemory) {
        why = "it is shorter than its RDRAM, DMEM and IMEM";
        return false;
    }
    if (!AllocateRam(ram, size, why)) return false;
    std::memcpy(ram.data(), &d[at], size);
    s.prefix.assign(d.begin(), d.begin() + at);
    s.suffix.assign(d.begin() + at + size, d.end());
    s.ramSize = size;
    // The ROM header is kept in little-endian words: byte i of the ROM is at 8 + (i XOR 3).
    std::string name;
    for (uint32_t i = 0x20; i < 0x34; ++i) {
        char c = char(d[8 + (i ^ 3)]);
        name += (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) ? ' ' : c;
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    s.rows = {{"Save ID", HexWord(id) + (id == kPj64OldId ? " (older layout)" : " (newer layout)")},
              {"RDRAM size", MiB(size)},
              {"ROM name", name},
              {"ROM CRC", HexWord(Le32(&d[8 + 0x10])) + " " + HexWord(Le32(&d[8 + 0x14]))}};
    return true;
}

} // namespace

bool ParsePj64(std::vector<uint8_t>& file, std::vector<uint8_t>& ram, SaveState& s, std::string& why) {
    if (file.size() < 4 || std::memcmp(file.data(), "PK\x03\x04", 4) != 0) {
        if (!SplitPj64(file, ram, s, why)) return false;
        s.box = SaveState::Box::Plain;
        s.rows.push_back({"Container", "plain"});
        return true;
    }
    {
        StateZip zip;
        if (!zip.Open(file, why)) return false;
        // The state and its extra-info entry are told apart by their first word, not their names.
        // Only the first word of each is decoded: the other entries may be large.
        int found = -1;
        std::vector<uint8_t> inner;
        for (size_t i = 0; i < zip.entries().size(); ++i) {
            const ZipEntryInfo& e = zip.entries()[i];
            if (e.size < 4) continue;
            uint8_t first[4];
            if (!zip.ReadHead(int(i), first, 4)) {
                // A method read only whole, or data damaged at its start: decoding it all says which.
                if (!ReadZipEntry(zip, int(i), kMaxInnerState, inner, why)) return false;
                std::memcpy(first, inner.data(), 4);
                inner.clear();
            }
            if (!IsPj64Id(Le32(first))) continue;
            if (found >= 0) {
                why = "it holds two states ('" + zip.entries()[size_t(found)].name + "' and '" + e.name + "')";
                return false;
            }
            found = int(i);
        }
        if (found < 0) {
            why = "it holds no Project64 state";
            return false;
        }
        if (!ReadZipEntry(zip, found, kMaxInnerState, inner, why)) return false;
        if (!SplitPj64(inner, ram, s, why)) return false;
        const ZipEntryInfo& e = zip.entries()[size_t(found)];
        Codec c;
        ZipCodec(e.method, c, why); // read above, so known
        s.box = SaveState::Box::Zip;
        s.codec = c == Codec::ZipLzma ? Codec::Xz : c;
        s.method = c == Codec::ZipLzma ? 95 : e.method;
        s.entry = found;
        s.rows.push_back({"Container", "zip, entry '" + e.name + "' (" + CodecName(c) + ")"});
    }
    s.file = std::move(file);
    return true;
}

namespace {

// 1,234,567: the sizes a cut state is measured in are millions of bytes.
std::string Grouped(uint64_t n) {
    std::string s = std::to_string(n);
    for (size_t i = s.size(); i > 3; i -= 3)
        s.insert(i - 3, ",");
    return s;
}

// The member's deflate stream from `at`, inflated as far as it goes: `used` its compressed bytes.
// A file that ends before the stream does is cut short, not damaged.
bool InflateMember(const uint8_t* in, size_t n, std::vector<uint8_t>& d, size_t& used, std::string& why) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        why = "out of memory";
        return false;
    }
    d.resize(kM64pMinState + (1u << 20));
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(n);
    int r = Z_OK;
    while (r == Z_OK) {
        if (z.total_out == d.size()) {
            if (d.size() >= kMaxInnerState) break;
            d.resize(std::min<size_t>(d.size() * 2, kMaxInnerState));
        }
        z.next_out = d.data() + z.total_out;
        z.avail_out = uInt(d.size() - z.total_out);
        r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    const size_t out = z.total_out;
    used = z.total_in;
    inflateEnd(&z);
    d.resize(out);
    if (r == Z_STREAM_END) return true;
    if (r == Z_OK && out >= kMaxInnerState)
        why = "it holds more than " + Grouped(kMaxInnerState) + " bytes, more than a Mupen64Plus state";
    else if (r == Z_OK || r == Z_BUF_ERROR)
        why = out < kM64pMinState ? "the state is cut short: " + Grouped(out) + " of at least " +
                                        Grouped(kM64pMinState) + " bytes"
                                  : "the state is cut short: its gzip stream stops after " + Grouped(out) + " bytes";
    else
        why = "damaged Deflate data after " + Grouped(out) + " bytes";
    return false;
}

} // namespace

bool ParseM64p(std::vector<uint8_t>& file, std::vector<uint8_t>& ram, SaveState& s, std::string& why) {
    const std::vector<uint8_t>& f = file;
    if (f.size() < 10 || f[0] != 0x1F || f[1] != 0x8B || f[2] != 8 || (f[3] & 0xE0)) {
        why = "it is not a gzip stream";
        return false;
    }
    // The member's header, kept byte for byte: fixed part, then the optional fields its flags name.
    const uint8_t flags = f[3];
    size_t p = 10;
    const size_t end = f.size();
    if (flags & 4) {
        if (end - p < 2) p = end + 1;
        else p += 2 + size_t(f[p] | f[p + 1] << 8);
    }
    for (uint8_t bit : {uint8_t(8), uint8_t(16)})
        if ((flags & bit) && p <= end) {
            while (p < end && f[p] != 0)
                ++p;
            ++p;
        }
    if (flags & 2) p += 2;
    if (p > end) {
        why = "its gzip header is cut short";
        return false;
    }
    std::vector<uint8_t> d;
    size_t used = 0;
    if (!InflateMember(&f[p], end - p, d, used, why)) return false;
    const size_t trailer = p + used;
    if (end - trailer < 8) {
        why = "the state is cut short: its gzip stream has no CRC and size after its " + Grouped(d.size()) + " bytes";
        return false;
    }
    const uint32_t size = Le32(&f[trailer + 4]);
    if (size != uint32_t(d.size())) {
        why = "its stated size " + std::to_string(size) + " is not the " + Grouped(d.size()) +
              " bytes its gzip stream holds";
        return false;
    }
    if (Crc32({{d.data(), d.size()}}) != Le32(&f[trailer])) {
        why = "it fails its gzip CRC check";
        return false;
    }
    if (d.size() < kM64pRam + kM64pRamSize) {
        why = "it holds " + Grouped(d.size()) + " bytes, too few for a Mupen64Plus state";
        return false;
    }
    if (std::memcmp(d.data(), "M64+SAVE", 8) != 0) {
        why = "it does not start with M64+SAVE";
        return false;
    }
    const uint32_t version = Be32(&d[8]);
    if (version >> 16 != 1) {
        why = "its version " + HexWord(version) + " is not one this program knows (0001xxxx)";
        return false;
    }
    if (!AllocateRam(ram, kM64pRamSize, why)) return false;
    std::memcpy(ram.data(), &d[kM64pRam], kM64pRamSize);
    s.prefix.assign(d.begin(), d.begin() + kM64pRam);
    s.suffix.assign(d.begin() + kM64pRam + kM64pRamSize, d.end());
    s.ramSize = kM64pRamSize;
    s.box = SaveState::Box::Gzip;
    s.codec = Codec::Deflate;
    s.file.assign(f.begin(), f.begin() + long(p));
    // gzip skips what follows its stream; so does the emulator, and a save keeps it.
    s.tail.assign(f.begin() + long(trailer + 8), f.end());
    std::string md5;
    for (size_t i = 12; i < 44; ++i)
        md5 += (d[i] < 0x20 || d[i] > 0x7E) ? '?' : char(d[i]);
    s.rows = {{"Version", HexWord(version)},
              {"ROM MD5", md5},
              {"RDRAM size", MiB(kM64pRamSize)},
              {"Compression", "gzip"}};
    if (!s.tail.empty()) s.rows.push_back({"After the gzip stream", Grouped(s.tail.size()) + " bytes, kept"});
    return true;
}
