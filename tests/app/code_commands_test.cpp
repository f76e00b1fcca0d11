// Codes in and out in the editor: the pnach export, Apply Codes, Compare With File, and every code
// export read back by Apply Codes.
#include "main_fakes.h"

#include "app/Undo.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/Marks.h"
#include "core/codes/Pnach.h"

using fixtures::Bytes;

namespace {

class CodeCommands : public EditorTest {
  protected:
    // A PS2 ELF whose code section maps 0x00100000 to file offset 0x100, 0x40 bytes.
    std::string OpenElf(const std::string& name = "SLUS_209.46") {
        Bytes data(0x200, 0);
        for (uint32_t i = 0; i < 16; ++i)
            fixtures::PutWord(data, 0x100 + 4 * i, 0x1000 + i, 1);
        Mode(MNU_PS2_ELF);
        return Open(
            name, fixtures::MakeElf(0x00100000, {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x40}}, data));
    }
    // The ELF above in PS2 ELF mode, else 16 counting words in `mode`.
    std::string OpenIn(uint32_t mode) {
        if (mode == MNU_PS2_ELF) return OpenElf();
        Mode(mode);
        return Open("dump.bin", Counting(16));
    }
    // The value cell of a row, committed as typed.
    void EditValue(int row, const std::string& hex) {
        Edit(row, 1);
        Type(hex);
        EditBoxKey(ed, EditKey::Enter);
        EditBoxKey(ed, EditKey::Escape);
    }
    std::string Codes(const std::string& text) {
        return tmp.write("codes.txt", Bytes(text.begin(), text.end()));
    }
    void Apply(const std::string& path) {
        host.opens.push_back(std::make_pair(path, 0u));
        MainCommand(ed, MNU_APPLYCODES);
    }
    void Compare(const std::string& path) {
        host.opens.push_back(std::make_pair(path, 0u));
        MainCommand(ed, MNU_COMPARE);
    }
    uint32_t Word(uint32_t offset) const {
        return LoadWord(ed.Image.ELFData.data(), offset, Settings.CurrentMode.ByteOrder);
    }
};

} // namespace

TEST_F(CodeCommands, ItemsNeedAnImageAndPnachAPs2Processor) {
    for (uint32_t id : {MNU_APPLYCODES, MNU_COMPARE, MNU_CODES_PNACH})
        EXPECT_EQ(GetMenuState(ed, id), MS_GREYED) << id;
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(16));
    EXPECT_EQ(GetMenuState(ed, MNU_APPLYCODES), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_COMPARE), MS_ENABLED);
    EXPECT_EQ(GetMenuState(ed, MNU_CODES_PNACH), MS_GREYED); // nothing changed yet
    EditValue(0, "1");
    EXPECT_EQ(GetMenuState(ed, MNU_CODES_PNACH), MS_ENABLED);
    for (uint32_t mode : {MNU_PS1_RAM, MNU_N64_RAM_BE, MNU_N64_ROM}) {
        Mode(mode);
        EXPECT_EQ(GetMenuState(ed, MNU_CODES_PNACH), MS_GREYED) << mode;
        EXPECT_EQ(GetMenuState(ed, MNU_CODES_PS2), MS_ENABLED) << mode;
    }
    // A greyed item reached anyway writes nothing.
    host.saves.push_back(tmp.path("x.pnach").string());
    MainCommand(ed, MNU_CODES_PNACH);
    EXPECT_EQ(host.saveprompts, 0);
    Mode(MNU_PS2_ELF);
    EXPECT_EQ(GetMenuState(ed, MNU_CODES_PNACH), MS_ENABLED);
}

