// Commands of the main window: menu states, title, status texts, marks and the image they change.
#include "main_fakes.h"

#include "app/CommandTable.h"
#include "app/EditLoop.h"
#include "app/UserMode.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"

#include <algorithm>
#include <filesystem>
#include <map>

using fixtures::Bytes;

namespace {

const std::vector<uint32_t> kImageItems = {MNU_SAVEAS, MNU_GOTO, MNU_SEARCH, MNU_SAVETEXT, MNU_SAVEPAGE};
const std::vector<uint32_t> kChangeItems = {MNU_SAVECHANGES, MNU_CODES_PS2, MNU_CODES_PS1, MNU_CODES_N64};

// An ELF with one code section at 0x00100000 (file offset 0x1000, 0x100 bytes), entry 0x00100010.
Bytes SmallElf() {
    Bytes data(0x1100, 0);
    for (uint32_t i = 0; i < 0x40; ++i)
        fixtures::PutWord(data, 0x1000 + 4 * i, 0x24020000 + i, 1);
    return fixtures::MakeElf(0x00100010, {{1, 0x6, 0x00100000, 0x1000, 0x100}}, data);
}

} // namespace

TEST_F(EditorTest, StartStateAndDamagedSettings) {
    EXPECT_EQ(ed.MainTitle, "ELF Vorpane v1.01");
    for (uint32_t id : {MNU_SAVE, MNU_SAVEAS, MNU_SAVETEXT, MNU_SAVECHANGES, MNU_CODES_PS2, MNU_SAVEPAGE,
                        MNU_GOTO, MNU_SEARCH, MNU_HEADERS, MNU_PS1_ELF})
        EXPECT_EQ(GetMenuState(ed, id), MS_GREYED) << id;
    for (uint32_t id : {MNU_PS2_ELF, MNU_REGS_DOLLAR_LOWER, MNU_ALIGN})
        EXPECT_EQ(GetMenuState(ed, id), MS_CHECKED) << id;
    EXPECT_EQ(GetMenuState(ed, MNU_OPEN), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_CUSTOM1), MS_ENABLED);

    // A saved custom mode checks its item; stray values never grey or check other items.
    Settings.CurrentMode = Settings.CustomModes[1];
    Settings.RegNameStyle = MNU_OPEN;
    Settings.AlignOps = 3;
    InitMainWindow(ed);
    EXPECT_EQ(GetMenuState(ed, MNU_CUSTOM2), MS_CHECKED);
    EXPECT_EQ(GetMenuState(ed, MNU_PS2_ELF), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_OPEN), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_ALIGN), MS_ENABLED);
    Settings.CurrentMode.ModeId = 6;
    InitMainWindow(ed);
    EXPECT_EQ(GetMenuState(ed, MNU_PS1_ELF), MS_GREYED);
}

TEST_F(EditorTest, OpenSetsTitleMenusAndFirstRow) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    EXPECT_EQ(ed.MainTitle, "ELF Vorpane v1.01 - dump.bin");
    for (uint32_t id : kImageItems)
        EXPECT_EQ(GetMenuState(ed, id), MS_ENABLED) << id;
    EXPECT_EQ(GetMenuState(ed, MNU_SAVE), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_HEADERS), MS_GREYED);
    for (uint32_t id : kChangeItems)
        EXPECT_EQ(GetMenuState(ed, id), MS_GREYED) << id;
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    ASSERT_EQ(ed.ListRows.size(), 10u);
    EXPECT_EQ(ed.ListRows[1].text[0], "00000004");
    EXPECT_EQ(ed.ListRows[1].text[1], "00001001");

    Mode(MNU_PS2_ELF);
    Open("game.elf", SmallElf(), 1);
    EXPECT_EQ(ed.Image.CurrAddy, 0x00100010u);
    EXPECT_EQ(ed.ListRows[0].text[0], "00100010");
    EXPECT_EQ(ed.ListRows[0].text[1], "24020004");
    EXPECT_EQ(GetMenuState(ed, MNU_HEADERS), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_SAVE), MS_GREYED); // read-only box ticked
    EXPECT_EQ(GetMenuState(ed, MNU_SAVEAS), MS_ENABLED);

    // Save As of a read-only file frees it for Save and renames the window.
    host.saves.push_back(tmp.path("copy.elf").string());
    MainCommand(ed, MNU_SAVEAS);
    EXPECT_EQ(ed.Image.eReadOnly, 0u);
    EXPECT_EQ(GetMenuState(ed, MNU_SAVE), MS_ENABLED);
    EXPECT_EQ(ed.MainTitle, "ELF Vorpane v1.01 - copy.elf");
    EXPECT_EQ(ed.StatusText[0], "Saved");
    EXPECT_EQ(fixtures::ReadFile(tmp.path("copy.elf")), SmallElf());
}

