// The in-place editor: commits, the move to the next row, F3, focus loss and Go To.
#include "main_fakes.h"

#include "asm/Assemble.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/Marks.h"

TEST_F(EditorTest, ValueCommitStoresMarksAndMovesOn) {
    for (uint32_t mode : {MNU_PS2_RAM, MNU_N64_RAM_BE}) {
        Mode(mode);
        Open("dump.bin", Counting(64));
        SelectListRow(ed, 2);
        ListDoubleClick(ed, 1);
        ASSERT_TRUE(ed.lvEditedItem.active);
        EXPECT_EQ(ed.EditBoxLimit, 8);
        EXPECT_EQ(ed.EditBoxText, "00001002");
        Type("1234");
        EditBoxKey(ed, EditKey::Enter);
        EXPECT_EQ(ImageWord(ed.Image, 8), 0x1234u);
        uint8_t first = mode == MNU_PS2_RAM ? 0x34 : 0x00;
        EXPECT_EQ(ed.Image.ELFData[8], first) << mode;
        EXPECT_TRUE(IsMarked(ed.Image, 8));
        EXPECT_EQ(ed.Image.eModified, 1u);
        EXPECT_EQ(ed.StatusText[0], "Modified");
        EXPECT_EQ(ed.ListRows[2].text[1], "00001234");
        // The value cell of the next row is open.
        EXPECT_TRUE(ed.lvEditedItem.active);
        EXPECT_EQ(ed.lvEditedItem.row, 3u);
        EXPECT_EQ(ed.lvEditedItem.column, 1u);
        EXPECT_EQ(ed.EditBoxText, "00001003");

        // Enter on an unchanged cell marks the word; a non-hex text stores nothing but moves on.
        EditBoxKey(ed, EditKey::Enter);
        EXPECT_TRUE(IsMarked(ed.Image, 12));
        Type("");
        EditBoxKey(ed, EditKey::Enter);
        EXPECT_FALSE(IsMarked(ed.Image, 16));
        EXPECT_EQ(ed.lvEditedItem.row, 5u);
        EditBoxKey(ed, EditKey::Escape);
        EXPECT_FALSE(ed.lvEditedItem.active);
        EXPECT_FALSE(IsMarked(ed.Image, 20));
        EXPECT_TRUE(view.changes & VIEW_EDIT);
    }
}

// One Enter is one redraw: the edited row built again, the box on the next row, the page left
// alone; a refusal redraws only the box.
TEST_F(EditorTest, ACommitRedrawsItsRowOnce) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    Edit(2, 2);
    const std::vector<ListRow> before = ed.ListRows;
    view.changes = 0, view.notifications = 0;
    Type("jal 10");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(view.notifications, 1);
    EXPECT_EQ(view.changes & (VIEW_ROWS | VIEW_PAGE | VIEW_EDIT), unsigned(VIEW_ROWS | VIEW_EDIT));
    EXPECT_EQ(ed.ChangedRows.first, -1); // reset once drawn
    for (size_t r : {0u, 1u, 3u, 9u})
        EXPECT_EQ(ed.ListRows[r].text, before[r].text) << r;
    const std::vector<ListRow> refreshed = ed.ListRows;
    ShowPage(ed); // the row reads as a rebuilt page would show it
    for (size_t r = 0; r < refreshed.size(); ++r)
        EXPECT_EQ(refreshed[r].text, ed.ListRows[r].text) << r;
    EXPECT_NE(refreshed[2].text, before[2].text);
    ListDoubleClick(ed, 2);
    SelectListRow(ed, 3);
    ListDoubleClick(ed, 2);

    struct RowsSeen : FixedView {
        Editor::RowSpan rows;
        void Changed(Editor& e, unsigned what) override {
            FixedView::Changed(e, what);
            if (what & VIEW_ROWS) rows = e.ChangedRows;
        }
    } seen;
    seen.SetRows(ed, 10);
    AttachEditor(ed, &host, &seen);
    Type("nop");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(seen.notifications, 1);
    EXPECT_EQ(seen.rows.first, 3);
    EXPECT_EQ(seen.rows.last, 3);
    seen.changes = 0, seen.notifications = 0;
    Type("foo");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(seen.notifications, 1);
    EXPECT_EQ(seen.changes & (VIEW_ROWS | VIEW_PAGE), 0u);
    AttachEditor(ed, &host, &view);
}

