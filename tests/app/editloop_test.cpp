// The editing loop: a range over pages, copy and paste, undo and redo, restore, fill, follow and
// back, the scroll bar and the recent files.
#include "main_fakes.h"
#include "app/CommandTable.h"

#include "app/EditLoop.h"
#include "app/Menu.h"
#include "app/Undo.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/image/Prefs.h"
#include "core/image/WordAccess.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

namespace {

class EditLoopTest : public EditorTest {
  protected:
    std::string path;
    void OpenRam(std::vector<uint32_t> words) {
        Mode(MNU_PS2_RAM);
        path = Open("dump.bin", words);
    }
    void OpenRam(uint32_t n = 64) { OpenRam(Counting(n)); }
    void SelectRows(int from, int to) {
        SelectListRow(ed, from);
        ExtendListSelection(ed, to);
    }
    void Commit(int row, const std::string& value) {
        Edit(row, 1);
        Type(value);
        EditBoxKey(ed, EditKey::Enter);
        EditBoxKey(ed, EditKey::Escape);
    }
};

TEST_F(EditLoopTest, ShiftKeysExtendARangeOverPagesAndAPlainMoveCollapsesIt) {
    OpenRam();
    SelectListRow(ed, 2);
    ListKeyDown(ed, ListKey::Down, {false, true});
    EXPECT_EQ(ed.ListRange.first(), 8u);
    EXPECT_EQ(ed.ListRange.last(), 12u);
    ListKeyDown(ed, ListKey::PageDown, {false, true}); // the page moves by 9 rows, the caret with it
    EXPECT_EQ(ed.Image.CurrAddy, 36u);
    EXPECT_EQ(ed.ListRange.anchor, 8u);
    EXPECT_EQ(ed.ListRange.caret, 48u);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(RowSelected(ed, r), r <= 3) << r;

    // The wheel keeps a range of several rows where it is, drawn on the page it turns to.
    MainWheel(ed, 120, false, true, 3);
    EXPECT_EQ(ed.Image.CurrAddy, 24u);
    EXPECT_EQ(ed.ListRange.anchor, 8u);
    EXPECT_EQ(ed.ListRange.caret, 48u);
    EXPECT_EQ(ed.ListSelection, 6);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(RowSelected(ed, r), r <= 6) << r;

    ListKeyDown(ed, ListKey::Home, {false, true});
    EXPECT_EQ(ed.ListRange.caret, 24u);
    ExtendListSelection(ed, 9); // Shift+click
    EXPECT_EQ(ed.ListRange.anchor, 8u);
    EXPECT_EQ(ed.ListRange.caret, 60u);
    EXPECT_EQ(ed.ListRange.rows(), 14u);

    ListKeyDown(ed, ListKey::Up); // a plain move: one row again
    EXPECT_EQ(ed.ListRange.anchor, 56u);
    EXPECT_EQ(ed.ListRange.caret, 56u);
    MainWheel(ed, -120, false, true, 3); // one row stays at its address as a range does
    EXPECT_EQ(ed.ListSelection, 5);
    EXPECT_EQ(ed.ListRange.caret, 56u);

    // Open starts without a range.
    Open("other.bin", Counting(16));
    EXPECT_FALSE(ed.ListRange.any);
}

// A clicked row is an address: the wheel turns the page under it, and the commands act on it
// whether its page shows it or not.
TEST_F(EditLoopTest, TheWheelNeverMovesAOneRowSelection) {
    OpenRam();
    SelectListRow(ed, 4);
    MainWheel(ed, -120, false, true, 3);
    EXPECT_EQ(ed.ListSelection, 1);
    EXPECT_TRUE(RowSelected(ed, 1));
    MainCommand(ed, MNU_FILLNOP);
    EXPECT_EQ(ImageWord(ed.Image, 16), 0u);
    EXPECT_EQ(ImageWord(ed.Image, 28), 0x1007u);
    for (int n = 0; n < 3; ++n)
        MainWheel(ed, -120, false, true, 3);
    EXPECT_EQ(ed.ListSelection, -1); // off the page, still selected
    MainCommand(ed, MNU_COPYWORDS);
    EXPECT_EQ(host.clipboard, "00000000\r\n");
    MainWheel(ed, 120, true, true, 3);
    MainWheel(ed, 120, true, true, 3);
    EXPECT_EQ(ed.ListSelection, 4);
}

TEST_F(EditLoopTest, CopyWritesListingLinesWordsAndCodes) {
    OpenRam();
    SelectRows(1, 2);
    MainCommand(ed, MNU_COPY);
    // CR LF, as Save As Text writes.
    EXPECT_EQ(host.clipboard, "00000004 00001001  " + ed.ListRows[1].text[2] + "\r\n00000008 00001002  " +
                                  ed.ListRows[2].text[2] + "\r\n");
    MainCommand(ed, MNU_COPYWORDS);
    EXPECT_EQ(host.clipboard, "00001001\r\n00001002\r\n");
    MainCommand(ed, MNU_COPY_PS2);
    EXPECT_EQ(host.clipboard, "20000004 00001001\r\n20000008 00001002\r\n");
    MainCommand(ed, MNU_COPY_N64);
    EXPECT_EQ(host.clipboard, "81000004 0000\r\n81000006 1001\r\n81000008 0000\r\n8100000A 1002\r\n");
    MainCommand(ed, MNU_COPY_PNACH); // the header, then one patch line a word
    EXPECT_NE(
        host.clipboard.find("\r\npatch=1,EE,00000004,word,00001001\r\npatch=1,EE,00000008,word,00001002\r\n"),
        std::string::npos)
        << host.clipboard;

    // A range past the image end copies the words that exist.
    Open("short.bin", Counting(3));
    SelectRows(1, 2);
    ed.ListRange.caret = 40;
    MainCommand(ed, MNU_COPYWORDS);
    EXPECT_EQ(host.clipboard, "00001001\r\n00001002\r\n");

    // A range too long for the clipboard is refused, leaving it as it was.
    ed.ListRange.caret = 0x1FFFFFC;
    MainCommand(ed, MNU_COPY);
    EXPECT_EQ(host.clipboard, "00001001\r\n00001002\r\n");
    EXPECT_NE(ed.StatusText[1].find("Save As Text"), std::string::npos);
}

// Each part of the status bar says what holds now: an undo back to the file, another file opened,
// a paste that worked after one that did not.
TEST_F(EditLoopTest, TheStatusBarNeverKeepsWhatNoLongerHolds) {
    OpenRam();
    Commit(1, "1");
    EXPECT_EQ(ed.StatusText[0], "Modified");
    host.clipboard = "not an instruction\n";
    MainCommand(ed, MNU_PASTE);
    EXPECT_NE(ed.StatusText[1], "");
    host.clipboard = "00000000\n";
    MainCommand(ed, MNU_PASTE);
    EXPECT_EQ(ed.StatusText[1], "");
    MainCommand(ed, MNU_UNDO);
    MainCommand(ed, MNU_UNDO);
    EXPECT_EQ(ed.Image.eModified, 0u);
    EXPECT_NE(ed.StatusText[0], "Modified");

    Commit(1, "1");
    host.opens.push_back(std::make_pair(tmp.write("old.bin", fixtures::WordsToBytes(Counting(4), 1)), 0u));
    MainCommand(ed, MNU_COMPARE);
    EXPECT_EQ(ed.StatusText[1], "1 word differs");
    host.threeWay = {Host::Answer::No};
    Open("other.bin", Counting(16));
    EXPECT_EQ(ed.StatusText[0], "");
    EXPECT_EQ(ed.StatusText[1], "");
    Commit(1, "1");
    MainCommand(ed, MNU_UNDO);
    EXPECT_EQ(ed.StatusText[0], ""); // the new file's own saved state, not the last file's
}

TEST_F(EditLoopTest, PasteIsAllOrNothingAndOneUndoStep) {
    OpenRam();
    SelectListRow(ed, 2);
    const std::string good = "# a comment\n00000020 DEADBEEF  anything\nnop\n\n// skipped\n12345678\n";
    host.clipboard = good + "not an instruction\n";
    MainCommand(ed, MNU_PASTE);
    EXPECT_EQ(ImageWord(ed.Image, 0x20), 0x1008u);
    EXPECT_FALSE(IsMarked(ed.Image, 0x20));
    EXPECT_EQ(ed.Image.eModified, 0u);
    EXPECT_EQ(ed.StatusText[1].rfind("Line 7", 0), 0u) << ed.StatusText[1];
    EXPECT_FALSE(MenuEnabled(ed, MNU_UNDO));

    host.clipboard = good;
    MainCommand(ed, MNU_PASTE);
    EXPECT_EQ(ImageWord(ed.Image, 0x20), 0xDEADBEEFu);
    EXPECT_EQ(ImageWord(ed.Image, 0x24), 0u);
    EXPECT_EQ(ImageWord(ed.Image, 0x28), 0x12345678u);
    for (uint32_t p : {0x20u, 0x24u, 0x28u})
        EXPECT_TRUE(IsMarked(ed.Image, p));
    EXPECT_EQ(ed.StatusText[0], "Modified");
    EXPECT_TRUE(MenuEnabled(ed, MNU_CODES_PS2));
    EXPECT_EQ(ed.ListSelection, 2); // the page is rebuilt with the row still selected

    MainCommand(ed, MNU_UNDO);
    EXPECT_EQ(ImageWord(ed.Image, 0x20), 0x1008u);
    EXPECT_EQ(ImageWord(ed.Image, 0x28), 0x100Au);
    EXPECT_FALSE(IsMarked(ed.Image, 0x24));
    EXPECT_EQ(ed.Image.eModified, 0u);

    // A block that runs past the image end is refused whole.
    host.clipboard = "000000FC 11111111\n22222222\n";
    MainCommand(ed, MNU_PASTE);
    EXPECT_EQ(ImageWord(ed.Image, 0xFC), 0x103Fu);
    EXPECT_FALSE(ed.StatusText[1].empty());

    // An unaligned address would write across two words: refused as the command line refuses it.
    for (const char* block : {"00000026: lui a1,1234\n", "nop\n00000026 00000000\n"}) {
        host.clipboard = block;
        MainCommand(ed, MNU_PASTE);
        EXPECT_EQ(ImageWord(ed.Image, 0x24), 0x1009u) << block;
        EXPECT_EQ(ImageWord(ed.Image, 0x28), 0x100Au) << block;
        EXPECT_FALSE(IsMarked(ed.Image, 0x24));
        EXPECT_EQ(ed.Image.eModified, 0u);
        EXPECT_NE(ed.StatusText[1].find("Address 00000026 is not word-aligned."), std::string::npos)
            << ed.StatusText[1];
    }
}

TEST_F(EditLoopTest, UndoReachesTheSavedStateAndPassesIt) {
    OpenRam();
    EXPECT_FALSE(MenuEnabled(ed, MNU_UNDO));
    Commit(0, "1234"); // a cell commit is a step
    EXPECT_EQ(ed.StatusText[0], "Modified");
    MainCommand(ed, MNU_UNDO);
    EXPECT_EQ(ImageWord(ed.Image, 0), 0x1000u);
    EXPECT_FALSE(IsMarked(ed.Image, 0));
    EXPECT_EQ(ed.Image.eModified, 0u);
    EXPECT_EQ(ed.StatusText[0], ""); // as it was at the open
    EXPECT_FALSE(MenuEnabled(ed, MNU_UNDO));
    MainCommand(ed, MNU_REDO);
    EXPECT_EQ(ImageWord(ed.Image, 0), 0x1234u);
    EXPECT_TRUE(IsMarked(ed.Image, 0));
    EXPECT_EQ(ed.Image.eModified, 1u);

    MainCommand(ed, MNU_SAVE);
    Commit(1, "5678");
    MainCommand(ed, MNU_UNDO);
    EXPECT_EQ(ed.Image.eModified, 0u);
    EXPECT_EQ(ed.StatusText[0], "Saved");
    MainCommand(ed, MNU_UNDO); // past the save: the image differs from the file again
    EXPECT_EQ(ImageWord(ed.Image, 0), 0x1000u);
    EXPECT_TRUE(IsMarked(ed.Image, 0));
    EXPECT_EQ(ed.Image.eModified, 1u);
    EXPECT_EQ(ed.StatusText[0], "Modified");
    fixtures::Bytes file = fixtures::ReadFile(path);
    EXPECT_EQ(file[0], 0x34); // the save holds the first edit
    MainCommand(ed, MNU_REDO);
    MainCommand(ed, MNU_REDO);
    EXPECT_EQ(ImageWord(ed.Image, 4), 0x5678u);
    EXPECT_FALSE(MenuEnabled(ed, MNU_REDO));

    // After a mode change the history starts again, but the image still differs from the file.
    Mode(MNU_PS2_RAM);
    Commit(2, "9");
    MainCommand(ed, MNU_UNDO);
    EXPECT_EQ(ed.Image.eModified, 1u);
}

TEST_F(EditLoopTest, RestoreGoesBackToTheOpenedOrSavedWordAndFillNops) {
    OpenRam();
    Commit(0, "1234");
    MainCommand(ed, MNU_SAVE);
    Commit(0, "5678");
    Commit(2, "AAAA");
    SelectRows(0, 3);
    MainCommand(ed, MNU_RESTORE);
    EXPECT_EQ(ImageWord(ed.Image, 0), 0x1234u); // as last saved
    EXPECT_EQ(ImageWord(ed.Image, 8), 0x1002u);
    for (uint32_t p = 0; p < 16; p += 4)
        EXPECT_FALSE(IsMarked(ed.Image, p));

    SelectRows(4, 6);
    MainCommand(ed, MNU_FILLNOP);
    for (uint32_t p = 16; p < 28; p += 4) {
        EXPECT_EQ(ImageWord(ed.Image, p), 0u);
        EXPECT_TRUE(IsMarked(ed.Image, p));
    }
    EXPECT_EQ(ImageWord(ed.Image, 28), 0x1007u);
    MainCommand(ed, MNU_UNDO); // one step
    EXPECT_EQ(ImageWord(ed.Image, 16), 0x1004u);
    EXPECT_EQ(ImageWord(ed.Image, 24), 0x1006u);
    MainCommand(ed, MNU_UNDO); // the restore
    EXPECT_EQ(ImageWord(ed.Image, 0), 0x5678u);
    EXPECT_TRUE(IsMarked(ed.Image, 0));
}

TEST_F(EditLoopTest, FollowBackAndForwardShareOneHistoryWithGoToAndSearch) {
    std::vector<uint32_t> w = Counting(64);
    w[2] = 0x08000010;  // J 00000040
    w[16] = 0x10000003; // BEQ zero, zero to 00000050
    OpenRam(w);
    SelectListRow(ed, 2);
    EXPECT_EQ(ed.TargetText, "Target 00000040");
    ListKeyDown(ed, ListKey::Down);
    EXPECT_EQ(ed.TargetText, "");
    MainCommand(ed, MNU_FOLLOW); // not a jump: stays
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    EXPECT_FALSE(MenuEnabled(ed, MNU_BACK));

    SelectListRow(ed, 2);
    MainCommand(ed, MNU_FOLLOW);
    EXPECT_EQ(ed.Image.CurrAddy, 0x40u);
    EXPECT_EQ(ed.ListSelection, 0);
    EXPECT_EQ(ed.TargetText, "Target 00000050");
    MainCommand(ed, MNU_FOLLOW);
    EXPECT_EQ(ed.Image.CurrAddy, 0x50u);
    MainCommand(ed, MNU_BACK);
    EXPECT_EQ(ed.Image.CurrAddy, 0x40u);
    MainCommand(ed, MNU_BACK);
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    EXPECT_EQ(ed.ListSelection, 2);
    EXPECT_FALSE(MenuEnabled(ed, MNU_BACK));
    MainCommand(ed, MNU_FORWARD);
    EXPECT_EQ(ed.Image.CurrAddy, 0x40u);

    // Go To drops the places ahead and joins the list; so does a search jump.
    Edit(0, 0);
    Type("30");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ed.Image.CurrAddy, 0x30u);
    EXPECT_FALSE(MenuEnabled(ed, MNU_FORWARD));
    JumpTo(ed, 0x80);
    MainCommand(ed, MNU_BACK);
    EXPECT_EQ(ed.Image.CurrAddy, 0x30u);
    MainCommand(ed, MNU_BACK);
    EXPECT_EQ(ed.Image.CurrAddy, 0x40u);
}

