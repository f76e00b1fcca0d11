#include "core/image/Edit.h"
#include "core/files/HeaderRows.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/files/SaveStates.h"
#include "core/image/Settings.h"
#include "fixtures/CoreTest.h"
#include "fixtures/StateFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using fixtures::Bytes;
using fixtures::TempDir;

namespace {

constexpr size_t kMiB = 1 << 20;

class SaveStates : public fixtures::CoreTest {
  protected:
    SaveStates() : CoreTest(Shown::Text) {}
    bool Open(uint32_t modeId, const Bytes& file, const std::string& name = "state") {
        SelectBuiltinMode(ModeCommand(modeId), Image.Mode);
        return OpenImage(Image, dir.write(name, file), 0);
    }
};

Bytes Patched(Bytes ram, size_t at, uint32_t word) {
    fixtures::PutWord(ram, at, word, 1);
    return ram;
}

// Every entry but `ramEntry` the same, byte for byte, in the same order with the same names, methods
// and times; `ramEntry` holding `inner`.
void ExpectZipKept(const Bytes& before, const Bytes& after, const std::string& ramEntry, const Bytes& inner,
                   uint16_t writtenMethod) {
    auto a = fixtures::ReadZip(before), b = fixtures::ReadZip(after);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].time, b[i].time);
        EXPECT_EQ(a[i].date, b[i].date);
        EXPECT_EQ(a[i].madeBy, b[i].madeBy);
        EXPECT_EQ(a[i].attributes, b[i].attributes);
        EXPECT_EQ(a[i].flags, b[i].flags);
        EXPECT_EQ(a[i].localFlags, b[i].localFlags);
        // What the method needs: a method changed on save (LZMA to xz) needs as much as its own.
        const uint16_t needed = a[i].method == b[i].method ? a[i].needed : std::max<uint16_t>(a[i].needed, 63);
        EXPECT_EQ(b[i].needed, needed);
        EXPECT_EQ(b[i].localNeeded, needed);
        if (a[i].name == ramEntry) {
            EXPECT_EQ(b[i].method, writtenMethod);
            EXPECT_EQ(b[i].size, inner.size());
            EXPECT_TRUE(fixtures::Decompress(b[i].method, b[i].comp, size_t(b[i].size)) == inner);
        } else {
            EXPECT_EQ(a[i].method, b[i].method);
            EXPECT_EQ(a[i].crc, b[i].crc);
            EXPECT_TRUE(a[i].comp == b[i].comp);
        }
    }
}

struct RoundTrip {
    const char* name;
    uint32_t mode;
    size_t ramSize;
    std::function<Bytes(const Bytes&)> make;
    // Checks the saved file against the original for the patched RAM.
    std::function<void(const Bytes& before, const Bytes& after, const Bytes& ram)> kept;
};