TEST_F(EditorTest, InstructionCommitAndRefusal) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    Edit(0, 2);
    EXPECT_EQ(ed.EditBoxLimit, 255);
    Type("addiu sp, sp, FFF0");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ImageWord(ed.Image, 0), 0x27BDFFF0u);
    EXPECT_TRUE(IsMarked(ed.Image, 0));
    EXPECT_EQ(ed.lvEditedItem.row, 1u);
    EXPECT_EQ(ed.lvEditedItem.column, 2u);

    Type("foo");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ImageWord(ed.Image, 4), 0x1001u);
    EXPECT_FALSE(IsMarked(ed.Image, 4));
    EXPECT_EQ(ed.StatusText[1], Assemble(0, "foo", ed.Image.mode().Language).message);
    EXPECT_FALSE(ed.StatusText[1].empty());
    // A refusal keeps the box on its row with the text as typed, to be put right.
    EXPECT_TRUE(ed.lvEditedItem.active);
    EXPECT_EQ(ed.lvEditedItem.row, 1u);
    EXPECT_EQ(ed.EditBoxText, "foo");
    EXPECT_TRUE(host.messages.empty());
    Type("nop");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ImageWord(ed.Image, 4), 0u);
    EXPECT_EQ(ed.StatusText[1], ""); // the refusal no longer holds
    EXPECT_EQ(ed.lvEditedItem.row, 2u);
    // Eight hex digits are the word itself, as the value cell takes them.
    Type("DEADBEEF");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ImageWord(ed.Image, 8), 0xDEADBEEFu);
    EXPECT_EQ(ed.lvEditedItem.row, 3u);
}

TEST_F(EditorTest, F3SwitchesToTheInstructionCell) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    Edit(4, 1);
    Type("FFFFFFFF");
    EditBoxKey(ed, EditKey::F3);
    EXPECT_TRUE(ed.lvEditedItem.active);
    EXPECT_EQ(ed.lvEditedItem.row, 4u);
    EXPECT_EQ(ed.lvEditedItem.column, 2u);
    EXPECT_EQ(ed.EditBoxText, ed.ListRows[4].text[2]);
    EXPECT_EQ(ImageWord(ed.Image, 16), 0x1004u);
    EditBoxKey(ed, EditKey::F3); // only from the value cell
    EXPECT_EQ(ed.lvEditedItem.column, 2u);
    EXPECT_EQ(ed.Image.eModified, 0u);
}

TEST_F(EditorTest, EnterOpensTheCellLastClickedOrEdited) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    SelectListRow(ed, 3);
    ListKeyDown(ed, ListKey::Enter);
    EXPECT_EQ(ed.lvEditedItem.column, 2u); // the instruction at first
    EditBoxKey(ed, EditKey::Escape);
    ListClicked(ed, 1);
    ListKeyDown(ed, ListKey::Enter);
    ASSERT_TRUE(ed.lvEditedItem.active);
    EXPECT_EQ(ed.lvEditedItem.row, 3u);
    EXPECT_EQ(ed.lvEditedItem.column, 1u);
    EXPECT_EQ(ed.EditBoxLimit, 8);
    EditBoxKey(ed, EditKey::F3);
    EditBoxKey(ed, EditKey::Escape);
    // The cell edited last counts; the address and label columns leave it as it was.
    for (int column : {0, 3, -1}) ListClicked(ed, column);
    ListKeyDown(ed, ListKey::Enter);
    EXPECT_EQ(ed.lvEditedItem.column, 2u);
}

