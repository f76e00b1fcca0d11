#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "app/Process.h"
#include "app/Search.h"
#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"

void PrintTo(const WinRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

// The image these tests open, apart from any editor's.
ImageState Image;

const char* const kNotHex = "Input value must be hex.";
const char* const kTooBig = "It's a 16-Bit search, asshole. Don't enter anything higher than FFFF.";

class SearchWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetState();
        Image = ImageState(DefaultSettings().CurrentMode);
        LoadProcessSettings();
    }
    void TearDown() override { ResetState(); }

    MessageSink record() {
        return [this](const std::string& t, const std::string& c) { seen.emplace_back(t, c); };
    }
    int Kind(SearchWindowState& s, uint32_t type) {
        for (size_t i = 0; i < s.kinds.size(); ++i)
            if (s.kinds[i] == type) return SelectSearchKind(s, int(i)), int(i);
        ADD_FAILURE() << "no kind " << type;
        return -1;
    }
    // N64 RAM (little-endian words, addresses OR 0x80000000) with a J and a JAL to 0x80012340.
    void N64Ram() {
        SelectBuiltinMode(ModeCommand(MODE_N64_RAM_LE), Image.Mode);
        std::vector<uint32_t> words(0x1000, 0);
        words[0x1000 / 4] = 0x080048D0; // J 80012340
        words[0x2000 / 4] = 0x0C0048D0; // JAL 80012340
        words[0x2004 / 4] = 0x0C000001; // JAL elsewhere
        ASSERT_TRUE(OpenImage(Image, dir.write("ram.bin", fixtures::WordsToBytes(words, 1)), 0));
    }

    std::vector<std::pair<std::string, std::string>> seen;
    fixtures::TempDir dir;
};

