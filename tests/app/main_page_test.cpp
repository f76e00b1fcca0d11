// The paged list: page size, clamp, row texts, keys, wheel and row colours.
#include "main_fakes.h"

#include "core/image/Edit.h"
#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"

TEST_F(EditorTest, PageSizeFromTheListGeometry) {
    struct Case {
        ListMetrics m;
        int rows;
    } cases[] = {
        {{true, 20 + 16 * 10, 20, 16}, 10},
        {{true, 20 + 16 * 10 + 15, 20, 16}, 10}, // a partial row does not count
        {{true, 100, 20, 0}, 4},                 // no row height: the header's
        {{true, 100, 0, 0}, 26},
        {{false, 0, 0, 0}, 26},
        {{true, 10, 20, 16}, 0}, // too small for a row
    };
    for (const Case& c : cases) {
        ListMeasured(ed, c.m);
        EXPECT_EQ(CalcPageSize(ed), c.rows) << c.m.listHeight << " " << c.m.rowHeight;
    }
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    // A resize rebuilds the page at once; a font change waits for the next rebuild.
    ListResized(ed, {true, 20 + 16 * 4, 20, 16});
    EXPECT_EQ(ed.ListRows.size(), 4u);
    ListMeasured(ed, {true, 20 + 16 * 6, 20, 16});
    EXPECT_EQ(ed.ListRows.size(), 4u);
    ShowPage(ed);
    EXPECT_EQ(ed.ListRows.size(), 6u);
    ListResized(ed, {true, 10, 20, 16});
    EXPECT_TRUE(ed.ListRows.empty());
}

TEST_F(EditorTest, ClampAndRowsAtTheImageEnd) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    struct Case {
        uint32_t start, clamped;
        size_t rows;
    } cases[] = {
        {0xFFFFFFF0, 0, 10},        // top bit set
        {0x02000000, 0x1FFFFFC, 0}, // above the last position
        {256 - 8, 256 - 8, 2},      // two words left
        {256 - 6, 256 - 6, 2},      // an unaligned start reads from that offset; the last row is partial
    };
    for (const Case& c : cases) {
        ed.Image.CurrAddy = c.start;
        ShowPage(ed);
        EXPECT_EQ(ed.Image.CurrAddy, c.clamped);
        EXPECT_EQ(ed.ListRows.size(), c.rows) << std::hex << c.start;
    }
    EXPECT_EQ(ed.ListRows[0].text[1], "103F0000"); // bytes 00 00 3F 10 from offset 250

    // ELF mode rows do not stop at the image end: unmapped rows read 0.
    Mode(MNU_PS2_ELF);
    ed.Image.CurrAddy = 0x1000;
    ShowPage(ed);
    ASSERT_EQ(ed.ListRows.size(), 10u);
    EXPECT_EQ(ed.ListRows[9].text[1], "00000000");
}

TEST_F(EditorTest, AddressTextAndDisassemblyAddress) {
    // N64 RAM: branch and jump targets are shown in the address column's space.
    Mode(MNU_N64_RAM_LE);
    std::vector<uint32_t> words(0x1004 / 4 + 1, 0);
    words[0x1000 / 4] = 0x10000003; // beq zero, zero, +3
    Open("ram.bin", words);
    ed.Image.CurrAddy = 0x1000;
    ShowPage(ed);
    EXPECT_EQ(ed.ListRows[0].text[0], "80001000");
    EXPECT_EQ(ed.ListRows[0].text[2], "BEQZ      $zero,80001010");
    // Typed back as the list shows it, or without the mask bits, it is the same word.
    for (const char* line : {"BEQZ ZERO,80001010", "BEQ ZERO,ZERO,00001010", "beqz zero,80001010"}) {
        std::string error;
        EXPECT_TRUE(CommitInstruction(ed.Image, 0x1004, line, error)) << line << ": " << error;
        EXPECT_EQ(WordAtPosition(ed.Image, 0x1004), 0x10000002u) << line;
    }
    std::string error;
    ASSERT_TRUE(CommitInstruction(ed.Image, 0x1004, "JAL 80012340", error)) << error;
    ShowPage(ed);
    EXPECT_EQ(ed.ListRows[1].text[1], "0C0048D0");
    EXPECT_EQ(ed.ListRows[1].text[2], "JAL       80012340");

    // N64 ROM: image offset 0 is address 0x40.
    Mode(MNU_N64_ROM);
    Open("game.z64", fixtures::MakeN64Rom("GAME", {0x10000003, 0x11111111}, 4));
    EXPECT_EQ(ed.ListRows[0].text[0], "00000040");
    EXPECT_EQ(ed.ListRows[0].text[1], "10000003");
    EXPECT_NE(ed.ListRows[0].text[2].find("50"), std::string::npos) << ed.ListRows[0].text[2];
}