TEST_F(EditorTest, FailedOrCancelledOpenChangesNothing) {
    Mode(MNU_PS2_RAM);
    std::string first = Open("dump.bin", Counting(64));
    ListKeyDown(ed, ListKey::PageDown);
    uint32_t addy = ed.Image.CurrAddy;
    auto rows = ed.ListRows;

    host.opens.push_back(std::nullopt); // cancel
    MainCommand(ed, MNU_OPEN);
    // A file the ELF mode refuses.
    Mode(MNU_PS2_ELF);
    Open("notelf.bin", fixtures::WordsToBytes(Counting(16), 1), 1);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().first, "Couldn't find ELF header (LoadELF32,1).");
    EXPECT_EQ(ed.Image.ELFSize, 256u);
    EXPECT_EQ(ed.Image.eFileName, first);
    EXPECT_EQ(ed.Image.eReadOnly, 0u);
    EXPECT_EQ(ed.Image.CurrAddy, addy);
    EXPECT_EQ(ed.MainTitle, "ELF Vorpane v1.01 - dump.bin");
    EXPECT_EQ(GetMenuState(ed, MNU_SAVE), MS_ENABLED);
    EXPECT_EQ(ed.ListRows.size(), rows.size());
    EXPECT_EQ(ed.ListRows[0].text, rows[0].text);
}

TEST_F(EditorTest, UnsavedChangesAreOfferedBeforeOpenNewAndClose) {
    Mode(MNU_PS2_RAM);
    std::string path = Open("dump.bin", Counting(64));
    Edit(0, 1);
    Type("CAFE");
    EditBoxKey(ed, EditKey::Escape); // nothing stored yet
    EXPECT_EQ(ed.Image.eModified, 0u);
    BeginEdit(ed, 0, 1);
    Type("CAFE");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    ASSERT_EQ(ed.Image.eModified, 1u);

    // No: the open goes on and the edit is dropped.
    std::string other = tmp.write("other.bin", fixtures::WordsToBytes(Counting(8), 1));
    host.answers = {false};
    host.opens.push_back(std::make_pair(other, 0u));
    MainCommand(ed, MNU_OPEN);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Warning: Save changes to dump.bin?"); // not exiting: the file named
    EXPECT_EQ(ed.Image.eFileName, other);
    EXPECT_EQ(fixtures::ReadFile(path)[0], 0x00); // dump.bin never written

    // Yes: saved first, then the prompt.
    BeginEdit(ed, 0, 1);
    Type("CAFE");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    host.answers = {true};
    host.opens.push_back(std::make_pair(path, 0u));
    MainCommand(ed, MNU_OPEN);
    EXPECT_EQ(ed.Image.eFileName, path);
    EXPECT_EQ(fixtures::ReadFile(other)[0], 0xFE);

    // Yes, but the save fails: the image and its edits stay.
    Edit(0, 1);
    Type("BEEF");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path); // cannot be replaced by a file
    host.answers = {true};
    host.opens.push_back(std::make_pair(other, 0u));
    MainCommand(ed, MNU_OPEN);
    EXPECT_EQ(ed.Image.eFileName, path);
    EXPECT_EQ(ed.Image.eModified, 1u);
    EXPECT_EQ(host.opens.size(), 1u); // the prompt never came
    EXPECT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().second, "Error");
    host.answers = {true};
    EXPECT_FALSE(MainClose(ed, true));
    EXPECT_EQ(ed.Image.ELFSize, 256u);
    host.answers = {false};
    EXPECT_TRUE(MainClose(ed, true));
    EXPECT_EQ(ed.Image.ELFSize, 0u);
}