TEST_F(EditLoopTest, TargetsReadInTheAddressColumnsSpace) {
    // RAM modes with AddressMask 80000000: the jump is decoded at its shown address.
    std::vector<uint32_t> w = Counting(64);
    w[2] = 0x08000010;
    w[3] = 0x0411FFFC; // BGEZAL zero back to row 0
    Mode(MNU_N64_RAM_LE);
    Open("n64.bin", w);
    SelectListRow(ed, 2);
    EXPECT_EQ(ed.TargetText, "Target 80000040");
    EXPECT_EQ(FollowTarget(ed, 8), 0x40u);
    EXPECT_EQ(FollowTarget(ed, 12), 0u);
    EXPECT_FALSE(FollowTarget(ed, 16));
    EXPECT_FALSE(FollowTarget(ed, 0x400)); // outside the image

    // A target past the image end is shown but not followed.
    w[2] = 0x08100000; // J 80400000
    Open("far.bin", w);
    SelectListRow(ed, 2);
    EXPECT_EQ(ed.TargetText, "Target 80400000 (outside the image)");
    MainCommand(ed, MNU_FOLLOW);
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    EXPECT_FALSE(MenuEnabled(ed, MNU_BACK));
}

TEST_F(EditLoopTest, ScrollBarCoversTheWholeImage) {
    ScrollInfo none = ListScroll(ed);
    EXPECT_FALSE(none.enabled);
    OpenRam(64);
    ScrollInfo s = ListScroll(ed);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.pageRows, 10);
    EXPECT_EQ(s.maximum, 54);
    EXPECT_EQ(s.value, 0);
    ScrollListTo(ed, 20);
    EXPECT_EQ(ed.Image.CurrAddy, 80u);
    EXPECT_EQ(ListScroll(ed).value, 20);
    EXPECT_EQ(ed.ListRows.size(), 10u);
    ScrollListTo(ed, 1000);
    EXPECT_EQ(ed.Image.CurrAddy, 4u * 54);

    // An ELF: the code sections' addresses, from the lowest.
    Mode(MNU_PS2_ELF);
    fixtures::Bytes data(0x300, 0);
    Open("a.elf", fixtures::MakeElf(0x100100, {{1, 6, 0x100000, 0x100, 0x200}}, data));
    s = ListScroll(ed);
    EXPECT_EQ(s.maximum, 0x80 - 10);
    EXPECT_EQ(s.value, 0x40);
    ScrollListTo(ed, 0);
    EXPECT_EQ(ed.Image.CurrAddy, 0x100000u);
}