TEST_F(CodeCommands, PnachExportSuggestsTheCrcNameInAnElfMode) {
    std::string elf = OpenElf();
    uint32_t crc = 0;
    ASSERT_TRUE(PnachCRCOfFile(elf, crc));
    EditValue(1, "24020001");
    std::string out = tmp.path("out.pnach").string();
    host.saves.push_back(out);
    MainCommand(ed, MNU_CODES_PNACH);
    char crcText[9];
    std::snprintf(crcText, sizeof crcText, "%08X", crc);
    ASSERT_EQ(host.suggestedNames, std::vector<std::string>{"SLUS-20946_" + std::string(crcText) + ".pnach"});
    EXPECT_EQ(fixtures::ReadText(out), "// SLUS_209.46: 1 word\r\ngametitle=SLUS_209.46\r\n// CRC " +
                                           std::string(crcText) +
                                           "\r\n[SLUS_209.46]\r\npatch=1,EE,00100004,word,24020001\r\n");
    // Saved, then changed again: the CRC stays the one of the game as opened.
    MainCommand(ed, MNU_SAVE);
    EditValue(2, "0");
    host.saves.push_back(std::nullopt); // cancelled: nothing written
    MainCommand(ed, MNU_CODES_PNACH);
    EXPECT_EQ(host.suggestedNames.back(), "SLUS-20946_" + std::string(crcText) + ".pnach");

    // A RAM dump has no CRC to name the file by.
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(16));
    EditValue(0, "1");
    host.saves.push_back(out);
    MainCommand(ed, MNU_CODES_PNACH);
    EXPECT_EQ(host.suggestedNames.back(), "");
    EXPECT_EQ(fixtures::ReadText(out),
              "// dump.bin: 1 word\r\n[dump.bin]\r\npatch=1,EE,00000000,word,00000001\r\n");
}

TEST_F(CodeCommands, ApplyCodesStoresTheWritesAsOneMarkedUndoStep) {
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(16));
    const Bytes original = ed.Image.ELFData;
    Apply(Codes("// from a friend\r\n"
                "gametitle=Game\r\n"
                "[Infinite]\r\n"
                "20000004 DEADBEEF\r\n"
                "patch=1,EE,00000008,short,0000BEEF\r\n"
                "D0000010 00000001\r\n"
                "0000000D 000000AA\r\n"
                "2000F000 00000000\r\n"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].second, "Apply Codes");
    // The write the skipped condition governs is skipped with it.
    EXPECT_EQ(host.messages[0].first, "line 6: code type D is a condition; not applied\n"
                                      "line 7: under the condition on line 6; not applied\n"
                                      "line 8: address 0000F000 is outside the image; not applied\n"
                                      "2 writes applied, 3 lines skipped");
    EXPECT_EQ(Word(4), 0xDEADBEEFu);
    EXPECT_EQ(Word(8), 0x0000BEEFu);
    EXPECT_EQ(Word(0xC), 0x00001003u);
    for (uint32_t o = 0; o < 0x40; o += 4)
        EXPECT_EQ(IsMarked(ed.Image, o), o == 4 || o == 8) << o;
    EXPECT_EQ(ed.Image.eModified, 1u);
    EXPECT_EQ(ed.StatusText[0], "Modified");
    EXPECT_EQ(GetMenuState(ed, MNU_CODES_PS2), MS_ENABLED);
    EXPECT_EQ(ed.ListRows[1].text[1], "DEADBEEF"); // the page shows them
    ASSERT_EQ(ed.EditHistory.StepCount(), 1u);
    ASSERT_TRUE(ed.EditHistory.Undo());
    EXPECT_EQ(ed.Image.ELFData, original);
    for (uint32_t o = 0; o < 0x40; o += 4)
        EXPECT_FALSE(IsMarked(ed.Image, o)) << o;

    // A file that is no code list: the first notes and the counts.
    host.messages.clear();
    std::string junk;
    for (int i = 0; i < 40; ++i)
        junk += "not a code\n";
    Apply(Codes(junk));
    ASSERT_EQ(host.messages.size(), 1u);
    std::string report = host.messages[0].first;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 31);
    EXPECT_NE(report.find("line 30: "), std::string::npos);
    EXPECT_EQ(report.find("line 31: "), std::string::npos);
    EXPECT_NE(report.find("(10 more)\n0 writes applied, 40 lines skipped"), std::string::npos) << report;
    EXPECT_EQ(ed.EditHistory.StepCount(), 1u);

    // Cancelled or unreadable: nothing changes.
    host.messages.clear();
    host.opens.push_back(std::nullopt);
    MainCommand(ed, MNU_APPLYCODES);
    Apply(tmp.dir().string());
    EXPECT_EQ(host.messages, (std::vector<std::pair<std::string, std::string>>{
                                 {"Unable to open file (ApplyCodes,1).", "Error"}}));
    EXPECT_EQ(ed.Image.ELFData, original);
    EXPECT_EQ(ed.EditHistory.StepCount(), 1u);
}

