// Two editors in one program, as two main windows hold them: each its own image, mode, history,
// selection, names and search window; the settings shared and written by the last one to close.
#include "main_fakes.h"

#include "app/EditLoop.h"
#include "app/SymbolCommands.h"
#include "app/Undo.h"
#include "core/image/ImageState.h"

#include <filesystem>

namespace {

class TwoEditors : public EditorTest {
  protected:
    Editor other;
    ScriptedHost otherHost;
    FixedView otherView;

    void SetUp() override {
        EditorTest::SetUp();
        AttachEditor(other, &otherHost, &otherView);
        ListMeasured(other, otherView.Metrics());
        InitNewWindow(other);
    }
    void TearDown() override {
        AttachEditor(other, nullptr, nullptr);
        EditorTest::TearDown();
    }
    void EditValue(Editor& e, int row, const std::string& text) {
        BeginEdit(e, uint32_t(row), 1);
        e.EditBoxText = text;
        EditBoxKey(e, EditKey::Enter);
        EditBoxKey(e, EditKey::Escape);
    }
};

// An ELF with one code section at 0x00100000 (file offset 0x1000, 0x100 bytes), entry at its start.
fixtures::Bytes SmallElf() {
    fixtures::Bytes data(0x1100, 0);
    for (uint32_t i = 0; i < 0x40; ++i)
        fixtures::PutWord(data, 0x1000 + 4 * i, 0x24020000 + i, 1);
    return fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x1000, 0x100}}, data);
}

} // namespace

TEST_F(TwoEditors, EachKeepsItsImageModeHistoryAndSelection) {
    // A RAM dump in one, an ELF in the other: each reads its image in its own mode.
    Mode(MNU_PS2_RAM);
    std::string dump = Open("dump.bin", Counting(64));
    MainCommand(other, MNU_PS2_ELF);
    std::string elf = tmp.write("game.elf", SmallElf());
    otherHost.opens.push_back(std::make_pair(elf, 0u));
    MainCommand(other, MNU_OPEN);
    EXPECT_EQ(ed.Image.Mode, SysVars[MODE_PS2_RAM]);
    EXPECT_EQ(other.Image.Mode, SysVars[MODE_PS2_ELF]);
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_PS2_ELF]); // the window that acted last
    ShowPage(ed);
    EXPECT_EQ(ed.ListRows[1].text[0], "00000004");
    EXPECT_EQ(other.ListRows[0].text[0], "00100000");

    EditValue(ed, 1, "CAFE");
    EditValue(other, 2, "BEEF");
    SelectListRow(ed, 5);
    EXPECT_EQ(other.ListSelection, -1);
    EXPECT_FALSE(other.ListRange.any);

    // Undo in one leaves the other's change, marks and menus alone.
    MainCommand(other, MNU_UNDO);
    EXPECT_EQ(other.ListRows[2].text[1], "24020002");
    EXPECT_EQ(other.Image.eModified, 0u);
    EXPECT_EQ(ed.ListRows[1].text[1], "0000CAFE");
    EXPECT_EQ(ed.Image.eModified, 1u);
    EXPECT_EQ(GetMenuState(ed, MNU_UNDO), MS_ENABLED);
    EXPECT_EQ(GetMenuState(other, MNU_UNDO), MS_GREYED);
    EXPECT_EQ(GetMenuState(other, MNU_REDO), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_HEADERS), MS_GREYED);
    EXPECT_EQ(GetMenuState(other, MNU_HEADERS), MS_ENABLED);

    // Each save writes its own file.
    MainCommand(ed, MNU_SAVE);
    EXPECT_EQ(fixtures::ReadFile(dump)[4], 0xFE);
    EXPECT_EQ(other.Image.eModified, 0u);
    EXPECT_EQ(fixtures::ReadFile(elf), SmallElf());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(otherHost.messages.empty());
}

TEST_F(TwoEditors, NamesAndSearchWindowsBelongToTheirEditor) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    const std::string text = "00000010 start\n";
    std::string names = tmp.write("names.txt", fixtures::Bytes(text.begin(), text.end()));
    host.opens.push_back(std::make_pair(names, 0u));
    MainCommand(ed, MNU_LOADSYMBOLS);
    MainCommand(other, MNU_PS2_RAM);
    otherHost.opens.push_back(
        std::make_pair(tmp.write("plain.bin", fixtures::WordsToBytes(Counting(16), 1)), 0u));
    MainCommand(other, MNU_OPEN);
    EXPECT_EQ(ed.Image.Symbols.size(), 1u);
    EXPECT_TRUE(other.Image.Symbols.empty());
    EXPECT_TRUE(LabelColumnShown(ed));
    EXPECT_FALSE(LabelColumnShown(other));

    MainCommand(other, MNU_SEARCH);
    EXPECT_TRUE(otherHost.searchOpen);
    EXPECT_FALSE(host.searchOpen);
    otherHost.jumpTo(0x20); // the other window's search moves only its own page
    EXPECT_EQ(other.Image.CurrAddy, 0x20u);
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
}

// Each close asks about its own changes; only the last one writes the settings file.
TEST_F(TwoEditors, EachCloseAsksForItselfAndTheLastWritesTheSettings) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    MainCommand(other, MNU_PS2_RAM);
    otherHost.opens.push_back(
        std::make_pair(tmp.write("b.bin", fixtures::WordsToBytes(Counting(16), 1)), 0u));
    MainCommand(other, MNU_OPEN);
    EditValue(other, 0, "1");
    std::filesystem::remove(INIFile);

    EXPECT_TRUE(MainClose(ed, false));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_FALSE(std::filesystem::exists(INIFile));
    otherHost.threeWay = {Host::Answer::Cancel};
    EXPECT_FALSE(MainClose(other, true));
    EXPECT_EQ(other.Image.ELFSize, 64u);
    otherHost.threeWay = {Host::Answer::No};
    EXPECT_TRUE(MainClose(other, true));
    EXPECT_EQ(otherHost.questions.size(), 2u);
    EXPECT_EQ(fixtures::ReadFile(INIFile).size(), 356u);
}

TEST_F(EditorTest, OpenInNewWindowPromptsThenHandsThePathOn) {
    MainCommand(ed, MNU_OPENWINDOW); // cancelled: no window
    EXPECT_TRUE(host.newWindows.empty());
    host.opens.push_back(std::make_pair(std::string("/some/dump.bin"), 1u));
    MainCommand(ed, MNU_OPENWINDOW);
    ASSERT_EQ(host.newWindows.size(), 1u);
    EXPECT_EQ(host.newWindows[0], std::make_pair(std::string("/some/dump.bin"), 1u));
    EXPECT_EQ(ed.Image.ELFSize, 0u); // this window keeps what it had
}