TEST_F(SearchWindowTest, KindsLimitsAndMask) {
    SearchWindowState s;
    CreateSearchWindow(Image, s);
    ASSERT_EQ(s.kinds, (std::vector<uint32_t>{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}));
    EXPECT_EQ(s.kind, 0);
    EXPECT_STREQ(SearchKindText(0x01), "References to a 32-Bit Value");
    EXPECT_STREQ(SearchKindText(0x80), "32-Bit Value AND Mask");
    EXPECT_FALSE(s.saveEnabled);
    struct Case {
        uint32_t type;
        int limit;
        bool mask;
    } cases[] = {{0x80, 8, true},  {0x01, 8, false}, {0x02, 4, false}, {0x04, 4, false}, {0x80, 8, true},
                 {0x08, 4, false}, {0x10, 4, false}, {0x20, 8, false}, {0x40, 8, false}};
    for (const Case& c : cases) {
        Kind(s, c.type);
        EXPECT_EQ(s.valueLimit, c.limit) << c.type;
        EXPECT_EQ(s.maskShown, c.mask) << c.type;
    }

    // A mode with no known processor offers no kinds, and "Search" does nothing.
    Image.Mode.Language = 8;
    CreateSearchWindow(Image, s);
    EXPECT_TRUE(s.kinds.empty());
    EXPECT_EQ(SearchPressed(Image, s, "0", "0", record()), 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SearchWindowTest, RefusalsRunNoSearch) {
    N64Ram();
    SearchWindowState s;
    CreateSearchWindow(Image, s);
    struct Case {
        uint32_t type;
        const char* value;
        const char* msg;
    } cases[] = {{0x40, "", kNotHex},
                 {0x40, "12G4", kNotHex},
                 {0x02, "12345", kTooBig},
                 {0x10, "10000", kTooBig},
                 {0x01, " 12", kNotHex}};
    Image.rescount = 77;
    for (const Case& c : cases) {
        seen.clear();
        Kind(s, c.type);
        EXPECT_EQ(SearchPressed(Image, s, c.value, "0", record()), 0) << c.value;
        ASSERT_EQ(seen.size(), 1u) << c.value;
        EXPECT_EQ(seen[0].first, c.msg);
        EXPECT_EQ(seen[0].second, "Error");
    }
    EXPECT_EQ(Image.rescount, 77u); // the engine never ran
    seen.clear();
    Kind(s, 0x02);
    EXPECT_EQ(SearchPressed(Image, s, "FFFF", "0", record()), 1);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SearchWindowTest, JumpSearchRowsJumpAndSecondEmptySearch) {
    N64Ram();
    SearchWindowState s;
    CreateSearchWindow(Image, s);
    Kind(s, 0x20);
    ASSERT_EQ(SearchPressed(Image, s, "80012340", "", record()), 1);
    EXPECT_EQ(Image.rescount, 2u);
    EXPECT_EQ(s.hitsText, "2 hits");
    EXPECT_TRUE(s.saveEnabled);
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(ResultCellText(Image, s, 0, 0), "80001000");
    EXPECT_EQ(ResultCellText(Image, s, 0, 1), "080048D0");
    EXPECT_FALSE(ResultCellText(Image, s, 0, 2).empty());
    EXPECT_EQ(ResultCellText(Image, s, 1, 0), "80002000");
    EXPECT_EQ(ResultCellText(Image, s, 1, 1), "0C0048D0");
    EXPECT_EQ(ResultCellText(Image, s, 5, 0), ""); // past the rows
    EXPECT_EQ(ResultJumpPosition(Image, s, 0), 0x1000u);
    EXPECT_EQ(ResultJumpPosition(Image, s, 1), 0x2000u);

    std::string out = dir.path("hits.txt").string();
    EXPECT_EQ(SaveResults(Image, [&](std::string& p) { return p = out, true; }), 1);
    EXPECT_EQ(fixtures::ReadText(out).substr(0, 17), "80001000 080048D0");

    // Nothing found: the list empties, and saving asks for a name but writes nothing.
    Kind(s, 0x40);
    ASSERT_EQ(SearchPressed(Image, s, "12345678", "", record()), 1);
    EXPECT_EQ(Image.rescount, 0u);
    EXPECT_TRUE(s.rows.empty());
    EXPECT_EQ(s.hitsText, "0 hits");
    std::filesystem::remove(out);
    bool asked = false;
    EXPECT_EQ(SaveResults(Image, [&](std::string& p) { return asked = true, p = out, true; }), 0);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(SaveResults(Image, [](std::string&) { return false; }), 0);
}

TEST_F(SearchWindowTest, MaskedKindAndUnreadableMask) {
    N64Ram();
    SearchWindowState s;
    CreateSearchWindow(Image, s);
    Kind(s, 0x80);
    ASSERT_EQ(SearchPressed(Image, s, "0C000000", "FC000000", record()), 1);
    ASSERT_EQ(s.rows.size(), 2u); // both JALs
    EXPECT_EQ(ResultCellText(Image, s, 1, 0), "80002004");
    // A mask box that is not hex counts as mask 0: only a value of 0 can match then.
    ASSERT_EQ(SearchPressed(Image, s, "0C000000", "zz", record()), 1);
    EXPECT_EQ(Image.rescount, 0u);
    ASSERT_EQ(SearchPressed(Image, s, "0", "", record()), 1);
    EXPECT_EQ(Image.rescount, 0x1000u);
    EXPECT_EQ(s.rows.size(), 0x1000u);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SearchWindowTest, ElfHitsOutsideCodeAreCountedNotListed) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    fixtures::Bytes data(0x200, 0);
    fixtures::PutWord(data, 0x120, 0x464C457F, 1); // the ELF magic again, inside the code
    std::string path = dir.write("a.elf", fixtures::MakeElf(0x100100, {{1, 6, 0x100100, 0x100, 0x80}}, data));
    ASSERT_TRUE(OpenImage(Image, path, 0));
    SearchWindowState s;
    CreateSearchWindow(Image, s);
    Kind(s, 0x40);
    ASSERT_EQ(SearchPressed(Image, s, "464C457F", "", record()), 1);
    EXPECT_EQ(Image.rescount, 2u);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(ResultCellText(Image, s, 0, 0), "00100120");
    EXPECT_EQ(ResultJumpPosition(Image, s, 0), 0x100120u); // ELF rows are virtual addresses
}

TEST(SearchWindowGeometry, DialogUnitsBecomePixels) {
    EXPECT_EQ(MapDialogRect(19, 70, 348, 204, 6, 13), (WinRect{28, 113, 522, 331}));
}