TEST_F(CodeCommands, CompareMarksEveryDifferingWordInEveryModeKind) {
    struct Case {
        uint32_t mode;
        Bytes open, other;
        std::vector<uint32_t> marked; // image offsets
    };
    std::vector<uint32_t> words = Counting(32), changed = words;
    changed[0] ^= 1, changed[5] = 0, changed[31] = 0xFFFFFFFF;
    Bytes elfData(0x200, 0), elfChanged(0x200, 0);
    fixtures::PutWord(elfChanged, 0x104, 1, 1); // in the code section
    fixtures::PutWord(elfChanged, 0x13C, 2, 1); // its last word
    fixtures::PutWord(elfChanged, 0x180, 3, 1); // outside it: not listed, not marked
    const std::vector<fixtures::Section> sections = {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x40}};
    Case cases[] = {
        {MNU_PS2_RAM, fixtures::WordsToBytes(changed, 1), fixtures::WordsToBytes(words, 1), {0, 0x14, 0x7C}},
        {MNU_PS1_RAM, fixtures::WordsToBytes(changed, 1), fixtures::WordsToBytes(words, 1), {0, 0x14, 0x7C}},
        {MNU_N64_RAM_BE,
         fixtures::WordsToBytes(changed, 4),
         fixtures::WordsToBytes(words, 4),
         {0, 0x14, 0x7C}},
        // The other ROM in another layout reads as the same ROM (the mode splits off its header).
        {MNU_N64_ROM,
         fixtures::MakeN64Rom("CMP", changed, 4),
         fixtures::MakeN64Rom("CMP", words, 2),
         {0, 0x14, 0x7C}},
        {MNU_N64_PJ64, fixtures::MakePj64Save(changed), fixtures::MakePj64Save(words), {0, 0x14, 0x7C}},
        {MNU_PS2_ELF,
         fixtures::MakeElf(0x00100000, sections, elfChanged),
         fixtures::MakeElf(0x00100000, sections, elfData),
         {0x104, 0x13C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Mode(c.mode);
        Open("new", c.open);
        const Bytes before = ed.Image.ELFData;
        const size_t steps = ed.EditHistory.StepCount();
        Compare(tmp.write("old", c.other));
        EXPECT_EQ(ed.Image.ELFData, before); // only marked
        for (uint32_t o = 0; o + 4 <= ed.Image.ELFSize; o += 4) {
            bool want = std::find(c.marked.begin(), c.marked.end(), o) != c.marked.end();
            EXPECT_EQ(IsMarked(ed.Image, o), want) << o;
        }
        EXPECT_EQ(ed.StatusText[1], std::to_string(c.marked.size()) + " words differ");
        EXPECT_EQ(ed.EditHistory.StepCount(), steps + 1);
        EXPECT_EQ(GetMenuState(ed, MNU_SAVECHANGES), MS_ENABLED);
        ASSERT_TRUE(ed.EditHistory.Undo());
        for (uint32_t o = 0; o + 4 <= ed.Image.ELFSize; o += 4)
            EXPECT_FALSE(IsMarked(ed.Image, o)) << o;
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(CodeCommands, CompareReportsASizeDifferenceAndExportsTheDifference) {
    Mode(MNU_PS2_RAM);
    Open("new", Counting(4));
    std::vector<uint32_t> old = Counting(6);
    old[1] = 0;
    Compare(tmp.write("old", fixtures::WordsToBytes(old, 1)));
    EXPECT_EQ(ed.StatusText[1], "1 word differs");
    EXPECT_EQ(host.messages,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Sizes differ (00000018 and 00000010 bytes); the first 00000010 bytes compared.",
                   "Compare With File"}}));
    std::string out = tmp.path("diff.txt").string();
    host.saves.push_back(out);
    MainCommand(ed, MNU_CODES_PS2);
    EXPECT_EQ(fixtures::ReadText(out), "20000004 00001001\r\n");
    // Equal files: no step, nothing marked.
    host.messages.clear();
    const size_t steps = ed.EditHistory.StepCount();
    Compare(tmp.write("same", fixtures::WordsToBytes(Counting(4), 1)));
    EXPECT_EQ(ed.StatusText[1], "0 words differ");
    EXPECT_EQ(ed.EditHistory.StepCount(), steps);
    // An unreadable file: the loader's message, nothing marked.
    Compare(tmp.path("missing").string());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, "Unable to open file (LoadFile,1).");
}

