// Codes out: the pnach format of the changed-words exports, the CRC kept from the file as opened,
// and the lines of a diff written straight from its offsets.
#include "core/codes/Diff.h"
#include "core/image/Edit.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/codes/Pnach.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "fixtures/CoreTest.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using fixtures::Bytes;
using fixtures::TempDir;

namespace {

class CodesOut : public fixtures::CoreTest {
  protected:
    // The diff's lines in `format`, and the same words marked and exported as changes.
    void ExpectSameAsMarkedExport(const DiffResult& d, uint32_t format) {
        std::string diff = Written([&](AtomicWriter& out) { WriteDiff(Image, out, d, format); });
        ClearMarks(Image);
        for (uint32_t o : d.offsets)
            SetMark(Image, o);
        EXPECT_EQ(diff, Written([&](AtomicWriter& out) { WriteDisFile(Image, out, 1, format); }));
    }
};

} // namespace

// Bytes 01..0A: the words 04030201 and 08070605 (the last two bytes make no word), so the CRC is
// 0C040404 wherever the loader splits the header off.
TEST_F(CodesOut, CrcIsOfTheWholeFileWhereverTheHeaderEnds) {
    const Bytes file = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (size_t h = 0; h <= file.size(); ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(PnachCRCOfParts(file.data(), h, file.data() + h, file.size() - h), 0x0C040404u);
    }
}

TEST_F(CodesOut, AnElfOpenKeepsTheCrcOfTheFileAsRead) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    std::string elf = dir.write(
        "game.elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x100, 0x40}}, Bytes(0x200, 0x11)));
    uint32_t crc = 0;
    ASSERT_TRUE(PnachCRCOfFile(elf, crc));
    ASSERT_TRUE(OpenImage(Image, elf, 0));
    ASSERT_TRUE(Image.eFileCRC);
    EXPECT_EQ(*Image.eFileCRC, crc);
    // Patched and saved, the CRC is still the one of the game as opened.
    ASSERT_TRUE(CommitWord(Image, 0x00100000, 0xFFFFFFFF));
    ASSERT_NE(SaveFile(Image.ELFData, Image.hData, Image.eFileName.c_str(), 0, Image.ELFSize), 0u);
    EXPECT_EQ(*Image.eFileCRC, crc);
    // A failed open keeps the image and its CRC.
    EXPECT_FALSE(OpenImage(Image, dir.path("missing").string(), 0));
    EXPECT_EQ(*Image.eFileCRC, crc);
    // A dump opened in a RAW mode, and an image made by New, have none.
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode);
    ASSERT_TRUE(OpenImage(Image, elf, 0));
    EXPECT_FALSE(Image.eFileCRC);
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    ASSERT_TRUE(OpenImage(Image, elf, 0));
    ASSERT_TRUE(NewImage(Image, 769, 16));
    EXPECT_FALSE(Image.eFileCRC);
}

TEST_F(CodesOut, ChangedWordsInEveryModeKind) {
    // ELF: virtual addresses, with the title and the CRC of the file before the edits.
    Bytes data(0x200, 0);
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    std::string elf =
        dir.write("SLUS_209.46",
                  fixtures::MakeElf(0x00100000, {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x40}}, data));
    uint32_t crc = 0;
    ASSERT_TRUE(PnachCRCOfFile(elf, crc));
    ASSERT_TRUE(OpenImage(Image, elf, 0));
    ASSERT_TRUE(CommitWord(Image, 0x00100004, 0x24020001));
    ASSERT_TRUE(CommitWord(Image, 0x0010003C, 0x03E00008));
    char crcText[9];
    std::snprintf(crcText, sizeof crcText, "%08X", crc);
    EXPECT_EQ(Written([](AtomicWriter& out) { WriteDisFile(Image, out, 1, CODES_PNACH); }),
              "// SLUS_209.46: 2 words\r\ngametitle=SLUS_209.46\r\n// CRC " + std::string(crcText) +
                  "\r\n[SLUS_209.46]\r\npatch=1,EE,00100004,word,24020001\r\npatch=1,EE,0010003C,word,"
                  "03E00008\r\n");

    // RAW: the address as the list shows it, no title or CRC; a page counts only its rows inside
    // the image.
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode);
    ASSERT_TRUE(OpenImage(Image, dir.write("dump.bin", Bytes(0x20, 0)), 0));
    Image.Mode.AddressMask = 0x20000000;
    ASSERT_TRUE(CommitWord(Image, 0x1C, 0x0000000A));
    EXPECT_EQ(Written([](AtomicWriter& out) { WriteDisFile(Image, out, 1, CODES_PNACH); }),
              "// dump.bin: 1 word\r\n[dump.bin]\r\npatch=1,EE,2000001C,word,0000000A\r\n");
    EXPECT_EQ(Written([](AtomicWriter& out) { WriteDisPage(Image, out, 0x18, 5, CODES_PNACH); }),
              "// dump.bin: 2 words\r\n[dump.bin]\r\npatch=1,EE,20000018,word,00000000\r\n"
              "patch=1,EE,2000001C,word,0000000A\r\n");
    // No changes: the header alone, with its count.
    ClearMarks(Image);
    EXPECT_EQ(Written([](AtomicWriter& out) { WriteDisFile(Image, out, 1, CODES_PNACH); }),
              "// dump.bin: 0 words\r\n[dump.bin]\r\n");
}

