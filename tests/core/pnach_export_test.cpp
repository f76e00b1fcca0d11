// The pnach code format of the changed-words exports, and the CRC kept from the file as opened.
#include "core/ELFIO.h"
#include "core/Edit.h"
#include "core/Export.h"
#include "core/Modes.h"
#include "core/Pnach.h"
#include "core/TextWriter.h"
#include "core/misc.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using fixtures::Bytes;
using fixtures::TempDir;

namespace {

class PnachExport : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetState();
        LoadSettings();
        Settings = Defaults;
    }
    std::string Written(const std::function<void(TextWriter&)>& put) {
        TextWriter out;
        std::string path = dir.path("out.pnach").string();
        EXPECT_TRUE(out.Create(path));
        put(out);
        EXPECT_TRUE(out.Commit());
        return fixtures::ReadText(path);
    }
    TempDir dir;
};

} // namespace

// Bytes 01..0A: the words 04030201 and 08070605 (the last two bytes make no word), so the CRC is
// 0C040404 wherever the loader splits the header off.
TEST_F(PnachExport, CrcIsOfTheWholeFileWhereverTheHeaderEnds) {
    const Bytes file = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (size_t h = 0; h <= file.size(); ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(PnachCRCOfParts(file.data(), h, file.data() + h, file.size() - h), 0x0C040404u);
    }
}

TEST_F(PnachExport, AnElfOpenKeepsTheCrcOfTheFileAsRead) {
    SelectBuiltinMode(768);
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
    SelectBuiltinMode(769);
    ASSERT_TRUE(OpenImage(Image, elf, 0));
    EXPECT_FALSE(Image.eFileCRC);
    SelectBuiltinMode(768);
    ASSERT_TRUE(OpenImage(Image, elf, 0));
    ASSERT_TRUE(NewImage(Image, 769, 16));
    EXPECT_FALSE(Image.eFileCRC);
}

TEST_F(PnachExport, ChangedWordsInEveryModeKind) {
    // ELF: virtual addresses, with the title and the CRC of the file before the edits.
    Bytes data(0x200, 0);
    SelectBuiltinMode(768);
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
    EXPECT_EQ(Written([](TextWriter& out) { WriteDisFile(Image, out, 1, CODES_PNACH); }),
              "// SLUS_209.46: 2 words\r\ngametitle=SLUS_209.46\r\n// CRC " + std::string(crcText) +
                  "\r\n[SLUS_209.46]\r\npatch=1,EE,00100004,word,24020001\r\npatch=1,EE,0010003C,word,"
                  "03E00008\r\n");

    // RAW: the address as the list shows it, no title or CRC; a page counts only its rows inside
    // the image.
    SelectBuiltinMode(769);
    ASSERT_TRUE(OpenImage(Image, dir.write("dump.bin", Bytes(0x20, 0)), 0));
    Settings.CurrentMode.AddressMask = 0x20000000;
    ASSERT_TRUE(CommitWord(Image, 0x1C, 0x0000000A));
    EXPECT_EQ(Written([](TextWriter& out) { WriteDisFile(Image, out, 1, CODES_PNACH); }),
              "// dump.bin: 1 word\r\n[dump.bin]\r\npatch=1,EE,2000001C,word,0000000A\r\n");
    EXPECT_EQ(Written([](TextWriter& out) { WriteDisPage(Image, out, 0x18, 5, CODES_PNACH); }),
              "// dump.bin: 2 words\r\n[dump.bin]\r\npatch=1,EE,20000018,word,00000000\r\n"
              "patch=1,EE,2000001C,word,0000000A\r\n");
    // No changes: the header alone, with its count.
    ClearMarks(Image);
    EXPECT_EQ(Written([](TextWriter& out) { WriteDisFile(Image, out, 1, CODES_PNACH); }),
              "// dump.bin: 0 words\r\n[dump.bin]\r\n");
}