TEST_F(EditorTest, TabMovesBetweenTheValueAndInstructionCells) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    Edit(4, 1);
    EditBoxKey(ed, EditKey::Tab); // untouched: nothing stored, nothing marked
    EXPECT_EQ(ed.lvEditedItem.row, 4u);
    EXPECT_EQ(ed.lvEditedItem.column, 2u);
    EXPECT_FALSE(IsMarked(ed.Image, 16));
    EXPECT_EQ(ed.Image.eModified, 0u);
    Type("nop");
    EditBoxKey(ed, EditKey::BackTab); // typed: stored, and the same row's value opens
    EXPECT_EQ(ImageWord(ed.Image, 16), 0u);
    EXPECT_TRUE(IsMarked(ed.Image, 16));
    EXPECT_EQ(ed.lvEditedItem.row, 4u);
    EXPECT_EQ(ed.lvEditedItem.column, 1u);
    EXPECT_EQ(ed.EditBoxText, "00000000");
    Type("1234");
    EditBoxKey(ed, EditKey::Tab);
    EXPECT_EQ(ImageWord(ed.Image, 16), 0x1234u);
    EXPECT_EQ(ed.lvEditedItem.column, 2u);
    // A refused instruction keeps the box and its text.
    Type("foo");
    EditBoxKey(ed, EditKey::Tab);
    EXPECT_EQ(ed.lvEditedItem.column, 2u);
    EXPECT_EQ(ed.EditBoxText, "foo");
    EXPECT_EQ(ImageWord(ed.Image, 16), 0x1234u);
    // The address cell has no partner.
    EditBoxKey(ed, EditKey::Escape);
    Edit(2, 0);
    EditBoxKey(ed, EditKey::Tab);
    EXPECT_TRUE(ed.lvEditedItem.active);
    EXPECT_EQ(ed.lvEditedItem.column, 0u);
}

TEST_F(EditorTest, RefusedInstructionPutsTheCursorWhereTheParserStopped) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    struct Case {
        const char* typed;
        int cursor;
    } cases[] = {
        {"foo a0", 0},                   // the mnemonic
        {"  lw s, 0(a0)", 5},            // the bad register as a whole word
        {"addiu s1, s1, 123456", 14},    // the argument counted
        {"addu a0, a1, zz", 13},         // a bad name among good ones
        {"addu a0, a1", 11},             // too few: the end
        {"addiu a0, a0, $zz", 14},       // the piece as typed, its prefix too
        {"beq a0, a0, 300000", 12},      // the target out of reach
    };
    for (const Case& c : cases) {
        Edit(1, 2);
        Type(c.typed);
        EditBoxKey(ed, EditKey::Enter);
        ASSERT_TRUE(ed.lvEditedItem.active) << c.typed;
        EXPECT_EQ(ed.EditBoxCursor, c.cursor) << c.typed << ": " << ed.StatusText[1];
        EditBoxKey(ed, EditKey::Escape);
    }
    Edit(1, 2);
    EXPECT_EQ(ed.EditBoxCursor, -1); // a fresh cell selects its whole text
}

TEST_F(EditorTest, LastRowCommitMovesThePage) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    Edit(9, 1);
    Type("AAAA");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ImageWord(ed.Image, 36), 0xAAAAu);
    EXPECT_EQ(ed.Image.CurrAddy, 4u);
    EXPECT_EQ(ed.lvEditedItem.row, 9u);
    EXPECT_EQ(ed.EditBoxText, "0000100A");
    Type("BBBB");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ImageWord(ed.Image, 40), 0xBBBBu);
    EXPECT_EQ(ed.Image.CurrAddy, 8u);

    // At the image end the page is not full: the same row opens again.
    EditBoxKey(ed, EditKey::Escape);
    ed.Image.CurrAddy = 256 - 16;
    ShowPage(ed);
    Edit(3, 1);
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ed.Image.CurrAddy, 256u - 16);
    EXPECT_EQ(ed.lvEditedItem.row, 3u);
}

