// The editing loop: a range over pages, copy and paste, undo and redo, restore, fill, follow and
// back, the scroll bar and the recent files.
#include "main_fakes.h"

#include "app/EditLoop.h"
#include "app/Undo.h"
#include "core/ImageFiles.h"
#include "core/ImageState.h"
#include "core/Misc.h"
#include "core/Prefs.h"

#include <filesystem>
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
        SelectListRow(from);
        ExtendListSelection(to);
    }
    void Commit(int row, const std::string& value) {
        Edit(row, 1);
        Type(value);
        EditBoxKey(EditKey::Enter);
        EditBoxKey(EditKey::Escape);
    }
};

TEST_F(EditLoopTest, ShiftKeysExtendARangeOverPagesAndAPlainMoveCollapsesIt) {
    OpenRam();
    SelectListRow(2);
    ListKeyDown(ListKey::Down, false, true);
    EXPECT_EQ(ListRange.first(), 8u);
    EXPECT_EQ(ListRange.last(), 12u);
    ListKeyDown(ListKey::PageDown, false, true); // the page moves by 9 rows, the caret with it
    EXPECT_EQ(Image.CurrAddy, 36u);
    EXPECT_EQ(ListRange.anchor, 8u);
    EXPECT_EQ(ListRange.caret, 48u);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(RowSelected(r), r <= 3) << r;

    // The wheel keeps a range of several rows where it is, drawn on the page it turns to.
    MainWheel(120, false, true, 3);
    EXPECT_EQ(Image.CurrAddy, 24u);
    EXPECT_EQ(ListRange.anchor, 8u);
    EXPECT_EQ(ListRange.caret, 48u);
    EXPECT_EQ(ListSelection, 6);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(RowSelected(r), r <= 6) << r;

    ListKeyDown(ListKey::Home, false, true);
    EXPECT_EQ(ListRange.caret, 24u);
    ExtendListSelection(9); // Shift+click
    EXPECT_EQ(ListRange.anchor, 8u);
    EXPECT_EQ(ListRange.caret, 60u);
    EXPECT_EQ(ListRange.rows(), 14u);

    ListKeyDown(ListKey::Up, false); // a plain move: one row again
    EXPECT_EQ(ListRange.anchor, 56u);
    EXPECT_EQ(ListRange.caret, 56u);
    MainWheel(-120, false, true, 3); // one row follows the selected row, as a list's does
    EXPECT_EQ(ListSelection, 8);
    EXPECT_EQ(ListRange.caret, 68u);

    // Open starts without a range.
    Open("other.bin", Counting(16));
    EXPECT_FALSE(ListRange.any);
}

TEST_F(EditLoopTest, CopyWritesListingLinesWordsAndCodes) {
    OpenRam();
    SelectRows(1, 2);
    MainCommand(MNU_COPY);
    EXPECT_EQ(host.clipboard, "00000004 00001001  " + ListRows[1].text[2] + "\n00000008 00001002  " +
                                  ListRows[2].text[2] + "\n");
    MainCommand(MNU_COPYWORDS);
    EXPECT_EQ(host.clipboard, "00001001\n00001002\n");
    MainCommand(MNU_COPY_PS2);
    EXPECT_EQ(host.clipboard, "20000004 00001001\n20000008 00001002\n");
    MainCommand(MNU_COPY_N64);
    EXPECT_EQ(host.clipboard, "81000004 0000\n81000006 1001\n81000008 0000\n8100000A 1002\n");
    EXPECT_EQ(host.clipboard.find('\r'), std::string::npos);
    MainCommand(MNU_COPY_PNACH); // the header, then one patch line a word
    EXPECT_NE(host.clipboard.find("\npatch=1,EE,00000004,word,00001001\npatch=1,EE,00000008,word,00001002\n"),
              std::string::npos)
        << host.clipboard;
    EXPECT_EQ(host.clipboard.find('\r'), std::string::npos);

    // A range past the image end copies the words that exist.
    Open("short.bin", Counting(3));
    SelectRows(1, 2);
    ListRange.caret = 40;
    MainCommand(MNU_COPYWORDS);
    EXPECT_EQ(host.clipboard, "00001001\n00001002\n");

    // A range too long for the clipboard is refused, leaving it as it was.
    ListRange.caret = 0x1FFFFFC;
    MainCommand(MNU_COPY);
    EXPECT_EQ(host.clipboard, "00001001\n00001002\n");
    EXPECT_NE(StatusText[1].find("Save As Text"), std::string::npos);
}