TEST_F(EditorTest, PagingKeys) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(256));
    SelectListRow(ed, 3);
    ListKeyDown(ed, ListKey::PageDown);
    EXPECT_EQ(ed.Image.CurrAddy, 36u); // the last row becomes the first
    EXPECT_EQ(ed.ListSelection, 3);
    ListKeyDown(ed, ListKey::PageUp);
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    EXPECT_EQ(ed.ListSelection, 3);
    ListKeyDown(ed, ListKey::Down, {true});
    EXPECT_EQ(ed.Image.CurrAddy, 36u);
    ListKeyDown(ed, ListKey::Up, {true});
    EXPECT_EQ(ed.Image.CurrAddy, 0u);

    ListKeyDown(ed, ListKey::Down); // a middle row: only the selection moves
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    EXPECT_EQ(ed.ListSelection, 4);
    SelectListRow(ed, 9);
    ListKeyDown(ed, ListKey::Down); // the last row of a full page scrolls by a word
    EXPECT_EQ(ed.Image.CurrAddy, 4u);
    EXPECT_EQ(ed.ListSelection, 9);
    EXPECT_EQ(ed.ListRows[0].text[1], "00001001");
    SelectListRow(ed, 0);
    ListKeyDown(ed, ListKey::Up);
    ListKeyDown(ed, ListKey::Up); // clamped at 0, the same page again
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    EXPECT_EQ(ed.ListSelection, 0);
    SelectListRow(ed, -1);
    ListKeyDown(ed, ListKey::Up);
    EXPECT_EQ(ed.ListSelection, 0);

    // Near the end the page is no longer full and Down stops scrolling.
    ed.Image.CurrAddy = 1024 - 40;
    ShowPage(ed);
    SelectListRow(ed, 9);
    ListKeyDown(ed, ListKey::Down);
    EXPECT_EQ(ed.Image.CurrAddy, 1024u - 36);
    ASSERT_EQ(ed.ListRows.size(), 9u);
    SelectListRow(ed, 8);
    ListKeyDown(ed, ListKey::Down);
    EXPECT_EQ(ed.Image.CurrAddy, 1024u - 36);
    EXPECT_EQ(ed.ListSelection, 8);
    ListKeyDown(ed, ListKey::PageDown); // past the end: fewer rows, or none
    EXPECT_EQ(ed.ListRows.size(), 0u);
}

TEST_F(EditorTest, WheelSteps) {
    Mode(MNU_PS2_RAM);
    MainWheel(ed, -120, false, true, 3); // no image
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    Open("dump.bin", Counting(256));
    SelectListRow(ed, 2);
    MainWheel(ed, -120, false, true, 3);
    EXPECT_EQ(ed.Image.CurrAddy, 12u);
    EXPECT_EQ(ed.ListSelection, -1);     // row 2's address is above the page now
    MainWheel(ed, -480, false, true, 3); // one message, one step
    EXPECT_EQ(ed.Image.CurrAddy, 24u);
    MainWheel(ed, 120, true, true, 3); // Ctrl: a whole page back, no overlap
    EXPECT_EQ(ed.Image.CurrAddy, 0u);
    MainWheel(ed, -120, true, true, 3);
    EXPECT_EQ(ed.Image.CurrAddy, 40u);
    MainWheel(ed, -120, false, false, 3); // pointer over the status bar
    MainWheel(ed, -120, false, true, 0);
    MainWheel(ed, 0, false, true, 3);
    EXPECT_EQ(ed.Image.CurrAddy, 40u);
    MainWheel(ed, -120, false, true, -1); // "a page per notch" setting
    EXPECT_EQ(ed.Image.CurrAddy, 80u);
    Edit(0, 1);
    MainWheel(ed, -120, false, true, 3);
    EXPECT_EQ(ed.Image.CurrAddy, 80u);

    int acc = 0;
    EXPECT_EQ(WheelNotch(acc, 60), 0);
    EXPECT_EQ(WheelNotch(acc, 60), 120);
    EXPECT_EQ(WheelNotch(acc, 60), 0);
    EXPECT_EQ(WheelNotch(acc, -60), 0); // a turn back starts again
    EXPECT_EQ(WheelNotch(acc, -60), -120);
    EXPECT_EQ(WheelNotch(acc, 240), 240);
}