TEST_F(EditorTest, NewImageKeepsTitleAndNeverOverwritesTheLastFile) {
    Mode(MNU_PS2_RAM);
    std::string path = Open("dump.bin", Counting(64));
    Bytes original = fixtures::ReadFile(path);

    host.newFileCmd = 0; // dialog closed
    MainCommand(ed, MNU_NEW);
    EXPECT_EQ(ed.Image.ELFSize, 256u);

    host.newFileCmd = MNU_N64_RAM_BE;
    host.newFileSize = 0x100;
    MainCommand(ed, MNU_NEW);
    EXPECT_EQ(ed.Image.ELFSize, 0x100u);
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_N64_RAM_BE]);
    EXPECT_EQ(GetMenuState(ed, MNU_N64_RAM_BE), MS_CHECKED);
    EXPECT_EQ(GetMenuState(ed, MNU_PS2_RAM), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_SAVE), MS_GREYED);
    EXPECT_EQ(GetMenuState(ed, MNU_SAVEAS), MS_ENABLED);
    EXPECT_EQ(ed.MainTitle, "ELF Vorpane v1.01 - dump.bin");
    ASSERT_EQ(ed.ListRows.size(), 10u);
    EXPECT_EQ(ed.ListRows[0].text[0], "80000000");
    EXPECT_EQ(ed.ListRows[0].text[1], "00000000");

    // Unsaved edits of the new image: Yes goes through Save As, never over dump.bin.
    Edit(0, 1);
    Type("12345678");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    host.answers = {true};
    std::string fresh = tmp.path("fresh.bin").string();
    host.saves.push_back(fresh);
    host.newFileCmd = 0;
    MainCommand(ed, MNU_NEW);
    EXPECT_EQ(fixtures::ReadFile(path), original);
    Bytes saved = fixtures::ReadFile(fresh);
    ASSERT_EQ(saved.size(), 0x100u);
    EXPECT_EQ(saved[0], 0x12); // big-endian mode
    EXPECT_EQ(ed.MainTitle, "ELF Vorpane v1.01 - fresh.bin");
    EXPECT_EQ(GetMenuState(ed, MNU_SAVE), MS_ENABLED);
}

TEST_F(EditorTest, SaveClearsMarksAndFailureKeepsThem) {
    Mode(MNU_PS2_RAM);
    std::string path = Open("dump.bin", Counting(64));
    Edit(2, 1);
    Type("1");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_TRUE(IsMarked(ed.Image, 8));
    for (uint32_t id : kChangeItems)
        EXPECT_EQ(GetMenuState(ed, id), MS_ENABLED) << id;

    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    MainCommand(ed, MNU_SAVE);
    EXPECT_EQ(ed.Image.eModified, 1u);
    EXPECT_TRUE(IsMarked(ed.Image, 8));
    EXPECT_EQ(ed.StatusText[0], "Modified");
    std::filesystem::remove(path);

    MainCommand(ed, MNU_SAVE);
    EXPECT_EQ(ed.Image.eModified, 0u);
    EXPECT_FALSE(IsMarked(ed.Image, 8));
    EXPECT_EQ(ed.StatusText[0], "Saved");
    EXPECT_EQ(fixtures::ReadFile(path)[8], 0x01);
    for (uint32_t id : kChangeItems)
        EXPECT_EQ(GetMenuState(ed, id), MS_ENABLED) << id; // stay enabled
}