TEST(SearchWindowGeometry, PlacementSurvivesARestartAndStaysOnScreen) {
    ResetState();
    LoadProcessSettings();
    const std::vector<WinRect> screens = {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
    // Nothing stored yet: the built-in size, centred on the first screen.
    StartPlacement p = SearchStartPlacement(screens, 600, 480, 0);
    EXPECT_EQ(p.rect, (WinRect{340, 272, 600, 480}));
    WinRect main{0, 100, 500, 400};
    // Beside the main window when nothing is stored: right of it, or left when the right is off
    // screen, moved onto the screen when neither side has room.
    EXPECT_EQ(SearchStartPlacement(screens, 600, 480, 30, &main).rect, (WinRect{508, 130, 600, 480}));
    WinRect nearRight{1900, 100, 400, 500}; // at the right edge of the second screen
    EXPECT_EQ(SearchStartPlacement(screens, 600, 480, 30, &nearRight).rect, (WinRect{1292, 130, 600, 480}));
    WinRect wide{0, 100, 1280, 500};
    WinRect fitted = SearchStartPlacement(screens, 600, 480, 30, &wide).rect;
    EXPECT_EQ(FitOnScreen(fitted, screens, 30), fitted);

    StoreSearchPlacement(0, 640, 480, {1500, 150, 640, 480});
    SettingsBytes file = EncodeSettings(Settings);
    Settings = DecodeSettings(file.data(), file.size());
    p = SearchStartPlacement(screens, 600, 480, 0);
    EXPECT_FALSE(p.maximized);
    EXPECT_EQ(p.rect, (WinRect{1500, 150, 640, 480}));

    StoreSearchPlacement(2, 1280, 1000, {200, 150, 640, 480});
    p = SearchStartPlacement(screens, 600, 480, 0);
    EXPECT_TRUE(p.maximized);
    EXPECT_EQ(p.rect, (WinRect{200, 150, 640, 480})); // the restored size behind the maximised one

    // Damaged: far off every screen and absurdly large.
    Settings.SearchSizeType = 0;
    Settings.SearchPlacement.showCmd = 1;
    Settings.SearchPlacement.left = -2000000000, Settings.SearchPlacement.right = 2000000000;
    Settings.SearchPlacement.top = 90000, Settings.SearchPlacement.bottom = 95000;
    p = SearchStartPlacement(screens, 600, 480, 0);
    bool onScreen = false;
    for (const WinRect& s : screens)
        onScreen |= p.rect.x >= s.x && p.rect.y >= s.y && p.rect.x + p.rect.w <= s.x + s.w &&
                    p.rect.y + p.rect.h <= s.y + s.h;
    EXPECT_TRUE(onScreen) << ::testing::PrintToString(p.rect);
    ResetState();
}

} // namespace

// A code section at virtual address 0 lists its first word, in the window as in the saved results.
TEST_F(SearchWindowTest, HitAtVirtualAddressZeroIsListed) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    fixtures::Bytes data(0x200, 0);
    fixtures::PutWord(data, 0x100, 0x3C088012, 1); // LUI t0,8012 at address 0
    fixtures::PutWord(data, 0x104, 0x35083456, 1); // ORI t0,t0,3456 at address 4
    ASSERT_TRUE(
        OpenImage(Image, dir.write("zero.elf", fixtures::MakeElf(0, {{1, 6, 0, 0x100, 0x100}}, data)), 0));
    SearchWindowState s;
    CreateSearchWindow(Image, s);
    Kind(s, 0x01);
    SearchPressed(Image, s, "80123456", "0", record());
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(ResultCellText(Image, s, 0, 0), "00000000");
    EXPECT_EQ(ResultCellText(Image, s, 1, 0), "00000004");
    std::string out = dir.path("hits.txt").string();
    EXPECT_EQ(SaveResults(Image, [&](std::string& p) { return p = out, true; }), 1);
    EXPECT_EQ(fixtures::ReadText(out).substr(0, 19), "00000000 3C088012  ");
}

// "N hits" counts the rows listed: two LUI pairs whose look-ahead reaches both partners are four
// rows, not the three pairs the engine counts.
TEST_F(SearchWindowTest, HitsAreTheRowsListed) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode);
    const std::vector<uint32_t> words = {0x3C048012, 0x34843456, 0x3C048012, 0x34843456};
    ASSERT_TRUE(OpenImage(Image, dir.write("ram.bin", fixtures::WordsToBytes(words, 1)), 0));
    SearchWindowState s;
    CreateSearchWindow(Image, s);
    Kind(s, 0x01);
    ASSERT_EQ(SearchPressed(Image, s, "80123456", "", record()), 1);
    EXPECT_EQ(Image.rescount, 3u);
    EXPECT_EQ(s.rows.size(), 4u);
    EXPECT_EQ(s.hitsText, "4 hits");
}
