// The editor on save states: the offer to switch to a state's mode, editing and saving it back.
#include "main_fakes.h"

#include "app/HeaderView.h"

#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/files/SaveStates.h"
#include "fixtures/StateFixtures.h"

using fixtures::Bytes;

TEST_F(EditorTest, AStateIsOfferedItsModeThenEditedAndSavedAsAState) {
    const Bytes ram = fixtures::StateRam(32u << 20);
    const std::string path = tmp.write("game.p2s", fixtures::MakeP2s(ram, 93));
    Mode(MNU_PS2_ELF);
    host.answers = {true};
    ASSERT_TRUE(OpenPath(ed, path, 0));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Warning: This looks like a PCSX2 save state. Open it in PCSX2 State mode?");
    EXPECT_EQ(GetMenuState(ed, MNU_P2S), MS_CHECKED);
    EXPECT_EQ(GetMenuState(ed, MNU_HEADERS), MS_ENABLED);
    HeaderView headers;
    OpenHeaderView(ed.Image, headers);
    EXPECT_EQ(headers.choices, std::vector<std::string>{"PCSX2 Save State"});
    ASSERT_FALSE(headers.rows.empty());
    EXPECT_EQ(headers.rows[0].name, "Version");
    ed.Image.CurrAddy = 0x1000;
    ShowPage(ed);
    Edit(0, 1);
    Type("24020005");
    EndEdit(ed, EndHow::Commit);
    MainCommand(ed, MNU_SAVE);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().first;
    // Read back as a state: the edit is in its RAM.
    ImageState back(Settings.CurrentMode);
    ASSERT_TRUE(OpenImage(back, path, 1));
    EXPECT_EQ(LoadWord(back.ELFData.data(), 0x1000, BO_LE32), 0x24020005u);
    EXPECT_EQ(LoadWord(back.ELFData.data(), 0x1004, BO_LE32), LoadWord(ram.data(), 0x1004, BO_LE32));
}

TEST_F(EditorTest, OnlyAModeThatCannotReadAStateIsOfferedOne) {
    const Bytes pj = fixtures::MakePj64State(fixtures::StateRam(4u << 20), false);
    const std::string old = tmp.write("old.pj", pj), duck = tmp.write("s.sav",
                                                                       fixtures::MakeDuckStation(fixtures::StateRam(2u << 20), 2));
    const struct {
        uint32_t mode;
        std::string path;
        const char* question; // none when empty
    } cases[] = {
        {MNU_DUCKSTATION, old, "Warning: This looks like a Project64 save state. Open it in Project64 State mode?"},
        {MNU_PS1_RAM, duck, "Warning: This looks like a DuckStation save state. Open it in DuckStation State mode?"},
        {MNU_N64_PJ64, old, ""}, // the PJ64 Save mode reads the older layout itself
        {MNU_PJ64, old, ""},
        {MNU_DUCKSTATION, duck, ""},
    };
    for (const auto& c : cases) {
        Mode(c.mode);
        host.questions.clear();
        host.answers = {false};
        OpenPath(ed, c.path, 0);
        EXPECT_EQ(host.questions.empty() ? std::string() : host.questions[0], c.question) << c.mode;
    }
}