TEST_F(EditorTest, ExportsWriteTheChosenFormat) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    Edit(0, 1);
    Type("27BDFFF0");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);

    host.saves.push_back(std::nullopt);
    MainCommand(ed, MNU_CODES_PS2); // cancelled: nothing written, the file name kept
    EXPECT_EQ(ed.Image.eFileName, tmp.path("dump.bin").string());

    std::string codes = tmp.path("codes.txt").string();
    host.saves.push_back(codes);
    MainCommand(ed, MNU_CODES_PS2);
    EXPECT_EQ(fixtures::ReadText(codes), "20000000 27BDFFF0\r\n");

    // The page export writes the rows the list shows.
    std::string page = tmp.path("page.txt").string();
    host.saves.push_back(page);
    MainCommand(ed, MNU_SAVEPAGE);
    std::string text = fixtures::ReadText(page);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
    EXPECT_EQ(text.substr(0, 19), "00000000 27BDFFF0  ");
    view.SetRows(ed, 0);
    host.saves.push_back(page);
    MainCommand(ed, MNU_SAVEPAGE);
    EXPECT_EQ(fixtures::ReadText(page), "");
}

// The Mode menu marks the mode in force and only that one.
TEST_F(EditorTest, ModeCommandsMoveTheOneModeMark) {
    Settings.CurrentMode = Settings.CustomModes[0];
    InitMainWindow(ed);
    Mode(MNU_N64_ROM);
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_N64_ROM]);
    EXPECT_EQ(GetMenuState(ed, MNU_N64_ROM), MS_CHECKED);
    EXPECT_EQ(GetMenuState(ed, MNU_CUSTOM1), MS_ENABLED);
    Mode(MNU_PS1_ELF);
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_N64_ROM]);

    // Custom 2 closed without Set: its record in force, unchanged.
    host.onUserMode = [] { Settings.CurrentMode.VirtualOffset = 0x1234; };
    host.userModeResult = 0;
    Mode(MNU_CUSTOM2);
    EXPECT_EQ(Settings.CustomModes[1].VirtualOffset, 0u);
    EXPECT_EQ(Settings.CurrentMode, Settings.CustomModes[1]);
    EXPECT_EQ(GetMenuState(ed, MNU_CUSTOM2), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_N64_ROM), MS_CHECKED);

    // "Set": the custom mode is marked and the page is read in it at once.
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    std::string caption;
    host.onUserMode = [&] {
        caption = UserModeCaption(ed.UserModeSlot);
        Settings.CurrentMode.VirtualOffset = 0x1234;
    };
    host.userModeResult = 1;
    view.changes = 0;
    Mode(MNU_CUSTOM2);
    EXPECT_EQ(caption, "Custom Mode - Custom 2");
    EXPECT_EQ(ed.UserModeSlot, -1);
    EXPECT_EQ(Settings.CustomModes[1].VirtualOffset, 0x1234u);
    EXPECT_EQ(GetMenuState(ed, MNU_CUSTOM2), MS_CHECKED);
    EXPECT_EQ(GetMenuState(ed, MNU_PS2_RAM), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_N64_ROM), MS_ENABLED);
    EXPECT_TRUE(view.changes & VIEW_PAGE);
    ASSERT_FALSE(ed.ListRows.empty());
    EXPECT_EQ(ed.ListRows[0].text[0], "00001234");
}

TEST_F(EditorTest, DisplayOptionsApplyAtTheNextRebuild) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", std::vector<uint32_t>{0x27BDFFF0});
    std::string before = ed.ListRows[0].text[2];
    view.changes = 0;
    view.notifications = 0;
    MainCommand(ed, MNU_REGS_NUMBERED); // two marks move: the window redraws its menus once
    EXPECT_EQ(view.notifications, 1);
    EXPECT_EQ(view.changes, unsigned(VIEW_MENUS));
    EXPECT_EQ(Settings.RegNameStyle, uint32_t(MNU_REGS_NUMBERED));
    EXPECT_EQ(GetMenuState(ed, MNU_REGS_NUMBERED), MS_CHECKED);
    EXPECT_EQ(GetMenuState(ed, MNU_REGS_DOLLAR_LOWER), MS_ENABLED);
    MainCommand(ed, MNU_ALIGN);
    EXPECT_EQ(Settings.AlignOps, 0u);
    EXPECT_EQ(GetMenuState(ed, MNU_ALIGN), MS_ENABLED);
    EXPECT_EQ(ed.ListRows[0].text[2], before);
    ShowPage(ed);
    EXPECT_NE(ed.ListRows[0].text[2], before);
    MainCommand(ed, MNU_ALIGN);
    EXPECT_EQ(Settings.AlignOps, 8u);
}