TEST_F(EditLoopTest, PasteIsAllOrNothingAndOneUndoStep) {
    OpenRam();
    SelectListRow(2);
    const std::string good = "# a comment\n00000020 DEADBEEF  anything\nnop\n\n// skipped\n12345678\n";
    host.clipboard = good + "not an instruction\n";
    MainCommand(MNU_PASTE);
    EXPECT_EQ(ImageWord(Image, 0x20), 0x1008u);
    EXPECT_FALSE(IsMarked(Image, 0x20));
    EXPECT_EQ(Image.eModified, 0u);
    EXPECT_EQ(StatusText[1].rfind("Line 7", 0), 0u) << StatusText[1];
    EXPECT_FALSE(MenuEnabled(MNU_UNDO));

    host.clipboard = good;
    MainCommand(MNU_PASTE);
    EXPECT_EQ(ImageWord(Image, 0x20), 0xDEADBEEFu);
    EXPECT_EQ(ImageWord(Image, 0x24), 0u);
    EXPECT_EQ(ImageWord(Image, 0x28), 0x12345678u);
    for (uint32_t p : {0x20u, 0x24u, 0x28u})
        EXPECT_TRUE(IsMarked(Image, p));
    EXPECT_EQ(StatusText[0], "Modified");
    EXPECT_TRUE(MenuEnabled(MNU_CODES_PS2));
    EXPECT_EQ(ListSelection, 2); // the page is rebuilt with the row still selected

    MainCommand(MNU_UNDO);
    EXPECT_EQ(ImageWord(Image, 0x20), 0x1008u);
    EXPECT_EQ(ImageWord(Image, 0x28), 0x100Au);
    EXPECT_FALSE(IsMarked(Image, 0x24));
    EXPECT_EQ(Image.eModified, 0u);

    // A block that runs past the image end is refused whole.
    host.clipboard = "000000FC 11111111\n22222222\n";
    MainCommand(MNU_PASTE);
    EXPECT_EQ(ImageWord(Image, 0xFC), 0x103Fu);
    EXPECT_FALSE(StatusText[1].empty());
}

TEST_F(EditLoopTest, UndoReachesTheSavedStateAndPassesIt) {
    OpenRam();
    EXPECT_FALSE(MenuEnabled(MNU_UNDO));
    Commit(0, "1234"); // a cell commit is a step
    EXPECT_EQ(StatusText[0], "Modified");
    MainCommand(MNU_UNDO);
    EXPECT_EQ(ImageWord(Image, 0), 0x1000u);
    EXPECT_FALSE(IsMarked(Image, 0));
    EXPECT_EQ(Image.eModified, 0u);
    EXPECT_EQ(StatusText[0], ""); // as it was at the open
    EXPECT_FALSE(MenuEnabled(MNU_UNDO));
    MainCommand(MNU_REDO);
    EXPECT_EQ(ImageWord(Image, 0), 0x1234u);
    EXPECT_TRUE(IsMarked(Image, 0));
    EXPECT_EQ(Image.eModified, 1u);

    MainCommand(MNU_SAVE);
    Commit(1, "5678");
    MainCommand(MNU_UNDO);
    EXPECT_EQ(Image.eModified, 0u);
    EXPECT_EQ(StatusText[0], "Saved");
    MainCommand(MNU_UNDO); // past the save: the image differs from the file again
    EXPECT_EQ(ImageWord(Image, 0), 0x1000u);
    EXPECT_TRUE(IsMarked(Image, 0));
    EXPECT_EQ(Image.eModified, 1u);
    EXPECT_EQ(StatusText[0], "Modified");
    fixtures::Bytes file = fixtures::ReadFile(path);
    EXPECT_EQ(file[0], 0x34); // the save holds the first edit
    MainCommand(MNU_REDO);
    MainCommand(MNU_REDO);
    EXPECT_EQ(ImageWord(Image, 4), 0x5678u);
    EXPECT_FALSE(MenuEnabled(MNU_REDO));

    // After a mode change the history starts again, but the image still differs from the file.
    Mode(MNU_PS2_RAM);
    Commit(2, "9");
    MainCommand(MNU_UNDO);
    EXPECT_EQ(Image.eModified, 1u);
}