std::vector<RoundTrip> RoundTrips() {
    std::vector<RoundTrip> t;
    for (uint16_t m : {0, 8, 14, 93, 95})
        t.push_back({"p2s", MODE_P2S, 32 * kMiB, [m](const Bytes& r) { return fixtures::MakeP2s(r, m); },
                     [m](const Bytes& a, const Bytes& b, const Bytes& r) {
                         ExpectZipKept(a, b, "eeMemory.bin", r, m == 14 ? 95 : m);
                     }});
    for (uint32_t type : {0u, 1u, 2u, 3u})
        for (size_t size : {2 * kMiB, 8 * kMiB}) {
            if (size == 8 * kMiB && type != 2) continue;
            t.push_back({"duckstation", MODE_DUCKSTATION, size,
                         [type](const Bytes& r) { return fixtures::MakeDuckStation(r, type); },
                         [type](const Bytes& a, const Bytes& b, const Bytes& r) {
                             // The header but for the compressed size; media path and screenshot as
                             // they were; the stream the same but for the RAM.
                             ASSERT_GE(b.size(), 216u);
                             EXPECT_TRUE(std::equal(a.begin(), a.begin() + 0xCC, b.begin()));
                             EXPECT_TRUE(std::equal(a.begin() + 0xD0, a.begin() + 0xD4 + 4 + 26 + 32, b.begin() + 0xD0));
                             uint32_t size, at;
                             std::memcpy(&size, &b[0xCC], 4);
                             std::memcpy(&at, &b[0xD4], 4);
                             ASSERT_EQ(uint64_t(at) + size, b.size());
                             Bytes data(b.begin() + at, b.end());
                             Bytes stream = fixtures::DuckStream(r);
                             const uint16_t method[] = {0, 0, 93, 95};
                             Bytes got = type == 1 ? Bytes() : fixtures::Decompress(method[type], data, stream.size());
                             if (type == 1) {
                                 // zlib: two header bytes, raw Deflate, four bytes of Adler-32
                                 got = fixtures::Decompress(8, Bytes(data.begin() + 2, data.end() - 4), stream.size());
                             }
                             EXPECT_TRUE(got == stream);
                         }});
        }
    for (bool newer : {false, true})
        for (size_t size : {4 * kMiB, 8 * kMiB})
            t.push_back({"pj64", MODE_PJ64, size, [newer](const Bytes& r) { return fixtures::MakePj64State(r, newer); },
                         [newer](const Bytes&, const Bytes& b, const Bytes& r) {
                             EXPECT_TRUE(b == fixtures::MakePj64State(r, newer));
                         }});
    t.push_back({"pj64 zip", MODE_PJ64, 4 * kMiB,
                 [](const Bytes& r) { return fixtures::MakePj64Zip(fixtures::MakePj64State(r, true)); },
                 [](const Bytes& a, const Bytes& b, const Bytes& r) {
                     ExpectZipKept(a, b, "Test Game.pj", fixtures::MakePj64State(r, true), 8);
                 }});
    t.push_back({"m64p", MODE_M64P, 8 * kMiB, [](const Bytes& r) { return fixtures::MakeM64p(r); },
                 [](const Bytes& a, const Bytes& b, const Bytes& r) {
                     size_t ha = 0, hb = 0;
                     fixtures::Gunzip(a, &ha);
                     Bytes data = fixtures::Gunzip(b, &hb);
                     EXPECT_EQ(ha, hb);
                     EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(ha), b.begin()));
                     EXPECT_TRUE(data == fixtures::M64pData(r));
                 }});
    return t;
}

} // namespace

TEST_F(SaveStates, OpenEditSaveReopenKeepsEveryOtherByte) {
    for (const RoundTrip& c : RoundTrips()) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.ramSize));
        const Bytes ram = fixtures::StateRam(c.ramSize);
        const Bytes file = c.make(ram);
        ASSERT_TRUE(Open(c.mode, file)) << (messages.empty() ? "" : messages.back());
        ASSERT_EQ(Image.ELFSize, c.ramSize);
        ASSERT_TRUE(std::equal(ram.begin(), ram.end(), Image.ELFData.begin()));
        EXPECT_TRUE(Image.hData.empty());
        // The first word, one in the code and the last.
        for (auto [at, w] : {std::pair<uint32_t, uint32_t>{0, 0x11111111}, {0x1000, 0x24420007},
                             {uint32_t(c.ramSize - 4), 0xCAFEF00D}})
            ASSERT_TRUE(CommitWord(Image, at, w));
        Bytes want = Patched(Patched(Patched(ram, 0, 0x11111111), 0x1000, 0x24420007), c.ramSize - 4, 0xCAFEF00D);
        const std::string out = dir.path("saved").string();
        ASSERT_EQ(SaveImageFile(Image, out.c_str(), 0), c.ramSize);
        const Bytes saved = fixtures::ReadFile(out);
        c.kept(file, saved, want);
        ASSERT_TRUE(Open(c.mode, saved, "saved"));
        EXPECT_TRUE(std::equal(want.begin(), want.end(), Image.ELFData.begin()));
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(SaveStates, AStateSavesAsAStateWhateverModeIsInForceAfterOpen) {
    const Bytes ram = fixtures::StateRam(4 * kMiB);
    ASSERT_TRUE(Open(MODE_PJ64, fixtures::MakePj64State(ram, false)));
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode); // PS2 RAM
    const std::string out = dir.path("saved").string();
    ASSERT_EQ(SaveImageFile(Image, out.c_str(), Image.Mode.HeaderSize), 4 * kMiB);
    EXPECT_TRUE(fixtures::ReadFile(out) == fixtures::MakePj64State(ram, false));
    // A file opened after it in another mode is no state.
    ASSERT_TRUE(OpenImage(Image, dir.write("dump", Bytes(16, 1)), 0));
    EXPECT_FALSE(Image.State);
}