// A pnach names the game's file by its CRC, so after a Save it still holds the words saved since:
// every word that differs from the file as its CRC was taken. The other exports of the changes
// cover the edits since the last save.
TEST_F(CodesOut, APnachAfterASaveHoldsEveryWordItsCrcFileLacks) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    std::string elf = dir.write(
        "SLUS_209.46",
        fixtures::MakeElf(0x00100000, {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x40}}, Bytes(0x200, 0)));
    ASSERT_TRUE(OpenImage(Image, elf, 0));
    ASSERT_TRUE(CommitWord(Image, 0x00100000, 0x00000001));
    ASSERT_TRUE(CommitWord(Image, 0x00100008, 0x00000002));
    ASSERT_NE(SaveFile(Image.ELFData, Image.hData, Image.eFileName.c_str(), 0, Image.ELFSize), 0u);
    ClearMarks(Image);                                      // as Save does
    ASSERT_TRUE(CommitWord(Image, 0x00100008, 0x00000000)); // back to the game's word, marked
    ASSERT_TRUE(CommitWord(Image, 0x00100004, 0x00000003));
    const std::string pnach = Written([](AtomicWriter& out) { WriteDisFile(Image, out, 1, CODES_PNACH); });
    EXPECT_NE(pnach.find("// SLUS_209.46: 3 words\r\n"), std::string::npos) << pnach;
    EXPECT_NE(pnach.find("\r\n[SLUS_209.46]\r\npatch=1,EE,00100000,word,00000001\r\n"
                         "patch=1,EE,00100004,word,00000003\r\npatch=1,EE,00100008,word,00000000\r\n"),
              std::string::npos)
        << pnach;
    EXPECT_EQ(Written([](AtomicWriter& out) { WriteDisFile(Image, out, 1, CODES_PS2); }),
              "20100004 00000003\r\n20100008 00000000\r\n");
}

// Enough differing words that the listing is formatted in pieces on several threads.
TEST_F(CodesOut, ManyWordsAreWrittenInOrderInEveryFormat) {
    std::vector<uint32_t> oldWords(0x10000), newWords;
    for (uint32_t i = 0; i < oldWords.size(); ++i)
        oldWords[i] = i * 0x9E3779B9u;
    newWords = oldWords;
    for (uint32_t i = 0; i < newWords.size(); ++i)
        if (i % 3 != 1) newWords[i] ^= 0x00010000;
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode);
    ASSERT_TRUE(OpenImage(Image, dir.write("new", fixtures::WordsToBytes(newWords, 1)), 0));
    std::vector<uint8_t> other;
    uint32_t size = LoadComparedFile(Image, dir.write("old", fixtures::WordsToBytes(oldWords, 1)), other);
    ASSERT_EQ(size, 0x40000u);
    DiffResult d = DiffWithImage(Image, other.data(), size);
    ASSERT_EQ(d.offsets.size(), 0xAAABu);
    for (uint32_t format : {CODES_LISTING, CODES_PS2, CODES_PNACH})
        ExpectSameAsMarkedExport(d, format);
}

// In an ELF mode the lines carry the address of the section each word lies in.
TEST_F(CodesOut, ElfWordsCarryTheirSectionsAddresses) {
    Bytes oldData(0x300, 0), newData(0x300, 0);
    for (uint32_t o : {0x100u, 0x13Cu, 0x200u, 0x280u})
        fixtures::PutWord(newData, o, o, 1);
    const std::vector<fixtures::Section> sections = {
        {0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x40}, {1, 0x6, 0x00200000, 0x200, 0x40}};
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    ASSERT_TRUE(OpenImage(Image, dir.write("new.elf", fixtures::MakeElf(0x00100000, sections, newData)), 0));
    std::vector<uint8_t> other;
    uint32_t size = LoadComparedFile(
        Image, dir.write("old.elf", fixtures::MakeElf(0x00100000, sections, oldData)), other);
    DiffResult d = DiffWithImage(Image, other.data(), size);
    EXPECT_EQ(Written([&](AtomicWriter& out) { WriteDiff(Image, out, d, CODES_PS2); }),
              "20100000 00000100\r\n2010003C 0000013C\r\n20200000 00000200\r\n"); // 0x280: no code section
    ExpectSameAsMarkedExport(d, CODES_LISTING);
    // The image in force keeps its own headers.
    EXPECT_EQ(Image.segmentCount, 3);
}