TEST_F(EditLoopTest, RestoreGoesBackToTheOpenedOrSavedWordAndFillNops) {
    OpenRam();
    Commit(0, "1234");
    MainCommand(MNU_SAVE);
    Commit(0, "5678");
    Commit(2, "AAAA");
    SelectRows(0, 3);
    MainCommand(MNU_RESTORE);
    EXPECT_EQ(ImageWord(Image, 0), 0x1234u); // as last saved
    EXPECT_EQ(ImageWord(Image, 8), 0x1002u);
    for (uint32_t p = 0; p < 16; p += 4)
        EXPECT_FALSE(IsMarked(Image, p));

    SelectRows(4, 6);
    MainCommand(MNU_FILLNOP);
    for (uint32_t p = 16; p < 28; p += 4) {
        EXPECT_EQ(ImageWord(Image, p), 0u);
        EXPECT_TRUE(IsMarked(Image, p));
    }
    EXPECT_EQ(ImageWord(Image, 28), 0x1007u);
    MainCommand(MNU_UNDO); // one step
    EXPECT_EQ(ImageWord(Image, 16), 0x1004u);
    EXPECT_EQ(ImageWord(Image, 24), 0x1006u);
    MainCommand(MNU_UNDO); // the restore
    EXPECT_EQ(ImageWord(Image, 0), 0x5678u);
    EXPECT_TRUE(IsMarked(Image, 0));
}

TEST_F(EditLoopTest, FollowBackAndForwardShareOneHistoryWithGoToAndSearch) {
    std::vector<uint32_t> w = Counting(64);
    w[2] = 0x08000010;  // J 00000040
    w[16] = 0x10000003; // BEQ zero, zero to 00000050
    OpenRam(w);
    SelectListRow(2);
    EXPECT_EQ(TargetText, "Target 00000040");
    ListKeyDown(ListKey::Down, false);
    EXPECT_EQ(TargetText, "");
    MainCommand(MNU_FOLLOW); // not a jump: stays
    EXPECT_EQ(Image.CurrAddy, 0u);
    EXPECT_FALSE(MenuEnabled(MNU_BACK));

    SelectListRow(2);
    MainCommand(MNU_FOLLOW);
    EXPECT_EQ(Image.CurrAddy, 0x40u);
    EXPECT_EQ(ListSelection, 0);
    EXPECT_EQ(TargetText, "Target 00000050");
    MainCommand(MNU_FOLLOW);
    EXPECT_EQ(Image.CurrAddy, 0x50u);
    MainCommand(MNU_BACK);
    EXPECT_EQ(Image.CurrAddy, 0x40u);
    MainCommand(MNU_BACK);
    EXPECT_EQ(Image.CurrAddy, 0u);
    EXPECT_EQ(ListSelection, 2);
    EXPECT_FALSE(MenuEnabled(MNU_BACK));
    MainCommand(MNU_FORWARD);
    EXPECT_EQ(Image.CurrAddy, 0x40u);

    // Go To drops the places ahead and joins the list; so does a search jump.
    Edit(0, 0);
    Type("30");
    EditBoxKey(EditKey::Enter);
    EXPECT_EQ(Image.CurrAddy, 0x30u);
    EXPECT_FALSE(MenuEnabled(MNU_FORWARD));
    JumpTo(0x80);
    MainCommand(MNU_BACK);
    EXPECT_EQ(Image.CurrAddy, 0x30u);
    MainCommand(MNU_BACK);
    EXPECT_EQ(Image.CurrAddy, 0x40u);
}

TEST_F(EditLoopTest, TargetsReadInTheAddressColumnsSpace) {
    // RAM modes with AddressMask 80000000: the jump is decoded at its shown address.
    std::vector<uint32_t> w = Counting(64);
    w[2] = 0x08000010;
    w[3] = 0x0411FFFC; // BGEZAL zero back to row 0
    Mode(MNU_N64_RAM_LE);
    Open("n64.bin", w);
    SelectListRow(2);
    EXPECT_EQ(TargetText, "Target 80000040");
    EXPECT_EQ(FollowTarget(8), 0x40u);
    EXPECT_EQ(FollowTarget(12), 0u);
    EXPECT_FALSE(FollowTarget(16));
    EXPECT_FALSE(FollowTarget(0x400)); // outside the image

    // A target past the image end is shown but not followed.
    w[2] = 0x08100000; // J 80400000
    Open("far.bin", w);
    SelectListRow(2);
    EXPECT_EQ(TargetText, "Target 80400000 (outside the image)");
    MainCommand(MNU_FOLLOW);
    EXPECT_EQ(Image.CurrAddy, 0u);
    EXPECT_FALSE(MenuEnabled(MNU_BACK));
}