// Marks that record differences are not edits: nothing asks to save, the page turns to the first
// difference, Ctrl+Down / Ctrl+Up step through the marked words, and Restore Original back to the
// saved words leaves the image unmodified.
TEST_F(CodeCommands, CompareLeavesModifiedAloneAndTurnsToTheFirstDifference) {
    Mode(MNU_PS2_RAM);
    std::vector<uint32_t> words = Counting(256), old = words;
    old[100] = 0, old[150] = 0, old[200] = 0;
    Open("new", words);
    Compare(tmp.write("old", fixtures::WordsToBytes(old, 1)));
    EXPECT_EQ(ed.Image.eModified, 0u);
    EXPECT_NE(ed.StatusText[0], "Modified");
    EXPECT_EQ(ed.StatusText[1], "3 words differ");
    ASSERT_GE(ed.ListSelection, 0);
    EXPECT_EQ(ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection), 400u);
    MainCommand(ed, MNU_NEXTMARK);
    EXPECT_EQ(ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection), 600u);
    MainCommand(ed, MNU_NEXTMARK);
    EXPECT_EQ(ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection), 800u);
    MainCommand(ed, MNU_NEXTMARK); // none after: stays, and says so
    EXPECT_EQ(ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection), 800u);
    EXPECT_EQ(ed.StatusText[1], "No marked word after this row");
    MainCommand(ed, MNU_PREVMARK);
    EXPECT_EQ(ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection), 600u);
    // Edits are marked words too; Restore Original back to the saved words clears Modified.
    EditValue(ed.ListSelection + 1, "0");
    EXPECT_EQ(ed.Image.eModified, 1u);
    auto select = [&](uint32_t p) {
        ed.Image.CurrAddy = p;
        ShowPage(ed);
        SelectListRow(ed, 0);
    };
    select(700);
    MainCommand(ed, MNU_PREVMARK);
    EXPECT_EQ(ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection), 604u);
    MainCommand(ed, MNU_RESTORE);
    EXPECT_EQ(Word(604), 0x1000u + 151);
    EXPECT_EQ(ed.Image.eModified, 1u); // the differences are still marked
    for (uint32_t p : {400u, 600u, 800u}) {
        select(p);
        MainCommand(ed, MNU_RESTORE);
    }
    EXPECT_EQ(ed.Image.eModified, 0u);
    EXPECT_NE(ed.StatusText[0], "Modified");
    EXPECT_TRUE(MainClose(ed, true));
    EXPECT_TRUE(host.questions.empty());
}

// Each export's code file, applied to the image as opened, gives back the same words and marks.
TEST_F(CodeCommands, EveryCodeExportAppliesBackToTheSameEdits) {
    struct Case {
        uint32_t mode, exportCmd;
    } cases[] = {{MNU_PS2_RAM, MNU_CODES_PS2},    {MNU_PS2_ELF, MNU_CODES_PS2},
                 {MNU_PS1_RAM, MNU_CODES_PS1},    {MNU_N64_RAM_BE, MNU_CODES_N64},
                 {MNU_N64_RAM_LE, MNU_CODES_N64}, {MNU_PS2_RAM, MNU_CODES_PNACH},
                 {MNU_PS2_ELF, MNU_CODES_PNACH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.exportCmd);
        const std::string image = OpenIn(c.mode);
        const Bytes original = ed.Image.ELFData;
        EditValue(0, "27BDFFF0");
        EditValue(3, "0");
        EditValue(4, "FFFFFFFF");
        const Bytes edited = ed.Image.ELFData;
        const std::vector<uint8_t> marks = ed.Image.ModData;
        std::string codes = tmp.path("codes.txt").string();
        host.saves.push_back(codes);
        MainCommand(ed, c.exportCmd);

        host.opens.push_back(std::make_pair(image, 0u)); // the changes dropped at "Save before exit?"
        MainCommand(ed, MNU_OPEN);
        ASSERT_EQ(ed.Image.ELFData, original);
        host.messages.clear();
        Apply(codes);
        uint32_t lines = c.exportCmd == MNU_CODES_PS1 || c.exportCmd == MNU_CODES_N64 ? 6 : 3;
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].first, std::to_string(lines) + " writes applied, 0 lines skipped");
        EXPECT_EQ(ed.Image.ELFData, edited);
        EXPECT_EQ(ed.Image.ModData, marks);
        EXPECT_EQ(ed.EditHistory.StepCount(), 1u);
    }
}

