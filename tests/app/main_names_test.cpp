// Names typed in the editor and their file beside the image, undo and redo of naming, functions
// found without names, Export Symbols As, and sized names on the page and in the status bar.
#include "main_fakes.h"

#include "app/EditLoop.h"
#include "app/SymbolCommands.h"
#include "core/image/ImageState.h"

namespace {

// start calls func (00000010) and builds its address with a LUI pair.
const std::vector<uint32_t> kCode = fixtures::CallerCode(0, false);

struct NamingHost : ScriptedHost {
    std::deque<std::string> typed;  // answers to the text prompt; none cancels
    std::vector<std::string> shown; // what each prompt held when it opened
    bool PromptText(const std::string&, const std::string&, std::string& text) override {
        shown.push_back(text);
        if (typed.empty()) return false;
        text = typed.front();
        typed.pop_front();
        return true;
    }
};

class Names : public EditorTest {
  protected:
    NamingHost names;
    std::string image, namesFile;

    void SetUp() override {
        EditorTest::SetUp();
        AttachEditor(ed, &names, &view);
        Mode(MNU_PS2_RAM);
        image = tmp.write("dump.bin", fixtures::WordsToBytes(kCode, 1));
        namesFile = tmp.path("dump.bin.sym").string();
        OpenImage();
    }
    void OpenImage() {
        names.opens.push_back(std::make_pair(image, 0u));
        MainCommand(ed, MNU_OPEN);
    }
    void Name(const std::string& typed) {
        names.typed.push_back(typed);
        MainCommand(ed, MNU_NAMEADDRESS);
    }
    std::string NamesText() { return fixtures::ReadText(namesFile); }
};

} // namespace

TEST_F(Names, TypedNamesLiveInAFileBesideTheImageAndComeBackWithIt) {
    // The selected JAL offers its target; the first name asks where its file goes.
    SelectListRow(ed, 0);
    names.saves.push_back(namesFile);
    Name("00000010 PlayerUpdate");
    ASSERT_EQ(names.shown.size(), 1u);
    EXPECT_EQ(names.shown[0], "00000010");
    ASSERT_EQ(names.suggestedNames.size(), 1u);
    EXPECT_EQ(names.suggestedNames[0], image + ".sym");
    EXPECT_EQ(names.saveTitles, std::vector<std::string>{"Save Typed Names As"});
    EXPECT_EQ(NamesText(), "00000010 PlayerUpdate\n");
    EXPECT_EQ(ed.ListRows[4].label, "PlayerUpdate");
    EXPECT_EQ(ed.ListRows[0].text[2], "JAL       PlayerUpdate");
    EXPECT_EQ(ed.StatusText[1], "00000010 named PlayerUpdate");
    EXPECT_EQ(ed.ListSelection, 4); // the named row, for Enter and F2

    // Renaming offers the name it has and asks no more where the file goes.
    SelectListRow(ed, 4);
    Name("00000010 Update");
    EXPECT_EQ(names.shown.back(), "00000010 PlayerUpdate");
    EXPECT_EQ(names.suggestedNames.size(), 1u);
    EXPECT_EQ(NamesText(), "00000010 Update\n");
    Name("Update-8 setup");
    EXPECT_EQ(NamesText(), "00000008 setup\n00000010 Update\n");
    EXPECT_EQ(ed.ListSelection, 2);

    // Refused text changes nothing.
    Name("00000010 two words");
    EXPECT_EQ(ed.StatusText[1], "A name holds no blanks.");
    Name("nowhere name");
    EXPECT_EQ(ed.StatusText[1], "Unknown name \"nowhere\".");
    Name("00000010 9lives");
    EXPECT_EQ(NamesText(), "00000008 setup\n00000010 Update\n");

    // Closed and opened again: the names are back, and Go To takes them.
    OpenImage();
    EXPECT_EQ(ed.ListRows[4].label, "Update");
    EXPECT_EQ(ed.ListRows[2].label, "setup");
    Name("00000008");
    EXPECT_EQ(ed.ListRows[2].label, "");
    EXPECT_EQ(NamesText(), "00000010 Update\n");
}

TEST_F(Names, UndoAndRedoTakeNamingAndEditsInTheOrderMade) {
    names.saves.push_back(namesFile);
    Name("00000010 first");
    Edit(1, 1);
    Type("00000001");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    Name("00000010 second");
    EXPECT_EQ(ed.ListRows[4].label, "second");

    MainCommand(ed, MNU_UNDO); // the rename
    EXPECT_EQ(ed.ListRows[4].label, "first");
    EXPECT_EQ(NamesText(), "00000010 first\n");
    EXPECT_EQ(ed.ListRows[1].text[1], "00000001");
    MainCommand(ed, MNU_UNDO); // the edit
    EXPECT_EQ(ed.ListRows[1].text[1], "00000000");
    EXPECT_EQ(ed.ListRows[4].label, "first");
    MainCommand(ed, MNU_UNDO); // the first name
    EXPECT_EQ(ed.ListRows[4].label, "");
    EXPECT_EQ(NamesText(), "");
    EXPECT_EQ(GetMenuState(ed, MNU_UNDO), MS_GREYED);

    MainCommand(ed, MNU_REDO);
    EXPECT_EQ(ed.ListRows[4].label, "first");
    MainCommand(ed, MNU_REDO);
    EXPECT_EQ(ed.ListRows[1].text[1], "00000001");
    MainCommand(ed, MNU_REDO);
    EXPECT_EQ(ed.ListRows[4].label, "second");
    EXPECT_EQ(GetMenuState(ed, MNU_REDO), MS_GREYED);
    EXPECT_EQ(NamesText(), "00000010 second\n");
}