TEST_F(EditorTest, FontAndColourChoosers) {
    LogFont chosen;
    chosen.lfHeight = -20;
    host.font = std::make_pair(chosen, 0x0000FFu);
    MainCommand(ed, MNU_FONT);
    EXPECT_EQ(Settings.ListFont, chosen);
    EXPECT_EQ(Settings.TextColor, 0x0000FFu);
    EXPECT_TRUE(view.changes & VIEW_FONT);
    MainCommand(ed, MNU_DEFAULTFONT);
    EXPECT_EQ(Settings.ListFont, Defaults.ListFont);
    EXPECT_EQ(Settings.TextColor, 0x0000FFu); // kept

    host.color = std::nullopt;
    MainCommand(ed, MNU_EDITBGCOLOR);
    EXPECT_EQ(Settings.EditedBackColor, 0xE1E1E1u);
    EXPECT_EQ(Settings.CustomColors[0], 0x123456u);
    host.color = 0x00FF00u;
    MainCommand(ed, MNU_BGCOLOR);
    EXPECT_EQ(Settings.BackColor, 0x00FF00u);
    MainCommand(ed, MNU_EDITTEXTCOLOR);
    EXPECT_EQ(Settings.EditedTextColor, 0x00FF00u);
}

TEST_F(EditorTest, OtherWindowsAndClose) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    MainCommand(ed, MNU_SEARCH);
    ASSERT_TRUE(host.searchOpen);
    host.jumpTo(0x40);
    EXPECT_EQ(ed.Image.CurrAddy, 0x40u);
    EXPECT_EQ(ed.ListRows[0].text[1], "00001010");
    host.jumpTo = nullptr;
    MainCommand(ed, MNU_SEARCH); // already open: brought to the front, not opened again
    EXPECT_FALSE(host.jumpTo);
    EXPECT_EQ(host.searchRaises, 1);
    MainCommand(ed, MNU_HEADERS); // a dump has no headers: the greyed item opens nothing
    EXPECT_EQ(host.headerDialogs, 0);
    Mode(MNU_PS2_ELF);
    Open("game.elf", SmallElf());
    MainCommand(ed, MNU_HEADERS);
    MainCommand(ed, MNU_ABOUT);
    EXPECT_EQ(host.headerDialogs, 1);
    EXPECT_EQ(host.aboutDialogs, 1);

    Settings.BackColor = 0x010203;
    EXPECT_TRUE(MainClose(ed, true));
    EXPECT_EQ(host.searchCloses, 1);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(ed.Image.ELFSize, 0u);
    Bytes cfg = fixtures::ReadFile(INIFile);
    ASSERT_EQ(cfg.size(), 356u);
    EXPECT_EQ(DecodeSettings(cfg.data(), cfg.size()), Settings);
}