// Each recent file opens again in the mode it was opened in; a damaged value is no mode.
TEST_F(EditLoopTest, RecentFilesRememberTheirModes) {
    Mode(MNU_PS2_RAM);
    std::string ram = Open("ram.bin", Counting(8));
    Mode(MNU_N64_RAM_BE);
    std::string n64 = Open("n64.bin", Counting(8));
    Mode(MNU_PS2_RAM);
    MainCommand(ed, MNU_RECENT1); // n64.bin
    EXPECT_EQ(ed.Image.eFileName, n64);
    EXPECT_EQ(GetMenuState(ed, MNU_N64_RAM_BE), MS_CHECKED);
    MainCommand(ed, MNU_RECENT1 + 1); // ram.bin
    EXPECT_EQ(ed.Image.eFileName, ram);
    EXPECT_EQ(GetMenuState(ed, MNU_PS2_RAM), MS_CHECKED);
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_PS2_RAM]);
    ASSERT_TRUE(MainClose(ed, true));
    std::string ini = fixtures::ReadText(tmp.path("ELFVorpane.ini"));
    EXPECT_NE(ini.find("recentmode:" + n64 + "=772\n"), std::string::npos) << ini;
    ini += "recentmode:" + n64 + "=77x\n";
    tmp.write("ELFVorpane.ini", fixtures::Bytes(ini.begin(), ini.end()));
    ResetEditor(ed);
    InitMainWindow(ed);
    MainCommand(ed, MNU_RECENT1 + 1); // n64.bin, its mode damaged: opened in the mode in force
    EXPECT_EQ(ed.Image.eFileName, n64);
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_PS2_RAM]);
}