TEST_F(EditorTest, FocusLossDuringCommitStoresOnce) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    // A real window: hiding the box moves the focus, which cancels from inside the commit.
    bool inside = false;
    view.onEditClosed = [&] {
        if (inside) return;
        inside = true;
        EditBoxFocusLost(ed);
        inside = false;
    };
    Edit(0, 1);
    Type("5");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ImageWord(ed.Image, 0), 5u);
    EXPECT_TRUE(ed.lvEditedItem.active);
    EXPECT_EQ(ed.lvEditedItem.row, 1u);
    EXPECT_EQ(ImageWord(ed.Image, 4), 0x1001u);
    view.onEditClosed = nullptr;

    EditBoxFocusLost(ed);
    EXPECT_FALSE(ed.lvEditedItem.active);
    EXPECT_FALSE(IsMarked(ed.Image, 4));

    Edit(0, 1);
    Edit(1, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, "Already editing. WTF? (LSV_BEGINEDIT)");
    EXPECT_EQ(host.messages[0].second, "Error");
    EXPECT_EQ(ed.lvEditedItem.row, 0u);
    // A double-click cancels the open edit before opening the new one.
    SelectListRow(ed, 5);
    ListDoubleClick(ed, 2);
    EXPECT_EQ(ed.lvEditedItem.row, 5u);
    EXPECT_EQ(ed.lvEditedItem.column, 2u);
    EXPECT_EQ(host.messages.size(), 1u);
    EditBoxKey(ed, EditKey::Escape);
    SelectListRow(ed, -1);
    ListDoubleClick(ed, 1); // nothing selected
    EXPECT_FALSE(ed.lvEditedItem.active);
}

TEST_F(EditorTest, GoToArithmetic) {
    struct Case {
        uint32_t mode;
        std::string typed;
        uint32_t position;
        std::string firstAddress;
    } cases[] = {
        {MNU_N64_RAM_LE, "80001000", 0x1000, "80001000"},
        {MNU_N64_RAM_LE, "1000", 0x1000, "80001000"},
        {MNU_N64_RAM_LE, "80000002", 2, "80000002"}, // not rounded
        {MNU_N64_ROM, "1000", 0xFC0, "00001000"},
        {MNU_PS2_RAM, "xyz", 0x40, "00000040"}, // not hex: nothing happens
    };
    for (const Case& c : cases) {
        Mode(c.mode);
        if (c.mode == MNU_N64_ROM)
            Open("rom.z64", fixtures::MakeN64Rom("GAME", std::vector<uint32_t>(0x800, 0), 1));
        else
            Open("dump.bin", std::vector<uint32_t>(0x800, 0));
        ed.Image.CurrAddy = 0x40;
        ShowPage(ed);
        MainCommand(ed, MNU_GOTO);
        ASSERT_TRUE(ed.lvEditedItem.active);
        EXPECT_EQ(ed.lvEditedItem.row, 0u);
        EXPECT_EQ(ed.lvEditedItem.column, 0u);
        Type(c.typed);
        MainCommand(ed, MNU_GOTO); // open already: nothing
        EXPECT_TRUE(host.messages.empty());
        EditBoxKey(ed, EditKey::Enter);
        EXPECT_EQ(ed.Image.CurrAddy, c.position) << c.typed;
        EXPECT_EQ(ed.ListRows[0].text[0], c.firstAddress);
        EXPECT_FALSE(ed.lvEditedItem.active); // an address commit does not move on
        EXPECT_EQ(ed.Image.eModified, 0u);
        // The row turned to is selected: Enter opens it at once.
        EXPECT_EQ(ed.ListSelection, c.typed == "xyz" ? -1 : 0) << c.typed;
    }
    ListKeyDown(ed, ListKey::Enter);
    EXPECT_FALSE(ed.lvEditedItem.active); // nothing turned to, nothing selected
    MainCommand(ed, MNU_GOTO);
    Type("0");
    EditBoxKey(ed, EditKey::Enter);
    ListKeyDown(ed, ListKey::Enter);
    ASSERT_TRUE(ed.lvEditedItem.active);
    EXPECT_EQ(ed.lvEditedItem.row, 0u);
    EXPECT_EQ(ed.lvEditedItem.column, 2u);
    EditBoxKey(ed, EditKey::Escape);
    // A search or cheat result turns the page the same way.
    JumpTo(ed, 0x80);
    EXPECT_EQ(ed.ListSelection, 0);
    EXPECT_EQ(ed.ListRows[0].text[0], "00000080");

    // An empty page: an empty box at the top.
    ed.Image.CurrAddy = 0x1FFFFFC;
    ShowPage(ed);
    ASSERT_TRUE(ed.ListRows.empty());
    MainCommand(ed, MNU_GOTO);
    EXPECT_TRUE(ed.lvEditedItem.active);
    EXPECT_EQ(ed.EditBoxText, "");
}