// Save writes the file's own layout, whatever mode is in force when it is saved.
TEST_F(EditorTest, SaveKeepsTheFilesOwnHeaderAcrossModeChanges) {
    auto commitFirstValue = [this](const std::string& hex) {
        Edit(0, 1);
        Type(hex);
        EditBoxKey(ed, EditKey::Enter);
        EditBoxKey(ed, EditKey::Escape);
    };
    struct Case {
        const char* name;
        uint32_t openMode, saveMode;
        Bytes file;
        size_t editedAt; // file offset of the first row's word
    };
    Bytes raw = fixtures::WordsToBytes(Counting(16), 2);
    std::vector<Case> cases = {
        {"rom.z64", MNU_N64_ROM, MNU_N64_RAM_BE, fixtures::MakeN64Rom("NAME", Counting(16), 4), 0x40},
        {"ram.bin", MNU_N64_RAM_BE, MNU_N64_ROM, raw, 0},
        {"game.elf", MNU_PS2_ELF, MNU_PS2_RAM, SmallElf(), 0x1010}, // the entry row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mode(c.openMode);
        std::string p = Open(c.name, c.file);
        ASSERT_EQ(ed.Image.eFileName, p);
        commitFirstValue("CAFE");
        Mode(c.saveMode);
        MainCommand(ed, MNU_SAVE);
        Bytes saved = fixtures::ReadFile(p);
        ASSERT_EQ(saved.size(), c.file.size());
        Bytes want = c.file;
        // Stored in the byte order of the mode in force at the edit.
        if (c.openMode == MNU_PS2_ELF)
            fixtures::PutWord(want, c.editedAt, 0xCAFE, 1);
        else
            fixtures::PutWord(want, c.editedAt, 0xCAFE, 4);
        EXPECT_EQ(saved, want);
    }

    // An image made by New has no header, even in a ROM mode after a ROM was read.
    Mode(MNU_N64_ROM);
    Open("rom2.z64", fixtures::MakeN64Rom("NAME", Counting(16), 4));
    host.newFileCmd = MNU_N64_RAM_BE;
    host.newFileSize = 0x100;
    MainCommand(ed, MNU_NEW);
    Mode(MNU_N64_ROM);
    std::string fresh = tmp.path("fresh.bin").string();
    host.saves.push_back(fresh);
    MainCommand(ed, MNU_SAVEAS);
    EXPECT_EQ(fixtures::ReadFile(fresh), Bytes(0x100, 0));
}

// Cancel on the save question keeps everything as it was, for Open, New and close alike. Open and
// New ask "Save changes to NAME?"; close keeps "Save before exit?".
TEST_F(EditorTest, CancelOnSaveQuestionKeepsTheEditor) {
    Mode(MNU_PS2_RAM);
    std::string path = Open("dump.bin", Counting(64));
    Edit(0, 1);
    Type("CAFE");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    ASSERT_EQ(ed.Image.eModified, 1u);
    std::string other = tmp.write("other.bin", fixtures::WordsToBytes(Counting(8), 1));
    host.opens.push_back(std::make_pair(other, 0u));
    host.newFileCmd = MNU_PS2_RAM;
    host.newFileSize = 0x100;
    for (uint32_t cmd : {uint32_t(MNU_OPEN), uint32_t(MNU_NEW), 0u}) {
        SCOPED_TRACE(cmd);
        host.threeWay = {Host::Answer::Cancel};
        if (cmd)
            MainCommand(ed, cmd);
        else
            EXPECT_FALSE(MainClose(ed, true));
        EXPECT_TRUE(host.threeWay.empty()); // the question was asked
        EXPECT_EQ(host.questions.back(),
                  cmd ? "Warning: Save changes to dump.bin?" : "Warning: Save before exit?");
        EXPECT_EQ(ed.Image.eFileName, path);
        EXPECT_EQ(ed.Image.ELFSize, 256u);
        EXPECT_EQ(ed.Image.eModified, 1u);
        EXPECT_TRUE(IsMarked(ed.Image, 0));
        EXPECT_EQ(host.opens.size(), 1u); // no prompt came
        EXPECT_EQ(host.saveprompts, 0);
    }
    EXPECT_EQ(fixtures::ReadFile(path)[0], 0x00); // never written
    EXPECT_EQ(host.searchCloses, 0);
    // Among several windows the question names its file; Exit asks the host to close them all.
    host.threeWay = {Host::Answer::Cancel};
    EXPECT_FALSE(MainClose(ed, false, true));
    EXPECT_EQ(host.questions.back(), "Warning: Save dump.bin before exit?");
    struct ExitHost : ScriptedHost {
        int exits = 0;
        void ExitProgram() override { ++exits; }
    } exiting;
    AttachEditor(ed, &exiting, &view);
    MainCommand(ed, MNU_EXIT);
    EXPECT_EQ(exiting.exits, 1);
    AttachEditor(ed, &host, &view);
}

