#include "fixtures/CoreProbes.h"
#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"
#include "core/image/WordImage.h"
#include "fixtures/CoreTest.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

using fixtures::Bytes;
using fixtures::Section;
using fixtures::TempDir;

namespace {

class ImageFiles : public fixtures::CoreTest {
  protected:
    ImageFiles() : CoreTest(Shown::Captioned) {}
    void Mode(uint32_t cmd) { SelectBuiltinMode(cmd, Image.Mode); }
};

// A PS2 ELF: code section 0x00100000 at file offset 0x1000, 0x2000 bytes.
Bytes Ps2Elf(std::vector<Section> extra = {}) {
    Bytes data(0x3000, 0);
    for (uint32_t i = 0; i < 0x800; ++i)
        fixtures::PutWord(data, 0x1000 + 4 * i, 0x24000000 | i, 1);
    std::vector<Section> s = {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x1000, 0x2000}};
    s.insert(s.end(), extra.begin(), extra.end());
    return fixtures::MakeElf(0x00100008, s, data);
}

} // namespace

TEST_F(ImageFiles, ElfOpenMapsCodeSections) {
    Mode(768);
    ASSERT_TRUE(OpenImage(Image, dir.write("a.elf", Ps2Elf()), 0));
    EXPECT_EQ(Image.CurrAddy, 0x00100008u);
    EXPECT_EQ(GetELF32Word(Image, 0x00100004), 0x24000001u);
    EXPECT_EQ(GetELF32Addr(Image, 0x1004), 0x00100004u);
    EXPECT_EQ(GetELF32sh_offset(Image, 0x00100004), 0x1004u);
    EXPECT_EQ(GetELF32sh_offset(Image, 0x00102000), 0u); // one past the end
    EXPECT_EQ(GetELF32Word(Image, 0x00102000), 0u);
    EXPECT_EQ(GetELF32Addr(Image, 0x0FFC), 0u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImageFiles, OnlyExecutableProgramDataMapsAndTheFirstSectionWins) {
    Mode(768);
    Bytes f = Ps2Elf({{8, 0x6, 0x00200000, 0x1000, 0x100},   // no file data
                      {1, 0x2, 0x00300000, 0x1000, 0x100},   // not executable
                      {1, 0x6, 0x00100000, 0x1800, 0x100}}); // overlaps the first
    ASSERT_TRUE(OpenImage(Image, dir.write("b.elf", f), 0));
    EXPECT_EQ(GetELF32Word(Image, 0x00200000), 0u);
    EXPECT_EQ(GetELF32Word(Image, 0x00300000), 0u);
    EXPECT_EQ(GetELF32sh_offset(Image, 0x00100000), 0x1000u);
}

// Loaded data sections give the list their bytes; .bss, sections not loaded and code keep to the
// word the exports use (0 outside code).
TEST_F(ImageFiles, DataSectionWordsAreReadForTheListOnly) {
    Mode(768);
    Bytes f = Ps2Elf({{1, 0x3, 0x00110000, 0x2000, 0x100},   // .data: the code bytes at 0x2000
                      {8, 0x3, 0x00120000, 0x2100, 0x100},   // .bss: no bytes in the file
                      {1, 0x0, 0x00130000, 0x2000, 0x100},   // not loaded
                      {1, 0x3, 0x001400FE, 0x2000, 0x100}}); // unaligned: words inside only
    ASSERT_TRUE(OpenImage(Image, dir.write("d.elf", f), 0));
    uint32_t w = 0;
    ASSERT_TRUE(GetELF32DataWord(Image, 0x00110004, w));
    EXPECT_EQ(w, 0x24000401u);
    EXPECT_EQ(GetELF32Word(Image, 0x00110004), 0u);
    EXPECT_FALSE(GetELF32DataWord(Image, 0x001100FE, w)); // the last word would cross the end
    EXPECT_FALSE(GetELF32DataWord(Image, 0x00120000, w));
    EXPECT_FALSE(GetELF32DataWord(Image, 0x00130000, w));
    EXPECT_FALSE(GetELF32DataWord(Image, 0x00100000, w)); // code is read as code
    EXPECT_FALSE(GetELF32DataWord(Image, 0x001400FC, w)); // starts 2 bytes before the section
    EXPECT_TRUE(GetELF32DataWord(Image, 0x00140100, w));
    EXPECT_FALSE(GetELF32DataWord(Image, 0x001401FC, w)); // ends 2 bytes after it
}

TEST_F(ImageFiles, ElfMagicIsBytesOneToThree) {
    Mode(768);
    Bytes f = Ps2Elf();
    f[0] = 0x00;
    ASSERT_TRUE(OpenImage(Image, dir.write("c.elf", f), 0));
    Bytes g = Ps2Elf();
    g[0] = 'E', g[1] = 'L', g[2] = 'F', g[3] = 0;
    EXPECT_FALSE(OpenImage(Image, dir.write("d.elf", g), 0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: Couldn't find ELF header (LoadELF32,1).");
    // The previous ELF's records and image are kept.
    EXPECT_EQ(GetELF32Word(Image, 0x00100004), 0x24000001u);
    EXPECT_EQ(Image.eFileName, dir.path("c.elf").string());
}

TEST_F(ImageFiles, MalformedElfFilesReadAsZeroWithoutCrashing) {
    Mode(768);
    Bytes whole = Ps2Elf();
    struct Case {
        const char* what;
        Bytes file;
        uint32_t addr; // the section's address, whose word must read as 0
    } cases[] = {
        {"truncated to its header", Bytes(whole.begin(), whole.begin() + 52), 0x00100000},
        {"section past the end", fixtures::MakeElf(0, {{1, 0x6, 0x1000, 0xFFFFFF00, 0x1000}}, Bytes(0x100)),
         0x1000},
        {"section wrapping the address space",
         fixtures::MakeElf(0, {{1, 0x6, 0xFFFFF000, 0x200, 0x2000}}, Bytes(0x100)), 0xFFFFF000},
        {"offset wrapping", fixtures::MakeElf(0, {{1, 0x6, 0x1000, 0xFFFFFFF0, 0x40}}, Bytes(0x100)), 0x1010},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!OpenImage(Image, dir.write("m.elf", c.file), 0)) continue;
        for (uint32_t a : {0x0u, 0x1000u, 0x1010u, 0x1FFCu, 0xFFFFF000u, 0xFFFFFFFCu, 0x00000FFCu})
            SetELF32Word(Image, a, 0x12345678);
        EXPECT_EQ(GetELF32Word(Image, c.addr), 0u);
        EXPECT_EQ(Image.ELFData.size() % 4, 0u);
    }
    // Cut or foreign files are refused at open with the step and the reason.
    Bytes big = fixtures::MakeElf(0, {}, Bytes(0x100));
    big[48] = 0xFF, big[49] = 0xFF;
    Bytes wide = whole, be = whole, sh = whole;
    wide[4] = 2, be[5] = 2, sh[18] = 0x28; // 64-bit class, big-endian, ARM
    struct Refused {
        Bytes file;
        const char* message;
    } refused[] = {
        {big, "Couldn't find section headers (LoadELF32,1).\n  file ends at 0x100, section headers need 0x2800D8"},
        {Bytes(whole.begin(), whole.begin() + 51),
         "Couldn't find ELF header (LoadELF32,1).\n  file ends at 0x33, the ELF header needs 0x34"},
        {Bytes(whole.begin(), whole.begin() + 16),
         "Couldn't find ELF header (LoadELF32,1).\n  file ends at 0x10, the ELF header needs 0x34"},
        {Bytes(whole.begin(), whole.begin() + 0x40),
         "Couldn't find program header (LoadELF32,1).\n  file ends at 0x40, program headers need 0x54"},
        {wide, "Couldn't find ELF header (LoadELF32,1).\n  not a 32-bit little-endian MIPS ELF"},
        {be, "Couldn't find ELF header (LoadELF32,1).\n  not a 32-bit little-endian MIPS ELF"},
        {sh, "Couldn't find ELF header (LoadELF32,1).\n  not a 32-bit little-endian MIPS ELF"},
    };
    for (const Refused& r : refused) {
        messages.clear();
        EXPECT_FALSE(OpenImage(Image, dir.write("n.elf", r.file), 0)) << r.message;
        EXPECT_EQ(messages, std::vector<std::string>{std::string("Error: ") + r.message});
    }
    // A program header offset with the top bit set cannot be reached.
    Bytes ph = Ps2Elf();
    ph[31] = 0x80;
    messages.clear();
    EXPECT_FALSE(OpenImage(Image, dir.write("p.elf", ph), 0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: Couldn't find program header (LoadELF32,1).");
}

TEST_F(ImageFiles, ElfWithNoSectionsMapsNothing) {
    Mode(768);
    ASSERT_TRUE(OpenImage(Image, dir.write("e.elf", fixtures::MakeElf(0x1000, {}, Bytes(0x2000, 0x11))), 0));
    EXPECT_EQ(GetELF32Word(Image, 0x1000), 0u);
    EXPECT_FALSE(CommitWord(Image, 0x1000, 0x1234)); // nothing stored, no mark
    EXPECT_EQ(Image.eModified, 1);
    EXPECT_TRUE(std::all_of(Image.ModData.begin(), Image.ModData.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(ImageFiles, N64RomLayoutsGiveTheSameHeaderAndWords) {
    std::string name = "SUPER MARIO 64      ";
    std::vector<uint32_t> code = {0x3C088000, 0x25080400, 0x03E00008};
    N64RomHeader first;
    for (uint32_t order : {4u, 2u, 1u}) {
        Mode(770);
        ASSERT_TRUE(OpenImage(Image, dir.write("rom", fixtures::MakeN64Rom(name, code, order)), 0)) << order;
        EXPECT_EQ(Image.Mode.ByteOrder, order);
        EXPECT_EQ(Image.ELFSize, 12u);
        EXPECT_EQ(Image.hData.size(), 0x40u);
        EXPECT_EQ(std::string(Image.N64Header.ImageName.data(), 20), name);
        EXPECT_EQ(Image.N64Header.PI_BSB_DOM1, 0x80371240u);
        EXPECT_EQ(Image.N64Header.Unknown, 1u);
        EXPECT_EQ(Image.N64Header.CartridgeID, 0x534Du);
        EXPECT_EQ(WordAtPosition(Image, 0), 0x3C088000u);
        EXPECT_EQ(WordAtPosition(Image, 8), 0x03E00008u);
    }
}

TEST_F(ImageFiles, UnknownRomLayoutLoadsWithTheOldOrderAndSaysSo) {
    Mode(770);
    Bytes junk(0x48, 0x5A);
    ASSERT_TRUE(OpenImage(Image, dir.write("junk", junk), 0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0],
        "Error: Couldn't read N64 header. ROM in unknown format. Please notify Kestrin of the exact ROM.");
    EXPECT_EQ(WordAtPosition(Image, 0), 0xFFFFFFFFu); // byte order still 0
    EXPECT_FALSE(CommitWord(Image, 0, 0));
    // A 0x40-byte V64 ROM: detected, name pair-swapped back, empty image (a failed open).
    Bytes tiny = fixtures::MakeN64Rom("ABCDEFGHIJKLMNOPQRST", {}, 2);
    EXPECT_FALSE(OpenImage(Image, dir.write("tiny", tiny), 0));
    EXPECT_EQ(Image.Mode.ByteOrder, 2u);
    EXPECT_EQ(std::string(Image.N64Header.ImageName.data(), 20), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(ImageFiles, SaveWritesHeaderThenImageByteForByte) {
    Mode(770);
    Bytes rom = fixtures::MakeN64Rom("NAME", {1, 2, 3}, 4);
    std::string p = dir.write("rom.z64", rom);
    ASSERT_TRUE(OpenImage(Image, p, 0));
    std::string out = dir.path("out.z64").string();
    EXPECT_EQ(
        SaveFile(Image.ELFData, Image.hData, out.c_str(), Image.Mode.HeaderSize, Image.ELFSize),
        12u);
    EXPECT_EQ(fixtures::ReadFile(out), rom);
    // A header copy shorter than the mode's header is padded with zeros.
    std::vector<uint8_t> shortHeader(0x10, 0xAA);
    ASSERT_EQ(SaveFile(Image.ELFData, shortHeader, out.c_str(), 0x40, Image.ELFSize), 12u);
    Bytes b = fixtures::ReadFile(out);
    ASSERT_EQ(b.size(), 0x4Cu);
    EXPECT_EQ(b[0x0F], 0xAA);
    EXPECT_EQ(b[0x10], 0x00);
}

TEST_F(ImageFiles, OddSizedRawImageKeepsItsSize) {
    Mode(769);
    Bytes raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::string p = dir.write("raw.bin", raw);
    ASSERT_TRUE(OpenImage(Image, p, 0));
    EXPECT_EQ(Image.ELFSize, 10u);
    EXPECT_EQ(WordAtPosition(Image, 8), 0x00000A09u);
    EXPECT_EQ(Image.ModData.size(), 1u);
    ASSERT_TRUE(CommitWord(Image, 8, 0x11223344));
    EXPECT_TRUE(IsMarked(Image, 8));
    ASSERT_EQ(SaveFile(Image.ELFData, Image.hData, p.c_str(), 0, Image.ELFSize), 10u);
    EXPECT_EQ(fixtures::ReadFile(p), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x44, 0x33}));
}

TEST_F(ImageFiles, HeaderLongerThanTheFileIsRefused) {
    Mode(773);
    EXPECT_FALSE(OpenImage(Image, dir.write("short.pj", Bytes(0x75B, 0)), 0));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: Header length greater than file size. WTF? (LoadFile,1)");
    Mode(773);
    ASSERT_TRUE(OpenImage(Image, dir.write("ok.pj", fixtures::MakePj64Save({0x27BDFFF0})), 0));
    EXPECT_EQ(WordAtPosition(Image, 0), 0x27BDFFF0u);
    EXPECT_EQ(Image.hData.size(), 0x75Cu);
}

TEST_F(ImageFiles, FailedOpenKeepsTheImageAndItsName) {
    Mode(769);
    std::string good = dir.write("good.bin", fixtures::WordsToBytes({0xAAAAAAAA, 0xBBBBBBBB}, 1));
    ASSERT_TRUE(OpenImage(Image, good, 1));
    CommitWord(Image, 0, 0x12345678);
    Image.CurrAddy = 4;
    EXPECT_FALSE(OpenImage(Image, dir.path("missing.bin").string(), 0));
    EXPECT_EQ(messages.back(), "Error: Unable to open file (LoadFile,1).");
    EXPECT_FALSE(OpenImage(Image, dir.write("empty.bin", {}), 0));
    EXPECT_EQ(Image.eFileName, good);
    EXPECT_EQ(Image.eReadOnly, 1u);
    EXPECT_EQ(Image.eModified, 1);
    EXPECT_EQ(Image.ELFSize, 8u);
    EXPECT_EQ(Image.CurrAddy, 4u);
    EXPECT_TRUE(IsMarked(Image, 0));
    EXPECT_EQ(WordAtPosition(Image, 0), 0x12345678u);
}

TEST_F(ImageFiles, EditStoresInTheModesByteOrderAndMarks) {
    Mode(772); // N64 RAM big-endian
    std::string p = dir.write("ram.bin", Bytes(16, 0));
    ASSERT_TRUE(OpenImage(Image, p, 0));
    ASSERT_TRUE(CommitWord(Image, 4, 0x3C048000));
    EXPECT_EQ(Image.ELFData[4], 0x3C);
    EXPECT_TRUE(IsMarked(Image, 4));
    EXPECT_FALSE(IsMarked(Image, 0));
    EXPECT_EQ(TypedAddressToPosition(Image, 0x80000004), 4u);
    Mode(770); // ROM mode: VirtualOffset 0x40
    EXPECT_EQ(TypedAddressToPosition(Image, 0x1000), 0xFC0u);
}

TEST_F(ImageFiles, NewImageIsZeroFilledInTheChosenMode) {
    Image.hData = {1, 2, 3};
    Image.eFileName = "keep";
    ASSERT_TRUE(NewImage(Image, 775, 0x100));
    EXPECT_EQ(Image.Mode, SysVars[MODE_PS1_RAM]);
    EXPECT_EQ(Image.ELFSize, 0x100u);
    EXPECT_EQ(Image.ModData.size(), 8u);
    EXPECT_EQ(Image.CurrAddy, 0u);
    EXPECT_EQ(Image.eModified, 0);
    EXPECT_EQ(Image.hData.size(), 3u);
    EXPECT_EQ(Image.eFileName, "keep");
}

// The old file survives a save that cannot be completed.
TEST_F(ImageFiles, FailedSaveKeepsTheOldFile) {
    Mode(769);
    std::string p = dir.write("keep.bin", Bytes(64, 0x11));
    chmod(p.c_str(), 0640);
    ASSERT_TRUE(OpenImage(Image, p, 0));
    std::fill(Image.ELFData.begin(), Image.ELFData.end(), 0x22);
    Image.ELFSize = uint32_t(Image.ELFData.size());

    // Run the save in a child limited to 16 bytes per file.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{16, 16};
        setrlimit(RLIMIT_FSIZE, &lim);
        SetMessageSink([](const std::string&, const std::string&) {});
        _exit(SaveFile(Image.ELFData, Image.hData, p.c_str(), 0, Image.ELFSize) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must report failure";
    EXPECT_EQ(fixtures::ReadFile(p), Bytes(64, 0x11));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), {}), 1) << "no temporary left";

    // A folder that refuses the temporary file.
    if (geteuid() != 0) {
        chmod(dir.dir().c_str(), 0500);
        EXPECT_EQ(SaveFile(Image.ELFData, Image.hData, p.c_str(), 0, Image.ELFSize), 0u);
        chmod(dir.dir().c_str(), 0700);
        EXPECT_EQ(messages.back(), "Error: Unable to open file (SaveFile,1).");
    }
    // A successful save keeps the permission bits.
    ASSERT_EQ(SaveFile(Image.ELFData, Image.hData, p.c_str(), 0, Image.ELFSize), 64u);
    struct stat st;
    stat(p.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(fixtures::ReadFile(p), Bytes(64, 0x22));
}

// A value cell's commit and the history's batched store are one path: in each byte order, word
// size and in an ELF mode, a position gets the same bytes and mark through either, or nothing.
TEST_F(ImageFiles, CommitAndBatchedStoreAgreeInEveryLayout) {
    const std::map<uint32_t, Bytes> kBytes = {{BO_LE32, {0x78, 0x56, 0x34, 0x12}},
                                              {BO_V64, {0x34, 0x12, 0x78, 0x56}},
                                              {BO_BE32, {0x12, 0x34, 0x56, 0x78}}};
    struct At {
        uint32_t position;
        int64_t offset; // where the word lands; -1 for nothing stored
    };
    struct Layout {
        const char* name;
        uint32_t order, wordSize;
        bool elf, marks;
        std::vector<At> at;
    };
    // A raw image of 10 bytes in a buffer of 12: a word may start in the image and run into the
    // padding, never past the buffer.
    const std::vector<At> raw = {{0, 0}, {2, 2}, {8, 8}, {9, -1}, {12, -1}, {0xFFFFFFFC, -1}};
    // A PS2 ELF's code section 0x00100000-0x00101FFF at file offset 0x1000.
    const std::vector<At> elf = {
        {0x00100000, 0x1000}, {0x00101FFC, 0x2FFC}, {0x00102000, -1}, {0x1000, -1}, {0x000FFFFC, -1}};
    const std::vector<Layout> layouts = {
        {"LE", BO_LE32, 4, false, true, raw},
        {"V64", BO_V64, 4, false, true, raw},
        {"BE", BO_BE32, 4, false, true, raw},
        {"unknown order", 0, 4, false, true, {{0, -1}, {4, -1}}},
        {"8-byte words", BO_LE32, 8, false, true, raw},
        {"no marks", BO_BE32, 4, false, false, {{0, 0}, {8, 8}}},
        {"ELF", BO_LE32, 4, true, true, elf},
    };
    const uint32_t value = 0x12345678;
    for (const Layout& l : layouts) {
        if (l.elf) {
            Mode(768);
            ASSERT_TRUE(OpenImage(Image, dir.write("a.elf", Ps2Elf()), 0));
        } else {
            Mode(769);
            Image.ELFData.assign(12, 0x5A);
            Image.ELFSize = 10;
        }
        Image.Mode.ByteOrder = l.order;
        Image.Mode.WordSize = l.wordSize;
        MakeEditMarks(Image);
        if (!l.marks) Image.ModData.clear();
        Image.eModified = 0;
        for (const At& at : l.at) {
            const std::string where = std::string(l.name) + " at " + std::to_string(at.position);
            Bytes expected = Image.ELFData;
            if (at.offset >= 0) std::copy_n(kBytes.at(l.order).begin(), 4, expected.begin() + at.offset);

            ImageState committed = Image;
            EXPECT_EQ(CommitWord(committed, at.position, value), at.offset >= 0) << where;
            EXPECT_EQ(committed.ELFData, expected) << where;
            EXPECT_EQ(committed.eModified, 1) << where; // set for every commit, stored or not
            size_t bits = 0;
            for (uint8_t b : committed.ModData)
                bits += size_t(__builtin_popcount(b));
            EXPECT_EQ(bits, at.offset >= 0 && l.marks ? 1u : 0u) << where;
            if (at.offset >= 0 && l.marks) {
                EXPECT_TRUE(IsMarked(committed, uint32_t(at.offset))) << where;
            }

            ImageState batched = Image;
            const WordWrite marked{at.position, value, true};
            ImageWords(batched).Put(&marked, 1);
            EXPECT_EQ(batched.ELFData, committed.ELFData) << where;
            EXPECT_EQ(batched.ModData, committed.ModData) << where;
            EXPECT_EQ(batched.eModified, 0) << where; // the history sets it for a whole step
            const WordWrite cleared{at.position, value, false};
            ImageWords(batched).Put(&cleared, 1);
            EXPECT_EQ(batched.ModData, Image.ModData) << where;
        }
    }
}