// Rows of .data show the file's words, greyed and read-only; .bss and unmapped rows show 0, greyed.
TEST_F(EditorTest, RowsOutsideTheCodeSectionsShowTheFilesBytesGreyed) {
    Settings.TextColor = 0x000000, Settings.BackColor = 0xFFFFFF;
    fixtures::Bytes data(0x1200, 0);
    fixtures::PutWord(data, 0x1100, 0x00100008, 1); // a pointer in .data
    fixtures::PutWord(data, 0x1000, 0x03E00008, 1);
    Mode(MNU_PS2_ELF);
    Open("game.elf", fixtures::MakeElf(0x00100000,
                                       {{1, 0x6, 0x00100000, 0x1000, 0x100},
                                        {1, 0x3, 0x00100100, 0x1100, 0x10},
                                        {8, 0x3, 0x00100110, 0x1110, 0x10}},
                                       data));
    ed.Image.CurrAddy = 0x001000FC;
    ShowPage(ed);
    ASSERT_GE(ed.ListRows.size(), 7u);
    uint32_t t, b;
    EXPECT_FALSE(ed.ListRows[0].outside); // the code section's last word
    RowColors(ed, 0, t, b);
    EXPECT_EQ(t, 0x000000u);
    EXPECT_TRUE(ed.ListRows[1].outside);
    EXPECT_EQ(ed.ListRows[1].text[1], "00100008");
    RowColors(ed, 1, t, b);
    EXPECT_EQ(t, 0x7F7F7Fu);
    EXPECT_EQ(ed.ListRows[5].text[1], "00000000"); // .bss
    EXPECT_TRUE(ed.ListRows[5].outside);
    // Read-only as before, and the exports keep to the code sections.
    const fixtures::Bytes before = ed.Image.ELFData;
    Edit(1, 1);
    Type("12345678");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_EQ(ed.Image.ELFData, before);
    std::string out = tmp.path("all.txt").string();
    ASSERT_EQ(PrintDisFile(ed.Image, out.c_str(), 0, CODES_LISTING), 1);
    EXPECT_EQ(fixtures::ReadText(out).find("00100100"), std::string::npos);
}

TEST_F(EditorTest, EditedRowsTakeTheEditedColours) {
    Settings.TextColor = 1, Settings.BackColor = 2, Settings.EditedTextColor = 3,
    Settings.EditedBackColor = 4;
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    SetMark(ed.Image, 8);
    uint32_t t, b;
    RowColors(ed, 2, t, b);
    EXPECT_EQ(t, 3u);
    EXPECT_EQ(b, 4u);
    RowColors(ed, 1, t, b);
    EXPECT_EQ(t, 1u);
    EXPECT_EQ(b, 2u);
    RowColors(ed, 1000, t, b); // past the marks
    EXPECT_EQ(t, 1u);

    // ELF: the mark of the row's file offset; unmapped rows never look edited.
    fixtures::Bytes data(0x1100, 0);
    Mode(MNU_PS2_ELF);
    Open("game.elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x1000, 0x100}}, data));
    SetMark(ed.Image, 0x1004);
    SetMark(ed.Image, 0);
    RowColors(ed, 1, t, b);
    EXPECT_EQ(t, 3u);
    RowColors(ed, 0, t, b);
    EXPECT_EQ(t, 1u);
    ed.Image.CurrAddy = 0x00200000; // outside every code section
    RowColors(ed, 0, t, b);
    EXPECT_EQ(t, 1u);
}