// A file the mode in force cannot read, that a built-in mode can: Open offers to switch.
TEST_F(EditorTest, OpenOffersAModeThatCanReadTheFile) {
    Bytes rom = fixtures::MakeN64Rom("NAME", Counting(16), 2); // the V64 layout
    std::string romPath = tmp.write("game.v64", rom);
    // No: opened as before, in the mode in force (which refuses it).
    host.answers = {false};
    EXPECT_FALSE(OpenPath(ed, romPath, 0));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Warning: This looks like an N64 ROM. Open it in N64 ROM mode?");
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_PS2_ELF]);
    EXPECT_FALSE(host.messages.empty());
    // Yes: switched as the Mode menu does, then opened.
    host.answers = {true};
    EXPECT_TRUE(OpenPath(ed, romPath, 0));
    EXPECT_EQ(GetMenuState(ed, MNU_N64_ROM), MS_CHECKED);
    EXPECT_EQ(GetMenuState(ed, MNU_PS2_ELF), MS_ENABLED);
    EXPECT_EQ(Settings.CurrentMode.FileType, uint32_t(FT_N64ROM));
    EXPECT_EQ(ed.Image.ELFSize, 64u);
    // The other way: an ELF in the N64 ROM mode.
    host.answers = {true};
    EXPECT_TRUE(OpenPath(ed, tmp.write("game.elf", SmallElf()), 0));
    EXPECT_EQ(host.questions.back(), "Warning: This looks like an ELF file. Open it in PS2 ELF mode?");
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_PS2_ELF]);
    EXPECT_EQ(ed.Image.CurrAddy, 0x00100010u);
    // Files the mode in force reads, and files no built-in mode knows, ask nothing.
    size_t asked = host.questions.size();
    EXPECT_TRUE(OpenPath(ed, tmp.write("again.elf", SmallElf()), 0));
    host.messages.clear();
    EXPECT_FALSE(OpenPath(ed, tmp.write("junk.bin", Bytes(64, 0x11)), 0));
    Mode(MNU_PS2_RAM);
    EXPECT_TRUE(OpenPath(ed, romPath, 0));
    EXPECT_EQ(host.questions.size(), asked);
}

// In an ELF mode a dump of a RAM size is offered its RAM mode (N64 RAM in the byte order its first
// words read as code in); in a RAW mode an ELF is offered the ELF mode.
TEST_F(EditorTest, OpenOffersRamModesBySizeAndTheElfModeInRawModes) {
    const std::vector<uint32_t> code = {0x27BDFFE8, 0xAFBF0014, 0x0C000040, 0x00000000,
                                        0x8FBF0014, 0x27BD0018, 0x03E00008, 0x3C028001};
    auto dump = [&](uint32_t size, uint32_t order) {
        Bytes b = fixtures::WordsToBytes(code, order);
        b.resize(size, 0);
        return b;
    };
    const struct {
        const char* name;
        Bytes file;
        uint32_t mode;
        const char* question;
    } cases[] = {
        {"ps2.bin", dump(32u << 20, 1), MNU_PS2_RAM,
         "This looks like a PS2 RAM dump (32 MiB). Open it in PS2 RAM mode?"},
        {"ps1.bin", dump(2u << 20, 1), MNU_PS1_RAM,
         "This looks like a PS1 RAM dump (2 MiB). Open it in PS1 RAM mode?"},
        {"n64be.bin", dump(4u << 20, 4), MNU_N64_RAM_BE,
         "This looks like an N64 RAM dump whose words read big-endian. Open it in N64 RAM - Big Endian "
         "mode?"},
        {"n64le.bin", dump(8u << 20, 1), MNU_N64_RAM_LE,
         "This looks like an N64 RAM dump whose words read little-endian. Open it in N64 RAM - Little Endian "
         "mode?"},
    };
    for (const auto& c : cases) {
        Mode(MNU_PS2_ELF);
        host.answers = {true};
        host.questions.clear();
        EXPECT_TRUE(OpenPath(ed, tmp.write(c.name, c.file), 0)) << c.name;
        ASSERT_EQ(host.questions.size(), 1u) << c.name;
        EXPECT_EQ(host.questions[0], std::string("Warning: ") + c.question);
        EXPECT_EQ(GetMenuState(ed, c.mode), MS_CHECKED) << c.name;
        EXPECT_EQ(ed.Image.ELFSize, c.file.size());
    }
    // In PS2 RAM mode, an ELF.
    host.answers = {true};
    EXPECT_TRUE(OpenPath(ed, tmp.write("game.elf", SmallElf()), 0));
    EXPECT_EQ(host.questions.back(), "Warning: This looks like an ELF file. Open it in PS2 ELF mode?");
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_PS2_ELF]);
}