TEST_F(EditLoopTest, RecentFilesMostRecentFirstAndAMissingOneDropped) {
    Mode(MNU_PS2_RAM);
    std::string a = Open("a.bin", Counting(8));
    std::string b = Open("b.bin", Counting(8));
    EXPECT_EQ(MenuItemText(MNU_RECENT1), "&1 " + b);
    EXPECT_EQ(MenuItemText(MNU_RECENT1 + 1), "&2 " + a);
    EXPECT_EQ(MenuItemText(MNU_RECENT1 + 2), "");
    EXPECT_FALSE(MenuEnabled(ed, MNU_RECENT1 + 2));
    ASSERT_TRUE(MainClose(ed, true));
    std::string ini = fixtures::ReadText(tmp.path("ELFVorpane.ini"));
    EXPECT_NE(ini.find("recent1=" + b + "\n"), std::string::npos) << ini;
    EXPECT_EQ(fixtures::ReadFile(tmp.path("ELFVorpane.cfg")).size(), 356u);

    // The next start reads them back, with damaged lines and unknown keys around them.
    std::filesystem::remove(b);
    tmp.write("ELFVorpane.ini", fixtures::Bytes(ini.begin(), ini.end()));
    {
        std::string damaged = "garbage\n=x\nzoom=3\nrecent9=/nowhere\n" + std::string(5000, '\x01') + "\n" +
                              std::string("\0\xff=\x02\r\n", 6) + ini + "recent3=\n";
        tmp.write("ELFVorpane.ini", fixtures::Bytes(damaged.begin(), damaged.end()));
    }
    ResetEditor(ed);
    InitMainWindow(ed);
    EXPECT_EQ(MenuItemText(MNU_RECENT1), "&1 " + b);
    MainCommand(ed, MNU_RECENT1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].second, "Error");
    EXPECT_NE(host.messages[0].first.find(b), std::string::npos);
    EXPECT_EQ(MenuItemText(MNU_RECENT1), "&1 " + a);
    MainCommand(ed, MNU_RECENT1);
    EXPECT_EQ(ed.Image.eFileName, a);
    EXPECT_EQ(ed.Image.ELFSize, 32u);
    ASSERT_TRUE(MainClose(ed, true));
    ini = fixtures::ReadText(tmp.path("ELFVorpane.ini"));
    EXPECT_NE(ini.find("zoom=3"), std::string::npos);
    EXPECT_EQ(ini.find(b), std::string::npos);
}