namespace {

Bytes Set32(Bytes b, size_t at, uint32_t v) {
    fixtures::PutWord(b, at, v, 1);
    return b;
}

// The zip fixture with one item changed.
Bytes P2sWith(const std::function<void(std::vector<fixtures::ZipItem>&)>& change) {
    auto items = fixtures::P2sItems(fixtures::StateRam(32 * kMiB), 93);
    change(items);
    return fixtures::MakeZip(items);
}

// Patches the method of every header of the entry named `name`.
Bytes WithMethod(Bytes zip, const std::string& name, uint16_t method) {
    for (size_t p = 0; p + 46 < zip.size(); ++p) {
        uint32_t sig;
        std::memcpy(&sig, &zip[p], 4);
        const size_t nameAt = sig == 0x04034B50 ? p + 30 : sig == 0x02014B50 ? p + 46 : 0;
        if (nameAt && zip.size() - nameAt >= name.size() && std::memcmp(&zip[nameAt], name.data(), name.size()) == 0)
            zip[p + (sig == 0x04034B50 ? 8 : 10)] = uint8_t(method);
    }
    return zip;
}

} // namespace

TEST_F(SaveStates, DamagedOrUnknownStatesAreRefusedNamingWhy) {
    const Bytes ram2 = fixtures::StateRam(2 * kMiB), ram4 = fixtures::StateRam(4 * kMiB),
                ram8 = fixtures::StateRam(8 * kMiB);
    const Bytes duck = fixtures::MakeDuckStation(ram2, 2);
    const Bytes m64p = fixtures::MakeM64p(ram8);
    Bytes zstdBroken = fixtures::MakeP2s(fixtures::StateRam(32 * kMiB), 93);
    const std::string ee = "eeMemory.bin";
    zstdBroken[size_t(std::search(zstdBroken.begin(), zstdBroken.end(), ee.begin(), ee.end()) - zstdBroken.begin()) +
               ee.size() + 40] ^= 0x55;
    Bytes m64pCrc = m64p;
    m64pCrc[m64pCrc.size() - 8] ^= 1;
    const struct {
        const char* what;
        uint32_t mode;
        Bytes file;
        const char* message;
    } cases[] = {
        {"p2s with 16 MiB of RAM", MODE_P2S, fixtures::MakeP2s(fixtures::StateRam(16 * kMiB), 93),
         "'eeMemory.bin' holds 16777216 bytes, not 32 or 128 MiB"},
        {"p2s without RAM", MODE_P2S,
         P2sWith([](auto& items) { items.erase(items.begin() + 2); }), "no 'eeMemory.bin' entry"},
        {"p2s with two RAM entries", MODE_P2S,
         P2sWith([](auto& items) { items.push_back(items[2]); }), "two entries of the archive share one name"},
        {"p2s whose local header names another entry", MODE_P2S,
         P2sWith([](auto& items) { items[2].localName = "eeMemory.biX"; }), "a local header disagrees with the central directory"},
        {"p2s with a path out of its folder", MODE_P2S,
         P2sWith([](auto& items) { items.push_back({"../../.bashrc", Bytes(4, 1), 0}); }),
         "the entry name '../../.bashrc' leads out"},
        {"p2s with damaged Zstandard data", MODE_P2S, zstdBroken, "'eeMemory.bin'"},
        {"p2s in Deflate64", MODE_P2S, WithMethod(fixtures::MakeP2s(fixtures::StateRam(32 * kMiB), 0), "eeMemory.bin", 9),
         "compression method 9 (Deflate64)"},
        {"p2s cut short", MODE_P2S, Bytes(zstdBroken.begin(), zstdBroken.begin() + 5000), "not a readable zip"},
        {"DuckStation 57", MODE_DUCKSTATION, fixtures::MakeDuckStation(ram2, 2, 57),
         "its version 57 is not one this program reads (58 to 86)"},
        {"DuckStation 87", MODE_DUCKSTATION, fixtures::MakeDuckStation(ram2, 2, 87), "its version 87"},
        {"DuckStation claiming 4 GiB", MODE_DUCKSTATION, Set32(duck, 0xD0, 0xFFFFFFFF), "more than 32 MiB"},
        {"DuckStation data past the end", MODE_DUCKSTATION, Set32(duck, 0xD4, uint32_t(duck.size())),
         "its data lies outside the file"},
        {"DuckStation data size past the end", MODE_DUCKSTATION, Set32(duck, 0xCC, 0x7FFFFFFF),
         "its data lies outside the file"},
        {"DuckStation media path past the end", MODE_DUCKSTATION, Set32(duck, 0xA8, 0xFFFFFF00),
         "its media path lies outside"},
        {"DuckStation compression 4", MODE_DUCKSTATION, Set32(duck, 0xC8, 4), "its data compression 4"},
        {"DuckStation huge screenshot", MODE_DUCKSTATION, Set32(duck, 0xB8, 32768), "screenshot sides"},
        {"DuckStation stated size too large", MODE_DUCKSTATION,
         Set32(duck, 0xD0, uint32_t(fixtures::DuckStream(ram2).size() + 1)), "not of the stated size"},
        {"DuckStation RAM of 4 MiB", MODE_DUCKSTATION, fixtures::MakeDuckStation(ram4, 2),
         "its Bus component is not laid out"},
        {"not DuckStation", MODE_DUCKSTATION, Bytes(300, 0), "it has no DuckStation header"},
        {"pj64 claiming 4 GiB of RDRAM", MODE_PJ64, Set32(fixtures::MakePj64State(ram4, false), 4, 0xFFFFFFFF),
         "it claims 4294967295 bytes of RDRAM, not 4 or 8 MiB"},
        {"pj64 cut short", MODE_PJ64,
         [&] { Bytes b = fixtures::MakePj64State(ram4, true); b.resize(b.size() - 1); return b; }(),
         "it is shorter than its RDRAM, DMEM and IMEM"},
        {"pj64 of unknown id", MODE_PJ64, Set32(fixtures::MakePj64State(ram4, false), 0, 0x12345678),
         "its save id 12345678 is not one this program knows"},
        {"pj64 zip without a state", MODE_PJ64, fixtures::MakeZip({{"a.pj", Bytes(64, 7), 8}}),
         "it holds no Project64 state"},
        {"m64p of version 2", MODE_M64P, fixtures::MakeM64p(ram8, 0x00020000),
         "its version 00020000 is not one this program knows"},
        {"m64p claiming 4 GiB", MODE_M64P, Set32(m64p, m64p.size() - 4, 0xFFFFFFFF), "its stated size"},
        {"m64p failing its CRC", MODE_M64P, m64pCrc, "gzip CRC"},
        {"gzip cut short", MODE_M64P, Bytes(m64p.begin(), m64p.begin() + 12), "its gzip header is cut short"},
        {"not gzip", MODE_M64P, Bytes(m64p.begin() + 1, m64p.end()), "not a gzip stream"},
    };
    const std::string keep = dir.write("keep", Bytes(8, 9));
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode);
    ASSERT_TRUE(OpenImage(Image, keep, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        EXPECT_FALSE(Open(c.mode, c.file));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
        // A failed open keeps the image it had.
        EXPECT_EQ(Image.eFileName, keep);
        EXPECT_EQ(Image.ELFSize, 8u);
        EXPECT_FALSE(Image.State);
    }
}