TEST_F(EditLoopTest, ScrollBarCoversTheWholeImage) {
    ScrollInfo none = ListScroll();
    EXPECT_FALSE(none.enabled);
    OpenRam(64);
    ScrollInfo s = ListScroll();
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.pageRows, 10);
    EXPECT_EQ(s.maximum, 54);
    EXPECT_EQ(s.value, 0);
    ScrollListTo(20);
    EXPECT_EQ(Image.CurrAddy, 80u);
    EXPECT_EQ(ListScroll().value, 20);
    EXPECT_EQ(ListRows.size(), 10u);
    ScrollListTo(1000);
    EXPECT_EQ(Image.CurrAddy, 4u * 54);

    // An ELF: the code sections' addresses, from the lowest.
    Mode(MNU_PS2_ELF);
    fixtures::Bytes data(0x300, 0);
    Open("a.elf", fixtures::MakeElf(0x100100, {{1, 6, 0x100000, 0x100, 0x200}}, data));
    s = ListScroll();
    EXPECT_EQ(s.maximum, 0x80 - 10);
    EXPECT_EQ(s.value, 0x40);
    ScrollListTo(0);
    EXPECT_EQ(Image.CurrAddy, 0x100000u);
}

TEST_F(EditLoopTest, RecentFilesMostRecentFirstAndAMissingOneDropped) {
    Mode(MNU_PS2_RAM);
    std::string a = Open("a.bin", Counting(8));
    std::string b = Open("b.bin", Counting(8));
    EXPECT_EQ(MenuItemText(MNU_RECENT1), "&1 " + b);
    EXPECT_EQ(MenuItemText(MNU_RECENT1 + 1), "&2 " + a);
    EXPECT_EQ(MenuItemText(MNU_RECENT1 + 2), "");
    EXPECT_FALSE(MenuEnabled(MNU_RECENT1 + 2));
    ASSERT_TRUE(MainClose());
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
    ResetEditor();
    InitMainWindow();
    EXPECT_EQ(MenuItemText(MNU_RECENT1), "&1 " + b);
    MainCommand(MNU_RECENT1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].second, "Error");
    EXPECT_NE(host.messages[0].first.find(b), std::string::npos);
    EXPECT_EQ(MenuItemText(MNU_RECENT1), "&1 " + a);
    MainCommand(MNU_RECENT1);
    EXPECT_EQ(Image.eFileName, a);
    EXPECT_EQ(Image.ELFSize, 32u);
    ASSERT_TRUE(MainClose());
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
        const std::vector<uint8_t> opened = Image.ELFData;
        std::mt19937 rng(mode);
        for (int i = 0; i < 120; ++i) {
            int row = int(rng() % 10), to = int(rng() % 10);
            Image.CurrAddy = 4 * (rng() % 80);
            ShowPage();
            SelectRows(row, to);
            switch (rng() % 5) {
            case 0:
                host.clipboard =
                    "nop\n" + std::string(rng() % 2 ? "12345678\n" : "jr ra\n") + "addiu v0,v0,1\n";
                MainCommand(MNU_PASTE);
                break;
            case 1:
                MainCommand(MNU_FILLNOP);
                break;
            case 2:
                MainCommand(MNU_RESTORE);
                break;
            case 3:
                Commit(row, "ABCD");
                break;
            case 4:
                MainCommand(rng() % 2 ? MNU_UNDO : MNU_REDO);
                break;
            }
        }
        const std::vector<uint8_t> last = Image.ELFData;
        const bool redoLeft = MenuEnabled(MNU_REDO); // the mix ended on undos: redo goes past `last`
        int steps = 0;
        while (MenuEnabled(MNU_UNDO)) {
            MainCommand(MNU_UNDO);
            ++steps;
        }
        EXPECT_EQ(Image.ELFData, opened) << mode;
        for (uint32_t p = 0; p < 4 * 96; p += 4)
            EXPECT_FALSE(IsMarked(Image, p)) << p;
        EXPECT_EQ(Image.eModified, 0u);
        for (int k = 0; k < steps; ++k)
            MainCommand(MNU_REDO);
        EXPECT_FALSE(MenuEnabled(MNU_REDO));
        if (!redoLeft) {
            EXPECT_EQ(Image.ELFData, last);
        }
    }
}

} // namespace