TEST_F(Names, FoundFunctionsAreLighterYieldAndAreExportedOnlyWhenAsked) {
    names.saves.push_back(namesFile);
    Name("00000000 start");
    MainCommand(ed, MNU_FINDFUNCTIONS);
    EXPECT_EQ(ed.StatusText[1], "1 function found");
    EXPECT_EQ(ed.ListRows[4].label, "func_00000010");
    EXPECT_TRUE(ed.ListRows[4].labelFound);
    EXPECT_FALSE(ed.ListRows[0].labelFound);
    EXPECT_TRUE(ed.ListRows[5].endsFunction); // the found one runs to the end of the image
    EXPECT_EQ(NamesText(), "00000000 start\n"); // found names stay out of the names file

    // Exported in the form picked from the list, with or without the found ones.
    const std::string out = tmp.path("out.txt").string();
    names.choices.push_back(2);
    names.answers.push_back(false);
    names.saves.push_back(out);
    MainCommand(ed, MNU_EXPORTSYMBOLS);
    ASSERT_EQ(names.offered.size(), 1u);
    ASSERT_EQ(names.offered[0].size(), 8u);
    EXPECT_EQ(names.offered[0][2].substr(0, 6), "splat ");
    EXPECT_EQ(names.offered[0][3].substr(0, 6), "pcsx2 ");
    EXPECT_EQ(fixtures::ReadText(out), "start = 0x00000000;\n");
    names.choices.push_back(6);
    names.answers.push_back(true);
    names.saves.push_back(out);
    MainCommand(ed, MNU_EXPORTSYMBOLS);
    EXPECT_EQ(fixtures::ReadText(out), "start 0x00000000 l\nfunc_00000010 0x00000010 f\n");
    names.choices.push_back(std::nullopt); // cancelled: nothing asked after it
    MainCommand(ed, MNU_EXPORTSYMBOLS);
    EXPECT_EQ(names.saveprompts, 3);
}

TEST_F(Names, SizedNamesLabelTheirRowsAndTypedDataShowsItsValue) {
    const std::string text = "start = 0x00000000; // type:func size:0x8\n"
                             "gTable = 0x00000008; // type:s16 size:0x8\n"
                             "gWord = 0x00000010; // type:u32\n";
    names.opens.push_back(std::make_pair(tmp.write("dump.splat", fixtures::Bytes(text.begin(), text.end())), 0u));
    MainCommand(ed, MNU_LOADSYMBOLS);
    EXPECT_EQ(ed.ListRows[0].label, "start");
    EXPECT_FALSE(ed.ListRows[0].endsFunction);
    EXPECT_TRUE(ed.ListRows[1].endsFunction);
    EXPECT_EQ(ed.ListRows[2].label, "gTable");
    EXPECT_EQ(ed.ListRows[3].label, "gTable+4");
    EXPECT_EQ(ed.ListRows[4].label, "gWord");
    EXPECT_EQ(ed.ListRows[5].label, "");
    SelectListRow(ed, 3);
    EXPECT_NE(ed.StatusText[1].find("gTable+4 (s16) = 16, 9348"), std::string::npos) << ed.StatusText[1];
    SelectListRow(ed, 4);
    EXPECT_NE(ed.StatusText[1].find("gWord (u32) = 65011720"), std::string::npos) << ed.StatusText[1];

    Symbol f32;
    f32.name = "speed", f32.address = 0, f32.size = 4, f32.kind = SymbolKind::Data, f32.type = DataType::F32;
    EXPECT_EQ(TypedValueText(f32, 0, 0x3FC00000, 0, BO_LE32), "speed (f32) = 1.5");
    f32.type = DataType::U8;
    EXPECT_EQ(TypedValueText(f32, 0, 0x04030201, 0, BO_LE32), "speed (u8) = 1, 2, 3, 4");
    EXPECT_EQ(TypedValueText(f32, 0, 0x04030201, 0, BO_BE32), "speed (u8) = 4, 3, 2, 1");
    f32.type = DataType::S64;
    EXPECT_EQ(TypedValueText(f32, 0, 0xFFFFFFFF, 0xFFFFFFFF, BO_LE32), "speed (s64) = -1");
}