TEST_F(SaveStates, SignaturesTellTheFormats) {
    const Bytes ram = fixtures::StateRam(4 * kMiB);
    const Bytes m64p = fixtures::MakeM64p(fixtures::StateRam(8 * kMiB));
    const struct {
        Bytes file;
        uint32_t kind;
    } cases[] = {
        {fixtures::MakeP2s(fixtures::StateRam(32 * kMiB), 93), FT_P2S},
        {fixtures::MakeDuckStation(fixtures::StateRam(2 * kMiB), 1), FT_DUCKSTATION},
        {fixtures::MakePj64State(ram, false), FT_PJ64},
        {fixtures::MakePj64State(ram, true), FT_PJ64},
        {fixtures::MakePj64Zip(fixtures::MakePj64State(ram, true)), FT_PJ64},
        {m64p, FT_M64P},
        {fixtures::MakeZip({{"readme.txt", Bytes(100, 'a'), 8}}), 0},
        {fixtures::ZlibStream(Bytes(100, 1)), 0},
        {Bytes{0x1F, 0x8B, 8, 0}, 0},
        {Bytes{0x7F, 'E', 'L', 'F'}, 0},
    };
    int i = 0;
    for (const auto& c : cases)
        EXPECT_EQ(StateKindOfFile(dir.write("f" + std::to_string(i++), c.file)), c.kind) << i;
}

