#include <gtest/gtest.h>

#include "app/Process.h"
#include "app/HeaderView.h"
#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"

namespace {

// The image these tests open, apart from any editor's.
ImageState Image;

class HeaderViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetState();
        Image = ImageState(DefaultSettings().CurrentMode);
        Image.N64Header = N64RomHeader{};
        LoadProcessSettings();
    }
    void TearDown() override { ResetState(); }

    void OpenElf(const std::vector<fixtures::Section>& sections) {
        SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
        fixtures::Bytes data(0x200, 0);
        std::string path = dir.write("a.elf", fixtures::MakeElf(0x100100, sections, data));
        ASSERT_TRUE(OpenImage(Image, path, 0));
    }
    fixtures::TempDir dir;
};

TEST_F(HeaderViewTest, ElfChoicesAndSectionBlocks) {
    OpenElf({{1, 6, 0x100100, 0x100, 0x80}, {1, 3, 0x100180, 0x180, 0x40}, {8, 3, 0x1001C0, 0x1C0, 0x40}});
    HeaderView v;
    OpenHeaderView(Image, v);
    EXPECT_EQ(v.choices, (std::vector<std::string>{"ELF Header", "Program Header", "Segment Headers"}));
    EXPECT_EQ(v.choice, 0);
    ASSERT_EQ(v.rows.size(), 14u);
    EXPECT_EQ(v.rows[0].name, "e_ident");
    EXPECT_EQ(v.rows[0].value, "464C457F");
    EXPECT_EQ(v.rows[4].value, "00100100");

    ChooseHeader(Image, v, 1);
    ASSERT_EQ(v.rows.size(), 8u);
    EXPECT_EQ(v.rows[0].name, "p_type");

    ChooseHeader(Image, v, 2);
    ASSERT_EQ(v.rows.size(), 36u);
    for (int i = 0; i < 3; ++i) {
        const HeaderRow* block = &v.rows[size_t(12 * i)];
        EXPECT_EQ(block[0].name, "Section");
        EXPECT_EQ(block[0].value, std::to_string(i));
        EXPECT_EQ(block[1].name, "sh_name");
        EXPECT_EQ(block[10].name, "sh_entsize");
        EXPECT_TRUE(block[11].name.empty() && block[11].value.empty());
    }
    EXPECT_EQ(v.rows[12 + 4].value, "00100180"); // sh_addr of section 1

    // A position with no header keeps what is shown.
    PrintHeaders(Image, v.rows, 3);
    EXPECT_EQ(v.rows.size(), 36u);
}

TEST_F(HeaderViewTest, ElfWithoutSectionsAndRawMode) {
    OpenElf({});
    HeaderView v;
    OpenHeaderView(Image, v);
    ChooseHeader(Image, v, 2);
    EXPECT_TRUE(v.rows.empty());

    // A RAW mode offers nothing and shows the last ELF header read.
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode);
    OpenHeaderView(Image, v);
    EXPECT_TRUE(v.choices.empty());
    EXPECT_EQ(v.choice, -1);
    ASSERT_EQ(v.rows.size(), 14u);
    EXPECT_EQ(v.rows[4].value, "00100100");
    ChooseHeader(Image, v, 2); // no such item
    EXPECT_EQ(v.rows.size(), 14u);
}

TEST_F(HeaderViewTest, N64HeaderNameAndUnknownField) {
    SelectBuiltinMode(ModeCommand(MODE_N64_ROM), Image.Mode);
    struct Case {
        uint64_t unknown;
        const char* shown;
    } cases[] = {{0, "0"}, {0x0000000100000000ull, "100000000"}, {0xFEDCBA9876543210ull, "FEDCBA9876543210"}};
    for (const Case& c : cases) {
        fixtures::Bytes rom = fixtures::MakeN64Rom("ABCDEFGHIJKLMNOPQRST", {0, 0}, 4);
        for (int i = 0; i < 8; ++i)
            rom[size_t(0x18 + i)] = uint8_t(c.unknown >> (56 - 8 * i));
        rom[0x34] = 'X'; // right after the name: must not show
        ASSERT_TRUE(OpenImage(Image, dir.write("r.z64", rom), 0));
        HeaderView v;
        OpenHeaderView(Image, v);
        EXPECT_EQ(v.choices, std::vector<std::string>{"N64 ROM Header"});
        ASSERT_EQ(v.rows.size(), 12u);
        EXPECT_EQ(v.rows[6].name, "Unknown");
        EXPECT_EQ(v.rows[6].value, c.shown);
        EXPECT_EQ(v.rows[7].name, "Image Name");
        EXPECT_EQ(v.rows[7].value, "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(v.rows[10].value, "534D"); // Cartridge ID, %04X
    }
    // A short name ends at its first zero byte.
    fixtures::Bytes rom = fixtures::MakeN64Rom("MARIO", {0}, 4);
    rom[0x25] = 0;
    ASSERT_TRUE(OpenImage(Image, dir.write("s.z64", rom), 0));
    std::vector<HeaderRow> rows;
    PrintHeaders(Image, rows, 7); // any position shows the ROM header
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[7].value, "MARIO");
}

} // namespace