// Any mix of the image-changing commands, undone step by step, gives back the bytes and marks of
// the open, and redone, those of the last change.
TEST_F(EditLoopTest, UndoingEveryStepGivesBackTheOpenedImage) {
    for (uint32_t mode : {MNU_PS2_RAM, MNU_N64_RAM_BE}) {
        Mode(mode);
        std::vector<uint32_t> words = Counting(96);
        Open("mix.bin", words);
        const std::vector<uint8_t> opened = ed.Image.ELFData;
        std::mt19937 rng(mode);
        for (int i = 0; i < 120; ++i) {
            int row = int(rng() % 10), to = int(rng() % 10);
            ed.Image.CurrAddy = 4 * (rng() % 80);
            ShowPage(ed);
            SelectRows(row, to);
            switch (rng() % 5) {
            case 0:
                host.clipboard =
                    "nop\n" + std::string(rng() % 2 ? "12345678\n" : "jr ra\n") + "addiu v0,v0,1\n";
                MainCommand(ed, MNU_PASTE);
                break;
            case 1:
                MainCommand(ed, MNU_FILLNOP);
                break;
            case 2:
                MainCommand(ed, MNU_RESTORE);
                break;
            case 3:
                Commit(row, "ABCD");
                break;
            case 4:
                MainCommand(ed, rng() % 2 ? MNU_UNDO : MNU_REDO);
                break;
            }
        }
        const std::vector<uint8_t> last = ed.Image.ELFData;
        const bool redoLeft = MenuEnabled(ed, MNU_REDO); // the mix ended on undos: redo goes past `last`
        int steps = 0;
        while (MenuEnabled(ed, MNU_UNDO)) {
            MainCommand(ed, MNU_UNDO);
            ++steps;
        }
        EXPECT_EQ(ed.Image.ELFData, opened) << mode;
        for (uint32_t p = 0; p < 4 * 96; p += 4)
            EXPECT_FALSE(IsMarked(ed.Image, p)) << p;
        EXPECT_EQ(ed.Image.eModified, 0u);
        for (int k = 0; k < steps; ++k)
            MainCommand(ed, MNU_REDO);
        EXPECT_FALSE(MenuEnabled(ed, MNU_REDO));
        if (!redoLeft) {
            EXPECT_EQ(ed.Image.ELFData, last);
        }
    }
}

} // namespace