TEST_F(EditorTest, ElfStoresThroughTheSections) {
    fixtures::Bytes data(0x1100, 0);
    Mode(MNU_PS2_ELF);
    std::string path =
        Open("game.elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x1000, 0x100}}, data));
    Edit(1, 1);
    Type("DEADBEEF");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(LoadWord(ed.Image.ELFData.data(), 0x1004, 1), 0xDEADBEEFu);
    EXPECT_TRUE(IsMarked(ed.Image, 0x1004));
    EditBoxKey(ed, EditKey::Escape);

    // Outside every code section: nothing stored, marked or counted as a change, and the status
    // bar says why, for a value and for an instruction alike.
    fixtures::Bytes before = ed.Image.ELFData;
    ed.Image.CurrAddy = 0x00200000;
    ShowPage(ed);
    ed.Image.eModified = 0;
    SetStatus(ed, 0, "Saved");
    for (auto [column, text] : {std::pair{1, "11111111"}, std::pair{2, "NOP"}}) {
        SetStatus(ed, 1, "");
        Edit(0, column);
        Type(text);
        EditBoxKey(ed, EditKey::Enter);
        EXPECT_EQ(ed.Image.ELFData, before);
        EXPECT_EQ(ed.Image.eModified, 0u);
        EXPECT_EQ(ed.StatusText[0], "Saved");
        EXPECT_EQ(ed.StatusText[1], "Address outside every code section: nothing stored");
        EXPECT_EQ(GetMenuState(ed, MNU_SAVECHANGES), MS_ENABLED); // from the first edit
        EditBoxKey(ed, EditKey::Escape);
    }
}

TEST_F(EditorTest, NoImageNoChange) {
    // ELF mode shows zero rows before any file; editing them changes nothing.
    ListKeyDown(ed, ListKey::PageDown);
    ASSERT_EQ(ed.ListRows.size(), 10u);
    Edit(0, 1);
    Type("1");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ed.Image.eModified, 0u);
    EXPECT_EQ(ed.StatusText[0], "");
    EXPECT_EQ(GetMenuState(ed, MNU_SAVECHANGES), MS_GREYED);
}

TEST_F(EditorTest, EditBoxTypingAndPaste) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    Edit(0, 1);
    EXPECT_EQ(EditBoxChar(ed, 'c'), 'C');
    EXPECT_EQ(EditBoxChar(ed, '7'), '7');
    EXPECT_EQ(EditBoxChar(ed, 'g'), 0);
    EXPECT_EQ(EditBoxPaste(ed, "12", "12xyz"), "12");
    EXPECT_EQ(EditBoxPaste(ed, "12", "12AB"), "12AB");
    EXPECT_EQ(EditBoxPaste(ed, "12", ""), "12");
    EditBoxKey(ed, EditKey::F3);
    EXPECT_EQ(EditBoxChar(ed, 'g'), 'g');
    EXPECT_EQ(EditBoxPaste(ed, "a", "a xyz"), "a xyz");
}