// In the N64 ROM mode codes address RAM: the boot segment (ROM 00001000 on, 1 MiB) is loaded at
// the header's entry point, 80000400 here. Words outside it have no code.
TEST_F(CodeCommands, RomCodesAddressTheBootSegmentInRam) {
    Mode(MNU_N64_ROM);
    std::vector<uint32_t> words(0x400, 0); // ROM 0x40 to 0x1040
    words[(0x1000 - 0x40) / 4] = 0x3C048000;
    Open("game.z64", fixtures::MakeN64Rom("ROMCODES", words, 4));
    ed.Image.CurrAddy = 0x1000 - 0x40;
    ShowPage(ed);
    SelectListRow(ed, 0);
    MainCommand(ed, MNU_COPY_N64);
    EXPECT_EQ(host.clipboard, "81000400 3C04\r\n81000402 8000\r\n");

    // A row before the boot segment: nothing copied, the status says why.
    host.clipboard = "kept";
    ed.Image.CurrAddy = 0;
    ShowPage(ed);
    SelectListRow(ed, 1);
    MainCommand(ed, MNU_COPY_N64);
    EXPECT_EQ(host.clipboard, "kept");
    EXPECT_EQ(ed.StatusText[1].rfind("Address 00000044 is outside the ROM's boot segment", 0), 0u)
        << ed.StatusText[1];

    // Apply Codes writes the boot code at its ROM offset, not at file offset 0x400.
    const Bytes before = ed.Image.ELFData;
    Apply(Codes("81000400 2400\n81000000 1111\n"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first,
              "line 2: address 00000000 is outside the ROM's boot segment; not applied\n"
              "1 write applied, 1 line skipped");
    EXPECT_EQ(Word(0x1000 - 0x40), 0x24008000u);
    EXPECT_EQ(Word(0x400 - 0x40), 0u);
    EXPECT_TRUE(IsMarked(ed.Image, 0x1000 - 0x40));

    // Saving the changes as codes gives them at their RAM addresses; a changed word outside the
    // segment refuses the export rather than write a code that means something else.
    std::string out = tmp.path("codes.txt").string();
    host.saves.push_back(out);
    MainCommand(ed, MNU_CODES_N64);
    EXPECT_EQ(fixtures::ReadText(out), "81000400 2400\r\n81000402 8000\r\n");
    EditValue(1, "1");
    host.messages.clear();
    host.saves.push_back(out);
    MainCommand(ed, MNU_CODES_N64);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first.rfind("Address 00000044 is outside the ROM's boot segment", 0), 0u);
    EXPECT_EQ(fixtures::ReadText(out), "81000400 2400\r\n81000402 8000\r\n");
}

// Apply Codes on an N64 cheat database offers the image's cheats and applies the one picked.
TEST_F(CodeCommands, ApplyCodesOffersTheCheatsOfADatabase) {
    Mode(MNU_N64_RAM_BE);
    Open("ram.bin", std::vector<uint32_t>(8, 0));
    const std::string db = Codes("[635A2BFF-8B022326-C:45]\r\nName=Super Mario 64 (U)\r\n"
                                 "Cheat0=\"Infinite Lives\",80000005 0064\r\n"
                                 "Cheat1=\"Have 120 Stars\",81000008 0078,D0000001 0020,80000009 0001\r\n");
    host.choices.push_back(std::nullopt); // cancelled: nothing changes
    Apply(db);
    ASSERT_EQ(host.offered.size(), 1u);
    EXPECT_EQ(host.offered[0], (std::vector<std::string>{"Infinite Lives", "Have 120 Stars"}));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ed.EditHistory.StepCount(), 0u);

    host.choices.push_back(1);
    Apply(db);
    EXPECT_EQ(Word(8), 0x00780000u);
    EXPECT_EQ(Word(4), 0u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, "line 4 (code 2): code type D0 is a condition; not applied\n"
                                      "line 4 (code 3): under the condition on line 4 (code 2); not applied\n"
                                      "1 write applied, 2 lines skipped");
    EXPECT_EQ(ed.EditHistory.StepCount(), 1u);

    // Two cheats of one title are offered by the names that pick them, and the one picked applies.
    const std::string twice = Codes("[635A2BFF-8B022326-C:45]\r\nName=Super Mario 64 (U)\r\n"
                                    "Cheat16=\"Max\\Clutch\",80000005 0011\r\nCheat17=\"Max\\Clutch\",80000006 0022\r\n");
    host.choices.push_back(1);
    Apply(twice);
    ASSERT_EQ(host.offered.size(), 3u);
    EXPECT_EQ(host.offered[2], (std::vector<std::string>{"Max\\Clutch#1", "Max\\Clutch#2"}));
    EXPECT_EQ(Word(4), 0x00002200u);
}

