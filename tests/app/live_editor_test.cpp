// The editor attached to a running game (the test PINE server and a shared-memory object): the page
// follows the game, edits and undo go into it, frozen words are held, and a game that goes away
// stops the refresh.
#include "main_fakes.h"

#include "app/Live.h"
#include "core/image/WordAccess.h"
#include "fixtures/PineServer.h"

#include <cstdlib>

using fixtures::PineServer;

namespace {

struct LiveHost : ScriptedHost {
    std::string target;
    std::vector<LiveCandidate> offered;
    bool ChooseLiveTarget(const std::vector<LiveCandidate>& found, std::string& chosen) override {
        offered = found;
        if (target.empty()) return false;
        chosen = target;
        return true;
    }
};

class LiveEditorTest : public EditorTest {
  protected:
    LiveHost live;
    std::unique_ptr<PineServer> server;
    void SetUp() override {
        EditorTest::SetUp();
        AttachEditor(ed, &live, &view);
        setenv("XDG_RUNTIME_DIR", tmp.dir().c_str(), 1);
        server = std::make_unique<PineServer>(tmp.path("pcsx2.sock").string());
        server->Load(fixtures::WordsToBytes(Counting(64), 1));
    }
    void Attach() {
        live.target = "pine";
        MainCommand(ed, MNU_ATTACH);
    }
    void Tick() { MainCommand(ed, LIVE_REFRESH); }
};

TEST_F(LiveEditorTest, AttachShowsTheGamesRamUnderItsName) {
    EXPECT_FALSE(MenuEnabled(ed, MNU_DETACH));
    Attach();
    ASSERT_TRUE(IsLive(ed)) << (live.messages.empty() ? "" : live.messages[0].first);
    // DuckStation's objects in /dev/shm are the whole machine's (other tests make them too): only
    // the PCSX2 sockets are this test's own.
    std::vector<std::string> pcsx2;
    for (const LiveCandidate& c : live.offered)
        if (c.label.rfind("PCSX2", 0) == 0) pcsx2.push_back(c.label);
    EXPECT_EQ(pcsx2, std::vector<std::string>{"PCSX2 slot 28011: TEST GAME [SLUS-20001]"});
    EXPECT_EQ(ed.MainTitle, "ELF Vorpane v1.01 - TEST GAME");
    EXPECT_EQ(Settings.CurrentMode, SysVars[MODE_PS2_RAM]);
    EXPECT_TRUE(MenuChecked(ed, MNU_PS2_RAM));
    EXPECT_EQ(ed.Image.ELFSize, 0x2000000u);
    EXPECT_EQ(ed.ListRows[3].text[1], "00001003");
    EXPECT_FALSE(MenuEnabled(ed, MNU_SAVE)); // no file to overwrite; Save As writes a snapshot
    EXPECT_TRUE(MenuEnabled(ed, MNU_SAVEAS));
    EXPECT_TRUE(MenuEnabled(ed, MNU_DETACH));

    MainCommand(ed, MNU_DETACH);
    EXPECT_FALSE(IsLive(ed));
    EXPECT_EQ(ed.MainTitle, "ELF Vorpane v1.01");
    EXPECT_EQ(ed.ListRows[3].text[1], "00001003"); // the last snapshot stays
}

TEST_F(LiveEditorTest, TheShownRowsFollowTheGameAndChangesStandOut) {
    Attach();
    server->Poke32(8, 0xCAFEF00D);
    server->Poke32(0x400, 1); // not shown: not read
    const int before = server->requests();
    Tick();
    EXPECT_EQ(server->requests(), before + 1);
    EXPECT_EQ(ed.ListRows[2].text[1], "CAFEF00D");
    uint32_t text, back, plainText, plainBack;
    RowColors(ed, 2, text, back);
    RowColors(ed, 1, plainText, plainBack);
    EXPECT_NE(back, plainBack);
    for (uint32_t i = 0; i < LiveChangedTicks; ++i)
        Tick();
    RowColors(ed, 2, text, back);
    EXPECT_EQ(back, plainBack); // only for a moment
    EXPECT_EQ(LoadWord(ed.Image.ELFData.data(), 0x400, BO_LE32), 0u);
}

TEST_F(LiveEditorTest, EditsAndUndoGoIntoTheGame) {
    Attach();
    SelectListRow(ed, 2);
    ListDoubleClick(ed, 1);
    Type("24020001");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_EQ(server->Peek32(8), 0x24020001u);
    EXPECT_EQ(ed.ListRows[2].text[1], "24020001");
    MainCommand(ed, MNU_UNDO);
    EXPECT_EQ(server->Peek32(8), 0x1002u);
    EXPECT_EQ(ed.ListRows[2].text[1], "00001002");
    MainCommand(ed, MNU_REDO);
    EXPECT_EQ(server->Peek32(8), 0x24020001u);

    // The game keeps its own word: the edit is not stored, and a message says so.
    server->beforeReply = [](std::vector<uint8_t>& ram) { ram[12] = 0x77; };
    SelectListRow(ed, 3);
    ListDoubleClick(ed, 1);
    Type("0");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    ASSERT_FALSE(live.messages.empty());
    EXPECT_NE(live.messages.back().first.find("Unable to write to the game"), std::string::npos);
    EXPECT_EQ(ed.ListRows[3].text[1], "00001003");
}

TEST_F(LiveEditorTest, FrozenWordsAreHeld) {
    Attach();
    SelectListRow(ed, 4);
    EXPECT_FALSE(MenuEnabled(ed, MNU_UNFREEZE));
    MainCommand(ed, MNU_FREEZE);
    server->Poke32(16, 0);
    Tick();
    EXPECT_EQ(server->Peek32(16), 0x1004u);
    EXPECT_EQ(ed.ListRows[4].text[1], "00001004");
    MainCommand(ed, MNU_UNFREEZE);
    server->Poke32(16, 0);
    Tick();
    EXPECT_EQ(server->Peek32(16), 0u);
}

TEST_F(LiveEditorTest, AGameThatGoesAwayStopsTheRefresh) {
    Attach();
    server.reset();
    Tick();
    EXPECT_EQ(ed.StatusText[1].rfind("The game is gone (PCSX2 closed the connection", 0), 0u)
        << ed.StatusText[1];
    EXPECT_FALSE(MenuEnabled(ed, MNU_FREEZE));
    EXPECT_FALSE(MenuEnabled(ed, MNU_SNAPSHOT));
    Tick(); // stays stopped, says nothing new
    EXPECT_TRUE(IsLive(ed));
}

TEST_F(LiveEditorTest, NothingToAttachToKeepsTheImage) {
    Mode(MNU_PS2_RAM);
    live.opens.push_back(std::make_pair(tmp.write("dump.bin", fixtures::WordsToBytes(Counting(16), 1)), 0u));
    MainCommand(ed, MNU_OPEN);
    ASSERT_EQ(ed.ListRows.size(), 10u);
    server.reset();
    Attach();
    EXPECT_FALSE(IsLive(ed));
    ASSERT_EQ(live.messages.size(), 1u);
    EXPECT_EQ(live.messages[0].first,
              "no PCSX2 PINE socket at " + tmp.path("pcsx2.sock").string() + ": is PINE enabled?");
    EXPECT_EQ(ed.ListRows[1].text[1], "00001001");
    EXPECT_TRUE(ed.ImageHasFile);
}

TEST_F(LiveEditorTest, TakeSnapshotWritesTheWholeRam) {
    Attach();
    server->Poke32(0x1FFFFFC, 0x11223344);
    const std::string path = tmp.path("snap.bin").string();
    live.saves.push_back(path);
    MainCommand(ed, MNU_SNAPSHOT);
    EXPECT_EQ(live.saveTitles, std::vector<std::string>{"Save Snapshot of the Game's RAM As"});
    fixtures::Bytes snap = fixtures::ReadFile(path);
    ASSERT_EQ(snap.size(), 0x2000000u);
    EXPECT_EQ(LoadWord(snap.data(), 0x1FFFFFC, BO_LE32), 0x11223344u);
    EXPECT_EQ(LoadWord(snap.data(), 4, BO_LE32), 0x1001u);
}

} // namespace