// Two rows for one id would leave one of them unreachable, one key on two rows would run one of
// them, and a list menu entry without an item of the menu would stay greyed and do nothing.
TEST(CommandTable, OneRowPerIdAndPerKey) {
    std::vector<uint32_t> ids;
    std::map<std::string, uint32_t> keys;
    ForEachCommand([&](const CommandRow& r) {
        ids.push_back(r.id);
        for (const std::string& k : RowAccelerators(r))
            EXPECT_TRUE(keys.emplace(k, r.id).second) << k << " on " << r.id << " and " << keys[k];
    });
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    for (const ContextItem& c : ListContextMenu())
        if (c.id != 0) {
            const CommandRow* r = FindCommand(c.id);
            ASSERT_NE(r, nullptr) << c.id;
            EXPECT_NE(r->place.menu, MenuId::None) << c.id;
        }
    // The keys the list and its edit box keep for themselves are no accelerators.
    for (const char* own : {"F2", "F3", "F10", "Shift+F10", "Return", "Escape", "Right", "Left"})
        EXPECT_EQ(keys.count(own), 0u) << own;
}

// An item shows its keys in capitals after a tab, the described texts exactly (with a mnemonic
// where they had none), and the window takes the same keys.
TEST(CommandTable, ItemTextsShowTheirKeys) {
    struct Case {
        uint32_t id;
        const char* text;
        std::vector<std::string> keys;
    } cases[] = {
        {MNU_NEW, "&New\tCTRL+N", {"Ctrl+N"}},
        {MNU_SAVEAS, "&Save As\tCTRL+SHIFT+S", {"Ctrl+Shift+S"}},
        {MNU_GOTO, "&Go To\tF5,CTRL+G", {"F5", "Ctrl+G"}},
        {MNU_HEADERS, "&Headers\tCTRL+H", {"Ctrl+H"}},
        {MNU_REDO, "&Redo\tCTRL+Y", {"Ctrl+Y", "Ctrl+Shift+Z"}},
        {MNU_RESTORE, "Restore &Original", {"Ctrl+Shift+R"}},
        {MNU_FOLLOW, "Fo&llow\tRIGHT", {}}, // the list's own key
        {MNU_FREEZE, "Free&ze\tCTRL+K", {"Ctrl+K"}},
        {MNU_UNFREEZE, "U&nfreeze\tCTRL+SHIFT+K", {"Ctrl+Shift+K"}},
        {MNU_REGS_DOLLAR_LOWER, "$a&0, $a1", {}},
        {MNU_N64_RAM_LE, "RAM - &Little Endian", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuItemText(c.id), c.text) << c.id;
        EXPECT_EQ(RowAccelerators(*FindCommand(c.id)), c.keys) << c.id;
    }
    EXPECT_EQ(MenuItemText(LIVE_REFRESH), ""); // no item
}