// The list's own keys and the mouse's side buttons as the window forwards them.
TEST_F(EditLoopTest, ArrowsEnterAndSideButtonsReachTheirCommands) {
    std::vector<uint32_t> w = Counting(64);
    w[2] = 0x08000010; // J 00000040
    OpenRam(w);
    SelectListRow(ed, 2);
    ListKeyDown(ed, ListKey::Right, {.alt = true}); // Alt+Right is Forward's shortcut, not Follow
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    ListKeyDown(ed, ListKey::Right);
    EXPECT_EQ(ed.Image.CurrAddy, 0x40u);
    ListKeyDown(ed, ListKey::Back);
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    ListKeyDown(ed, ListKey::Forward);
    EXPECT_EQ(ed.Image.CurrAddy, 0x40u);
    ListKeyDown(ed, ListKey::Left);
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    ListKeyDown(ed, ListKey::Enter);
    EXPECT_TRUE(ed.lvEditedItem.active);
    EXPECT_EQ(ed.lvEditedItem.column, 2u);
    EXPECT_EQ(EditCellKind(ed), CellKind::Text);
}

namespace {
// Keys this editor adds beyond the described ones: Follow says why it cannot, the right-click menu
// reaches Forward and Find References, and the file commands have keys.
TEST_F(EditLoopTest, FollowIsGreyedWithoutATargetAndTheKeySaysWhy) {
    std::vector<uint32_t> words = Counting(16);
    words[0] = 0x0C000004; // jal 00000010
    OpenRam(words);
    SelectListRow(ed, 0);
    EXPECT_EQ(GetMenuState(ed, MNU_FOLLOW), MS_ENABLED);
    SelectListRow(ed, 1);
    EXPECT_EQ(GetMenuState(ed, MNU_FOLLOW), MS_GREYED);
    ListKeyDown(ed, ListKey::Right);
    EXPECT_EQ(ed.StatusText[1], "Nothing to follow: the row is no jump, branch or LUI pair inside the image");
    EXPECT_EQ(ed.ListSelection, 1);
    SelectListRow(ed, 0);
    ListKeyDown(ed, ListKey::Right);
    EXPECT_EQ(ed.Image.CurrAddy, 0x10u);

    std::vector<uint32_t> context;
    for (const ContextItem& c : ListContextMenu())
        context.push_back(c.id);
    for (uint32_t id : {MNU_FORWARD, MNU_FINDREFS, MNU_NAMEADDRESS, MNU_FREEZE, MNU_UNFREEZE})
        EXPECT_NE(std::find(context.begin(), context.end(), id), context.end()) << id;
    std::map<std::string, uint32_t> keys;
    ForEachCommand([&](const CommandRow& r) {
        for (const std::string& k : RowAccelerators(r))
            keys[k] = r.id;
    });
    EXPECT_EQ(keys["Ctrl+Shift+A"], uint32_t(MNU_APPLYCODES));
    EXPECT_EQ(keys["Ctrl+Shift+D"], uint32_t(MNU_COMPARE));
    EXPECT_EQ(keys["Ctrl+Shift+L"], uint32_t(MNU_LOADSYMBOLS));
    EXPECT_EQ(keys["Ctrl+Shift+R"], uint32_t(MNU_RESTORE));
    EXPECT_EQ(keys["Ctrl+Q"], uint32_t(MNU_EXIT));
}
} // namespace