namespace {
TEST_F(LiveEditorTest, AttachingAgainStartsClean) {
    Attach();
    SelectListRow(ed, 2);
    ListDoubleClick(ed, 1);
    Type("24020001");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    ASSERT_EQ(ed.StatusText[0], "Modified");
    MainCommand(ed, MNU_DETACH);
    live.threeWay.push_back(Host::Answer::No); // Don't Save the detached image
    Attach();
    ASSERT_TRUE(IsLive(ed));
    EXPECT_EQ(live.questions.size(), 1u);
    EXPECT_NE(ed.StatusText[0], "Modified");
    EXPECT_EQ(ed.Image.eModified, 0);
    Tick();
    EXPECT_FALSE(MenuEnabled(ed, MNU_UNDO));
    // Opening a file replaces the game's image without a question.
    Mode(MNU_PS2_RAM);
    const std::string dump = tmp.write("dump.bin", fixtures::WordsToBytes(Counting(16), 1));
    live.opens.push_back(std::make_pair(dump, 0u));
    MainCommand(ed, MNU_OPEN);
    EXPECT_EQ(live.questions.size(), 1u) << live.questions.back();
    EXPECT_FALSE(IsLive(ed));
    // An edit in the game is asked about under the name the caption shows.
    Attach();
    SelectListRow(ed, 2);
    ListDoubleClick(ed, 1);
    Type("24020002");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    live.threeWay.push_back(Host::Answer::Cancel);
    live.opens.push_back(std::make_pair(dump, 0u));
    MainCommand(ed, MNU_OPEN);
    ASSERT_EQ(live.questions.size(), 2u);
    EXPECT_EQ(live.questions[1], "Warning: Save changes to TEST GAME?");
    EXPECT_TRUE(IsLive(ed));
}
} // namespace