TEST_F(SaveStates, HeaderRowsNameWhatTheStateIs) {
    const struct {
        uint32_t mode;
        Bytes file;
        const char* choice;
        std::vector<HeaderRow> some;
    } cases[] = {
        {MODE_P2S, fixtures::MakeP2s(fixtures::StateRam(32 * kMiB), 93), "PCSX2 Save State",
         {{"Version", "9A550000 (PCSX2 v2.2.0)"}, {"RAM size", "02000000 (32 MiB)"},
          {"Compression", "Zstandard (method 93)"}}},
        {MODE_DUCKSTATION, fixtures::MakeDuckStation(fixtures::StateRam(2 * kMiB), 3), "DuckStation Save State",
         {{"Version", "86"}, {"Title", "Test Game"}, {"Serial", "SLUS-01234"},
          {"Media path", "/games/Test Game (USA).cue"}, {"Compression", "xz"}}},
        {MODE_PJ64, fixtures::MakePj64Zip(fixtures::MakePj64State(fixtures::StateRam(8 * kMiB), false)),
         "Project64 Save State",
         {{"Save ID", "23D8A6C8 (older layout)"}, {"RDRAM size", "00800000 (8 MiB)"}, {"ROM name", "PJ TEST ROM"},
          {"Container", "zip, entry 'Test Game.pj' (Deflate)"}}},
        {MODE_M64P, fixtures::MakeM64p(fixtures::StateRam(8 * kMiB)), "Mupen64Plus Save State",
         {{"Version", "00010900"}, {"ROM MD5", "0123456789ABCDEF0123456789ABCDEF"}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Open(c.mode, c.file));
        EXPECT_EQ(HeaderChoices(Image), std::vector<std::string>{c.choice});
        std::vector<HeaderRow> rows = HeaderRowsFor(Image, 0);
        for (const HeaderRow& want : c.some) {
            auto it = std::find_if(rows.begin(), rows.end(), [&](const HeaderRow& r) { return r.name == want.name; });
            ASSERT_NE(it, rows.end()) << want.name;
            EXPECT_EQ(it->value, want.value);
        }
    }
}

// Uncompressed data leaves nothing to differ: an unchanged state saves byte for byte, whether or
// not its header states a compressed size for it.
TEST_F(SaveStates, AnUnchangedStoredStateSavesByteForByte) {
    const Bytes duck = fixtures::MakeDuckStation(fixtures::StateRam(2 * kMiB), 0);
    Bytes noSize = duck;
    std::fill(noSize.begin() + 0xCC, noSize.begin() + 0xD0, 0);
    for (const Bytes& file : {duck, noSize}) {
        ASSERT_TRUE(Open(MODE_DUCKSTATION, file));
        const std::string out = dir.path("same.sav").string();
        ASSERT_NE(SaveImageFile(Image, out.c_str(), 0), 0u);
        EXPECT_TRUE(fixtures::ReadFile(out) == file);
    }
}

// A Mupen64Plus state is read as gzip reads it: to the end of its stream, whatever the file's last
// bytes say. A cut file says how far its stream goes; bytes after the stream are kept on save.
TEST_F(SaveStates, GzipStreamsAreReadToTheirEnd) {
    const Bytes ram = fixtures::StateRam(8 * kMiB);
    const Bytes whole = fixtures::MakeM64p(ram);
    // Incompressible RAM: the stream is cut about where the file is.
    const Bytes stored = fixtures::MakeM64p(fixtures::Noise(8 * kMiB, 5));
    const struct {
        const char* what;
        Bytes file;
        const char* message;
    } cut[] = {
        {"cut in its stream", Bytes(stored.begin(), stored.begin() + 4000000),
         "the state is cut short: 3,99"},
        {"cut in its trailer", Bytes(whole.begin(), whole.end() - 3), "has no CRC and size after its"},
    };
    for (const auto& c : cut) {
        SCOPED_TRACE(c.what);
        messages.clear();
        EXPECT_FALSE(Open(MODE_M64P, c.file));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
        EXPECT_EQ(messages[0].find("stated size"), std::string::npos) << messages[0];
    }

    Bytes trailing = whole;
    const Bytes extra = {0, 0, 0, 0, 'x', 'y', 0x1F};
    trailing.insert(trailing.end(), extra.begin(), extra.end());
    messages.clear();
    ASSERT_TRUE(Open(MODE_M64P, trailing)) << messages.front();
    ASSERT_TRUE(std::equal(ram.begin(), ram.end(), Image.ELFData.begin()));
    ASSERT_TRUE(CommitWord(Image, 0x100, 0x24020001));
    const std::string out = dir.path("saved").string();
    ASSERT_EQ(SaveImageFile(Image, out.c_str(), 0), 8 * kMiB);
    const Bytes saved = fixtures::ReadFile(out);
    ASSERT_GT(saved.size(), extra.size());
    EXPECT_TRUE(std::equal(extra.begin(), extra.end(), saved.end() - long(extra.size())));
    EXPECT_TRUE(fixtures::Gunzip(Bytes(saved.begin(), saved.end() - long(extra.size())), nullptr) ==
                fixtures::M64pData(Patched(ram, 0x100, 0x24020001)));
}

// A PCSX2 state of any save version opens for its RAM, saying that the emulator will not load it as
// it is; its version entry is written back as it was.
TEST_F(SaveStates, PcsxStatesOfOtherVersionsOpenWithANote) {
    const Bytes ram = fixtures::StateRam(32 * kMiB);
    const struct {
        uint32_t version;
        const char* note;
    } cases[] = {
        {0x9A550000, ""},
        {0x9A0E0000, "written by an older PCSX2 (save version 9A0E0000); PCSX2 loads states of its own version only"},
        {0x9A560001, "written by a newer PCSX2 (save version 9A560001)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const Bytes file = fixtures::MakeP2s(ram, 0, c.version);
        ASSERT_TRUE(Open(MODE_P2S, file)) << (messages.empty() ? "" : messages.back());
        ASSERT_TRUE(Image.State);
        EXPECT_EQ(Image.State->note.substr(0, std::strlen(c.note)), c.note);
        EXPECT_EQ(Image.State->note.empty(), *c.note == 0);
        ASSERT_TRUE(CommitWord(Image, 0x1000, 0x24420007));
        const std::string out = dir.path("saved").string();
        ASSERT_EQ(SaveImageFile(Image, out.c_str(), 0), 32 * kMiB);
        ExpectZipKept(file, fixtures::ReadFile(out), "eeMemory.bin", Patched(ram, 0x1000, 0x24420007), 0);
    }
    // Without a version entry it still opens, and says so.
    const Bytes bare = P2sWith([](auto& items) {
        items.erase(std::find_if(items.begin(), items.end(),
                                 [](const auto& i) { return i.name == "PCSX2 Savestate Version.id"; }));
    });
    ASSERT_TRUE(Open(MODE_P2S, bare));
    EXPECT_NE(Image.State->note.find("no 'PCSX2 Savestate Version.id' entry"), std::string::npos);
    EXPECT_EQ(StateKindOfBytes(bare), uint32_t(FT_P2S));
    EXPECT_TRUE(messages.empty()) << messages.front();
}
