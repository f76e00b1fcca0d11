#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using fixtures::Bytes;
using fixtures::TempDir;

namespace {
class SettingsFile : public ::testing::Test {
  protected:
    TempDir dir;
    std::string INIFile = dir.path("ELFVorpane.cfg").string();
    SettingsRecord Settings;
};
} // namespace

TEST_F(SettingsFile, FirstStartUsesDefaults) {
    Settings = LoadSettings(INIFile);
    EXPECT_EQ(Settings, DefaultSettings());
    EXPECT_EQ(Settings.ListFont.FaceName(), "Terminal");
    EXPECT_EQ(Settings.ListFont.lfPitchAndFamily, 0x30);
    EXPECT_EQ(Settings.TextColor, 0u);
    EXPECT_EQ(Settings.BackColor, 0xFFFFFFu);
    EXPECT_EQ(Settings.EditedBackColor, 0xE1E1E1u);
    EXPECT_EQ(Settings.RegNameStyle, 517u);
    EXPECT_EQ(Settings.AlignOps, 8u);
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_PS2_ELF]);
    EXPECT_EQ(Settings.CustomModes[0].ModeId, 0xF0u);
    EXPECT_EQ(Settings.CustomModes[1].ModeId, 0xF1u);
    EXPECT_EQ(Settings.CustomModes[1].FileType, FT_ELF);
    EXPECT_EQ(Settings.MainPlacement.length, 44);
    EXPECT_EQ(Settings.MainPlacement.showCmd, 5);
    EXPECT_EQ(Settings.MainHeight, 0u);
}

TEST_F(SettingsFile, LayoutIsLittleEndianFieldByField) {
    Settings = LoadSettings(INIFile);
    SettingsBytes b = EncodeSettings(Settings);
    EXPECT_EQ(b[0x1B], 0x30);                        // pitch-and-family
    EXPECT_EQ(0, std::memcmp(&b[0x1C], "Terminal", 8)); // face name
    EXPECT_EQ(b[0x44], 0xFF);                        // BackColor low byte
    EXPECT_EQ(b[0x48], 0xE1);
    EXPECT_EQ(b[0x98], 44);                          // MainPlacement.length
    EXPECT_EQ(b[0xA0], 5);                           // its show command
    EXPECT_EQ(b[0xFC], 0x05);                        // RegNameStyle 517 = 0x205
    EXPECT_EQ(b[0xFD], 0x02);
    EXPECT_EQ(b[0x100], 8);                          // AlignOps
    EXPECT_EQ(b[0x108], 4);                          // CurrentMode.WordSize
    EXPECT_EQ(b[0x10C], 2);                          // CurrentMode.FileType ELF
    EXPECT_EQ(b[0x124], 0xF0);                       // Custom 1 ModeId
    EXPECT_EQ(b[0x144], 0xF1);                       // Custom 2 ModeId
}

TEST_F(SettingsFile, RoundTripsByteForByteAndKeepsOnlyTheFirst356Bytes) {
    Bytes raw(400);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 7 + 3);
    dir.write("ELFVorpane.cfg", raw);
    Settings = LoadSettings(INIFile);
    SettingsBytes back = EncodeSettings(Settings);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), raw.begin()));
    ASSERT_TRUE(SaveSettings(INIFile, Settings));
    Bytes saved = fixtures::ReadFile(INIFile);
    ASSERT_EQ(saved.size(), 356u);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), raw.begin()));
}

TEST_F(SettingsFile, ShortFileLeavesTheRestZeroNotDefault) {
    Bytes raw(0x3D, 0);
    raw[0x3C] = 0x11; // the first byte of TextColor; the rest of the record is missing
    dir.write("ELFVorpane.cfg", raw);
    Settings = LoadSettings(INIFile);
    EXPECT_EQ(Settings.TextColor, 0x11u);
    EXPECT_EQ(Settings.BackColor, 0u);
    EXPECT_EQ(Settings.RegNameStyle, 0u);
    EXPECT_EQ(Settings.CurrentMode, ModeRecord{});
    EXPECT_EQ(Settings.MainHeight, 0u);
    }

TEST_F(SettingsFile, UnterminatedFaceNameStaysInsideTheField) {
    Bytes raw(356, 'A');
    dir.write("ELFVorpane.cfg", raw);
    Settings = LoadSettings(INIFile);
    EXPECT_EQ(Settings.ListFont.FaceName(), std::string(32, 'A'));
}

TEST_F(SettingsFile, SaveCreatesTheConfigFolder) {
    INIFile = dir.path("sub/ELFVorpane/ELFVorpane.cfg").string();
    Settings = LoadSettings(INIFile);
    ASSERT_TRUE(SaveSettings(INIFile, Settings));
    EXPECT_EQ(fixtures::ReadFile(INIFile).size(), 356u);
}

TEST(ModeTable, BuiltinModesAndSelection) {
    ModeRecord current = SysVars[MODE_PS2_ELF];
    EXPECT_EQ(SysVars[MODE_N64_ROM].HeaderSize, 0x40u);
    EXPECT_EQ(SysVars[MODE_N64_ROM].VirtualOffset, 0x40u);
    EXPECT_EQ(SysVars[MODE_N64_ROM].ByteOrder, 0u);
    EXPECT_EQ(SysVars[MODE_N64_PJ64].HeaderSize, 0x75Cu);
    EXPECT_EQ(SysVars[MODE_PS1_RAM].Language, CPU_R3000);
    EXPECT_EQ(SysVars[MODE_PS1_ELF], ModeRecord{});
    SelectBuiltinMode(ModeCommand(MODE_N64_RAM_BE), current);
    EXPECT_EQ(current, SysVars[MODE_N64_RAM_BE]);
    SelectBuiltinMode(ModeCommand(MODE_PS1_ELF), current); // the empty PS1 ELF entry changes nothing
    EXPECT_EQ(current, SysVars[MODE_N64_RAM_BE]);
}

TEST(SettingsPath, BesideTheExecutableWhenWritable) {
    std::string p = DefaultINIFile();
    EXPECT_NE(p.find("ELFVorpane.cfg"), std::string::npos);
}

// A build folder keeps its settings beside the executable; an installed copy never writes into
// /usr/bin, even run as root, and goes to the XDG folder.
TEST(SettingsPath, InstalledCopiesUseTheConfigFolder) {
    struct Case {
        const char *dir;
        bool writable;
        const char *xdg, *home, *want;
    } cases[] = {
        {"/src/build", true, "/x", "/home/u", "/src/build/ELFVorpane.cfg"},
        {"/src/build", false, "/x", "/home/u", "/x/ELFVorpane/ELFVorpane.cfg"},
        {"/usr/bin", true, nullptr, "/root", "/root/.config/ELFVorpane/ELFVorpane.cfg"},
        {"/usr/local/bin", true, "", "/home/u", "/home/u/.config/ELFVorpane/ELFVorpane.cfg"},
        {"/usrlocal/bin", true, nullptr, "/home/u", "/usrlocal/bin/ELFVorpane.cfg"},
        {"", false, nullptr, nullptr, "ELFVorpane.cfg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFileFor(c.dir, c.writable, c.xdg, c.home), c.want) << c.dir;
}