// Project64's current file and Mupen64Plus's database offer the ROM's cheats as the old form does.
TEST_F(CodeCommands, ApplyCodesOffersTheRomsCheatsOfEveryDatabaseForm) {
    const std::string forms[] = {
        "[635A2BFF-8B022326-C:45]\r\nName=Super Mario 64 (U)\r\n\r\n$Infinite Lives\r\n80000005 0064\r\n\r\n"
        "[12345678-9ABCDEF0-C:45]\r\nName=Other Game (E)\r\n\r\n$Infinite Lives\r\n81000402 0001\r\n\r\n"
        "$Moon Jump\r\nD0000401 0020\r\n81000404 0002\r\n",
        "crc 635A2BFF-8B022326-C:45\ngn Super Mario 64 (U)\n cn Infinite Lives\n  80000005 0064\n\n"
        "crc 12345678-9ABCDEF0-C:45\ngn Other Game (E)\n cn Infinite Lives\n  81000402 0001\n"
        " cn Moon Jump\n  D0000401 0020\n  81000404 0002\n",
    };
    Mode(MNU_N64_ROM);
    for (const std::string& text : forms) {
        Open("game.z64", fixtures::MakeN64Rom("GAME", std::vector<uint32_t>(0x3F4, 0), 4));
        host.offered.clear();
        host.messages.clear();
        host.choices.push_back(0);
        Apply(Codes(text));
        ASSERT_EQ(host.offered.size(), 1u) << text;
        EXPECT_EQ(host.offered[0], (std::vector<std::string>{"Infinite Lives", "Moon Jump"}));
        EXPECT_EQ(Word(0xFC0), 1u) << "RAM 80000400 is ROM 00001000";
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].first, "1 write applied, 0 lines skipped");
    }
}

// Rows copied as codes paste back as Apply Codes applies them: at their own addresses, one undo
// step, the words marked, and a note only for a line not applied.
TEST_F(CodeCommands, PastedCodeLinesApplyAsApplyCodes) {
    struct Case {
        uint32_t mode, copyCmd;
    } cases[] = {{MNU_PS2_RAM, MNU_COPY_PS2}, {MNU_PS2_ELF, MNU_COPY_PS2},    {MNU_PS1_RAM, MNU_COPY_PS1},
                 {MNU_N64_RAM_BE, MNU_COPY_N64}, {MNU_PS2_RAM, MNU_COPY_PNACH}, {MNU_PS2_ELF, MNU_COPY_PNACH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.copyCmd);
        const std::string image = OpenIn(c.mode);
        const Bytes original = ed.Image.ELFData;
        EditValue(0, "27BDFFF0");
        EditValue(2, "FFFFFFFF");
        const Bytes edited = ed.Image.ELFData;
        SelectListRow(ed, 0);
        ExtendListSelection(ed, 2);
        MainCommand(ed, c.copyCmd);
        host.opens.push_back(std::make_pair(image, 0u)); // the changes dropped
        MainCommand(ed, MNU_OPEN);
        ASSERT_EQ(ed.Image.ELFData, original);
        SelectListRow(ed, 6); // codes go where they say, not to the selected row
        MainCommand(ed, MNU_PASTE);
        EXPECT_EQ(ed.Image.ELFData, edited) << host.clipboard << ed.StatusText[1];
        const uint32_t base = c.mode == MNU_PS2_ELF ? 0x100 : 0; // the code section's file offset
        for (uint32_t row = 0; row < 4; ++row)
            EXPECT_EQ(IsMarked(ed.Image, base + 4 * row), row < 3) << row;
        EXPECT_EQ(ed.EditHistory.StepCount(), 1u);
        EXPECT_EQ(ed.StatusText[0], "Modified");
        EXPECT_TRUE(host.messages.empty());
        ASSERT_TRUE(ed.EditHistory.Undo());
        EXPECT_EQ(ed.Image.ELFData, original);
    }
    // The cheat window's lines with their group header; a line not applied is noted as Apply Codes notes it.
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(16));
    host.clipboard = "// snap1.bin: 1 word\r\n[snap1.bin]\r\npatch=1,EE,00000008,word,00000063\r\n"
                     "D0000010 00000001\r\n0000000C 000000AA\r\n";
    MainCommand(ed, MNU_PASTE);
    EXPECT_EQ(Word(8), 0x63u);
    EXPECT_EQ(Word(0xC), 0x1003u);
    EXPECT_EQ(ed.StatusText[1], "1 write applied, 2 lines skipped");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], std::make_pair(std::string("line 4: code type D is a condition; not applied\n"
                                                           "line 5: under the condition on line 4; not applied\n"
                                                           "1 write applied, 2 lines skipped"),
                                               std::string("Paste")));
}
