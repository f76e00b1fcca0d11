// View > Full Coprocessor 2: the list, the edit box and the second settings file follow the switch;
// and what the edit box says of a word it stores.
#include "app/Process.h"
#include "main_fakes.h"

#include "app/CommandTable.h"
#include "app/EditorPrefs.h"
#include "core/image/Prefs.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"

namespace {

class FullCop2 : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Mode(MNU_PS2_RAM);
        Open("vu.bin", std::vector<uint32_t>{0x4BE1634A, 0x00000000});
    }
};

} // namespace

TEST_F(FullCop2, SwitchesTheTextsAndIsKept) {
    EXPECT_FALSE(MenuChecked(ed, MNU_FULLCOP2));
    EXPECT_EQ(ed.ListRows[0].text[2], "Unknown Instruction. WTF!?");

    MainCommand(ed, MNU_FULLCOP2);
    EXPECT_TRUE(MenuChecked(ed, MNU_FULLCOP2));
    EXPECT_EQ(ed.ListRows[0].text[2], "VMADDz.xyzw VF13,VF12,VF1z");
    EXPECT_EQ(EditorPrefs().Get("fullCop2"), "1");

    // What the list shows, the edit box takes.
    Edit(1, 2);
    Type("VADD.xyz VF1,VF2,VF3");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_EQ(ed.ListRows[1].text[1], "4BC31068");
    EXPECT_EQ(ed.ListRows[1].text[2], "VADD.xyz  VF1,VF2,VF3");

    MainCommand(ed, MNU_FULLCOP2);
    EXPECT_EQ(ed.ListRows[1].text[2], "Unknown Instruction. WTF!?");
    EXPECT_EQ(EditorPrefs().Get("fullCop2"), "0");

    // The kept choice comes back at the next start.
    EditorPrefs().Set("fullCop2", "1");
    LoadDecodePrefs();
    EXPECT_TRUE(Decoding.fullCop2);
}

// A J whose target the word cannot hold is stored as described, and the status bar says so.
TEST_F(FullCop2, JumpTargetsTheWordCannotHoldShowInTheStatusBar) {
    Edit(1, 2);
    Type("J 10000000");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_EQ(ed.ListRows[1].text[1], "08000000");
    EXPECT_EQ(ed.StatusText[1], "jump target 10000000 encoded as 00000000");
}
