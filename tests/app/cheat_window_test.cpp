// Edit > Cheat Search...: the command and its window's behaviour over snapshots of a game, what a
// result leads to (the main list, references, codes), and where the window goes.
#include "main_fakes.h"

#include "app/CheatWindow.h"
#include "app/CommandTable.h"
#include "app/EditorPrefs.h"
#include "core/codes/Export.h"
#include "core/image/Prefs.h"

#include <future>

namespace {

struct CheatHost : ScriptedHost {
    std::optional<CheatLinks> links;
    std::optional<std::vector<Reference>> shown;
    void OpenCheatWindow(const CheatLinks& l) override { links = l; }
    std::vector<std::string> answered; // the questions asked, answered from `answers`
    void ShowReferences(ImageState&, uint32_t, const std::vector<Reference>& refs,
                        std::function<void(uint32_t)>) override {
        shown = refs;
    }
};

// PS2 RAM of a game: code that stores to the lives counter at 00000100 (LUI at, SW v0 0100(at)),
// and the counter going 3, 2, 2, 1 while a timer at 00000180 counts.
fixtures::Bytes Frame(uint32_t lives, uint32_t timer) {
    std::vector<uint32_t> w(0x200 / 4, 0);
    w[0] = 0x3C010000; // LUI at,0000
    w[1] = 0xAC220100; // SW v0,0100(at)
    w[0x100 / 4] = lives;
    w[0x180 / 4] = timer;
    for (size_t i = 0x40; i < w.size(); i += 3)
        w[i] = uint32_t(i % 4); // small numbers about
    w[0x100 / 4] = lives;
    return fixtures::WordsToBytes(w, 1);
}

class CheatWindowTest : public EditorTest {
  protected:
    CheatHost cheatHost;
    CheatWindowState s;
    std::vector<std::string> frames;

    void SetUp() override {
        EditorTest::SetUp();
        AttachEditor(ed, &cheatHost, &view);
        Mode(MNU_PS2_RAM);
        const uint32_t lives[] = {3, 2, 2, 1};
        for (int i = 0; i < 4; ++i)
            frames.push_back(tmp.write("f" + std::to_string(i) + ".bin", Frame(lives[i], 60u * i)));
    }
    // One step as the window runs it; false with the reason when refused.
    bool Step(bool first, ScanCmp c, const std::string& value = "", std::string* why = nullptr) {
        (first ? s.firstCmp : s.nextCmp) = c;
        s.value = value;
        std::string error;
        auto r = PrepareCheatScan(s, first, error);
        if (r) {
            CheatScanOutcome o = RunCheatScan(s.search, *r, nullptr);
            error = o.error;
            if (ApplyCheatScan(s, std::move(o))) return true;
        }
        if (why) *why = error;
        return false;
    }
    CheatLinks Links() {
        CheatLinks l;
        l.image = &ed.Image;
        l.jumpTo = [this](uint32_t p) { JumpTo(ed, p); };
        return l;
    }
};

} // namespace

TEST_F(CheatWindowTest, TheMenuItemOpensTheWindowOverThisEditor) {
    const std::vector<const CommandRow*> edit = MenuRows(MenuId::Edit);
    auto at = [&](uint32_t id) {
        return std::find_if(edit.begin(), edit.end(), [id](const CommandRow* r) { return r->id == id; });
    };
    ASSERT_NE(at(MNU_CHEATSEARCH), edit.end());
    EXPECT_EQ(MenuItemText(MNU_CHEATSEARCH), "C&heat Search...\tCTRL+SHIFT+F");
    EXPECT_LT(at(MNU_FINDREFS), at(MNU_CHEATSEARCH)); // after the described Edit items
    EXPECT_EQ(RowAccelerators(**at(MNU_CHEATSEARCH)), std::vector<std::string>{"Ctrl+Shift+F"});
    EXPECT_TRUE(MenuEnabled(ed, MNU_CHEATSEARCH)); // snapshot files need no open image
    cheatHost.opens.push_back(std::make_pair(frames[0], 0u));
    MainCommand(ed, MNU_OPEN);
    MainCommand(ed, MNU_CHEATSEARCH);
    ASSERT_TRUE(cheatHost.links);
    EXPECT_EQ(cheatHost.links->image, &ed.Image);
    cheatHost.links->jumpTo(0x100);
    EXPECT_EQ(ed.Image.CurrAddy, 0x100u);
    cheatHost.links->references(0x100);
    ASSERT_TRUE(cheatHost.shown);
    ASSERT_EQ(cheatHost.shown->size(), 2u); // the LUI and the SW of the pair
}

TEST_F(CheatWindowTest, AGameFromSnapshotsToAResultAndItsCodes) {
    cheatHost.opens.push_back(std::make_pair(frames[0], 0u));
    MainCommand(ed, MNU_OPEN);
    std::string why;
    // The open image is the first snapshot; the rest are files, read in its mode.
    ASSERT_TRUE(AddOpenImageSnapshot(s, ed.Image, why)) << why;
    EXPECT_FALSE(Step(false, ScanCmp::Decreased, "", &why)); // no first scan yet
    EXPECT_FALSE(why.empty());
    ASSERT_TRUE(Step(true, ScanCmp::Eq, "3"));
    EXPECT_GT(CheatRowCount(s), 1u);
    ASSERT_TRUE(AddFileSnapshot(s, frames[1], ed.Image.Mode));
    ASSERT_TRUE(Step(false, ScanCmp::Decreased));
    ASSERT_TRUE(AddFileSnapshot(s, frames[2], ed.Image.Mode));
    ASSERT_TRUE(Step(false, ScanCmp::Unchanged));
    ASSERT_TRUE(AddFileSnapshot(s, frames[3], ed.Image.Mode));
    ASSERT_TRUE(Step(false, ScanCmp::DecreasedBy, "1"));
    EXPECT_EQ(CheatCountText(s), "1 candidate");
    EXPECT_EQ(CheatStepTexts(s).front().rfind("(open image): eq 3: ", 0), 0u) << CheatStepTexts(s).front();
    EXPECT_EQ(CheatStepTexts(s).back(), "f3.bin: decreased-by 1: 1 candidate");
    EXPECT_EQ(CheatCell(s, &ed.Image, 0, 0), "00000100");
    EXPECT_EQ(CheatCell(s, &ed.Image, 0, 1), "3");
    EXPECT_EQ(CheatCell(s, &ed.Image, 0, 2), "2");
    EXPECT_EQ(CheatCell(s, &ed.Image, 0, 3), "1");
    EXPECT_EQ(CheatResultPosition(s, ed.Image, 0), std::optional<uint32_t>(0x100));

    // Codes: the mode's processor picks pnach; the header counts the writes.
    EXPECT_EQ(CheatDefaultCodeFormat(ed.Image.Mode), uint32_t(CODES_PNACH));
    auto text = CheatCodes(s, {0}, CODES_PNACH, "99", true, "game.bin", why);
    ASSERT_TRUE(text) << why;
    EXPECT_NE(text->find("// game.bin"), std::string::npos) << *text;
    EXPECT_EQ(text->substr(text->size() - 35), "patch=1,EE,00000100,word,00000063\r\n");
    EXPECT_FALSE(CheatCodes(s, {0}, CODES_PS2, "lots", true, "", why));
    EXPECT_FALSE(CheatCodes(s, {}, CODES_PS2, "1", true, "", why));
    // Appended twice: one header, two lines; what the file held stays.
    std::string out = tmp.path("codes.pnach").string();
    ASSERT_TRUE(AppendCheatCodes(s, {0}, CODES_PNACH, "99", out, why)) << why;
    ASSERT_TRUE(AppendCheatCodes(s, {0}, CODES_PNACH, "5", out, why)) << why;
    std::string file = fixtures::ReadText(out);
    EXPECT_EQ(file.find("["), file.rfind("["));
    EXPECT_NE(file.find("word,00000063\r\npatch=1,EE,00000100,word,00000005\r\n"), std::string::npos) << file;

    // Undo back to the first step, then New Search.
    while (s.search.Undo()) {
    }
    EXPECT_EQ(s.search.steps().size(), 1u);
    s.search.Clear();
    EXPECT_EQ(CheatCountText(s), "");
}

TEST_F(CheatWindowTest, RefusedAndCancelledStepsKeepTheSearch) {
    ASSERT_TRUE(AddFileSnapshot(s, frames[0], ed.Image.Mode));
    std::string why;
    EXPECT_FALSE(Step(true, ScanCmp::Eq, "3x", &why));
    EXPECT_NE(why.find("3x"), std::string::npos) << why;
    ASSERT_TRUE(Step(true, ScanCmp::Eq, "3"));
    const uint64_t count = CheatRowCount(s);
    // Another size, read as a snapshot: refused with both sizes.
    AddFileSnapshot(s, tmp.write("short.bin", fixtures::Bytes(0x100, 0)), ed.Image.Mode);
    EXPECT_FALSE(Step(false, ScanCmp::Changed, "", &why));
    EXPECT_NE(why.find("256 bytes"), std::string::npos) << why;
    EXPECT_NE(why.find("512 bytes"), std::string::npos) << why;
    // A file that cannot be read is reported and not added.
    const size_t n = s.snapshots.size();
    EXPECT_FALSE(AddFileSnapshot(s, tmp.path("none.bin").string(), ed.Image.Mode));
    EXPECT_EQ(s.snapshots.size(), n);
    // Cancelled midway: nothing changes.
    AddFileSnapshot(s, frames[1], ed.Image.Mode);
    s.nextCmp = ScanCmp::Decreased;
    auto r = PrepareCheatScan(s, false, why);
    ASSERT_TRUE(r);
    ScanProgress p;
    p.cancel = true;
    EXPECT_FALSE(ApplyCheatScan(s, RunCheatScan(s.search, *r, &p)));
    EXPECT_EQ(s.search.steps().size(), 1u);
    EXPECT_EQ(CheatRowCount(s), count);
    // A result outside the open image (none open) has no position in the main list.
    EXPECT_FALSE(CheatResultPosition(s, ed.Image, 0));
}

TEST_F(CheatWindowTest, PlacementIsKeptInTheSecondSettingsFile) {
    const std::vector<WinRect> screens = {{0, 0, 1600, 1000}};
    const WinRect main{100, 100, 600, 400};
    EXPECT_EQ(CheatStartPlacement(screens, 500, 400, 20, &main).rect, (WinRect{708, 120, 500, 400}));
    StoreCheatPlacement(0, {300, 200, 640, 480});
    StartPlacement p = CheatStartPlacement(screens, 500, 400, 20, &main);
    EXPECT_EQ(p.rect, (WinRect{300, 200, 640, 480}));
    StoreCheatPlacement(1, {0, 0, 0, 0}); // minimised: the place stays
    EXPECT_EQ(CheatStartPlacement(screens, 500, 400, 20, &main).rect, (WinRect{300, 200, 640, 480}));
    StoreCheatPlacement(2, {300, 200, 640, 480});
    EXPECT_TRUE(CheatStartPlacement(screens, 500, 400, 20, &main).maximized);
    EditorPrefs().Set("cheat_window", "12,x,,");
    EXPECT_EQ(CheatStartPlacement(screens, 500, 400, 20, &main).rect, (WinRect{708, 120, 500, 400}));
}

// The window's own object: a step runs on a thread of its own and says when it ended, so the test
// waits on that word, never on a clock.
TEST_F(CheatWindowTest, AStepRunsAsideAndSaysWhenItEnded) {
    CheatWindow w(cheatHost, Links());
    int redraws = 0;
    std::promise<void> ended;
    w.SetView([&] { ++redraws; }, [&] { ended.set_value(); });
    w.AddFiles({frames[0]});
    w.state().value = "3";
    ASSERT_TRUE(w.RunStep(true));
    EXPECT_TRUE(w.Running());
    EXPECT_FALSE(w.RunStep(true)); // one step at a time
    ended.get_future().wait();
    EXPECT_TRUE(w.Finish());
    EXPECT_FALSE(w.Running());
    EXPECT_FALSE(w.Finish()); // nothing more to put in place
    EXPECT_GT(CheatRowCount(w.state()), 1u);
    EXPECT_GE(redraws, 3); // the file, the start and the end
    // Wait() does the same for a caller that has nothing else to do.
    w.SetView({}, {});
    w.state().nextCmp = ScanCmp::Eq;
    w.state().value = "x";
    EXPECT_FALSE(w.RunStep(false)); // refused before it starts
    ASSERT_EQ(cheatHost.messages.size(), 1u);
    EXPECT_EQ(cheatHost.messages[0].second, "Cheat Search");
    w.state().value = "3";
    cheatHost.answers.push_back(true); // the snapshot of the first step again
    ASSERT_TRUE(w.RunStep(false));
    w.Wait();
    EXPECT_EQ(w.state().search.steps().size(), 2u);
    // A window closed while its step runs waits for it.
    {
        CheatWindow gone(cheatHost, Links());
        gone.AddFiles({frames[1]});
        gone.state().value = "2";
        ASSERT_TRUE(gone.RunStep(true));
    }
}

// Files are read in the mode of the window's own image, not in that of the editor that acted last.
TEST_F(CheatWindowTest, FilesAreReadInTheModeOfItsOwnImage) {
    Editor other;
    ScriptedHost otherHost;
    FixedView otherView;
    AttachEditor(other, &otherHost, &otherView);
    InitNewWindow(other);
    MainCommand(other, MNU_N64_RAM_BE);
    ASSERT_NE(Settings.CurrentMode, ed.Image.Mode);
    CheatWindow w(cheatHost, Links());
    w.AddFiles({frames[0]});
    ASSERT_EQ(w.state().snapshots.size(), 1u);
    EXPECT_EQ(w.state().snapshots[0]->mode, ed.Image.Mode);
    AttachEditor(other, nullptr, nullptr);
}

// Snapshots are taken one after another: a step moves the list on to the next one, and a next step
// on the snapshot the last step read asks first.
TEST_F(CheatWindowTest, StepsMoveOnToTheNextSnapshot) {
    CheatWindow w(cheatHost, Links());
    w.AddFiles({frames[0], frames[1], frames[2]});
    ASSERT_EQ(w.state().snapshot, 2); // the last added
    w.PickSnapshot(0);
    w.state().value = "3";
    ASSERT_TRUE(w.RunStep(true));
    w.Wait();
    EXPECT_EQ(w.state().snapshot, 1);
    w.state().nextCmp = ScanCmp::Decreased;
    ASSERT_TRUE(w.RunStep(false));
    w.Wait();
    EXPECT_EQ(w.state().snapshot, 2);
    w.state().nextCmp = ScanCmp::Unchanged;
    ASSERT_TRUE(w.RunStep(false));
    w.Wait();
    EXPECT_EQ(w.state().snapshot, 2); // the last one stays
    EXPECT_TRUE(cheatHost.questions.empty());
    const uint64_t count = CheatRowCount(w.state());

    EXPECT_FALSE(w.RunStep(false)); // No: nothing runs
    ASSERT_EQ(cheatHost.questions.size(), 1u);
    EXPECT_EQ(cheatHost.questions[0],
              "Cheat Search: f2.bin: this is the snapshot the last step used. Scan it again?");
    EXPECT_EQ(w.state().search.steps().size(), 3u);
    cheatHost.answers.push_back(true);
    ASSERT_TRUE(w.RunStep(false));
    w.Wait();
    EXPECT_EQ(w.state().search.steps().size(), 4u);
    EXPECT_EQ(CheatRowCount(w.state()), count);

    // Undo goes back to the snapshot of the step it took back, to be taken again.
    w.UndoStep();
    w.UndoStep();
    EXPECT_EQ(w.state().snapshot, 2);
    w.PickSnapshot(1);
    w.UndoStep();
    EXPECT_EQ(w.state().snapshot, 1);
    ASSERT_TRUE(w.RunStep(false)); // not the snapshot of the step now last: no question
    w.Wait();
    EXPECT_EQ(cheatHost.questions.size(), 2u);
    w.NewSearch();
    w.PickSnapshot(0);
    ASSERT_TRUE(w.RunStep(true));
    w.Wait();
    EXPECT_EQ(cheatHost.questions.size(), 2u);
}

// Copy Codes and Append Codes say in the window what they did; a refusal is a message.
TEST_F(CheatWindowTest, CodesSayWhatTheyDid) {
    CheatWindow w(cheatHost, Links());
    w.AddFiles({frames[0], frames[1]});
    w.PickSnapshot(0);
    w.state().value = "3";
    w.RunStep(true);
    w.Wait();
    w.state().nextCmp = ScanCmp::Decreased;
    w.RunStep(false);
    w.Wait();
    ASSERT_EQ(CheatRowCount(w.state()), 1u);
    w.CopyCodes({0}, CODES_PNACH, "99");
    EXPECT_EQ(w.Note(), "1 code line (PCSX2 pnach) for 1 result copied");
    EXPECT_EQ(cheatHost.clipboard.substr(cheatHost.clipboard.size() - 35), "patch=1,EE,00000100,word,00000063\r\n");
    w.CopyCodes({0}, CODES_PS1, "99"); // a 32-bit write is two 16-bit lines
    EXPECT_EQ(w.Note(), "2 code lines (PS1) for 1 result copied");
    const std::string out = tmp.path("codes.pnach").string();
    w.AppendCodes({0}, CODES_PNACH, "5", out);
    EXPECT_EQ(w.Note(), "1 code line (PCSX2 pnach) for 1 result appended to codes.pnach");
    EXPECT_NE(fixtures::ReadText(out).find("word,00000005"), std::string::npos);
    EXPECT_TRUE(cheatHost.messages.empty());
    w.CopyCodes({}, CODES_PNACH, "5");
    ASSERT_EQ(cheatHost.messages.size(), 1u);
    EXPECT_EQ(cheatHost.messages[0].first, "Select a result first.");
    EXPECT_FALSE(w.GoTo(0)); // no image open
    EXPECT_EQ(cheatHost.messages.size(), 2u);
    cheatHost.opens.push_back(std::make_pair(frames[1], 0u));
    MainCommand(ed, MNU_OPEN);
    EXPECT_TRUE(w.GoTo(0));
    EXPECT_EQ(ed.Image.CurrAddy, 0x100u);
}

TEST_F(CheatWindowTest, NoCodesFromASearchOfRomOffsets) {
    Mode(MNU_N64_ROM);
    std::string rom = tmp.write("game.z64", fixtures::MakeN64Rom("GAME", {0x03E00008, 0x24020003}, 4));
    ASSERT_TRUE(AddFileSnapshot(s, rom, ed.Image.Mode));
    ASSERT_TRUE(Step(true, ScanCmp::Eq, "0x24020003"));
    ASSERT_EQ(CheatRowCount(s), 1u);
    std::string why;
    EXPECT_FALSE(CheatCodes(s, {0}, CODES_N64, "1", true, "", why));
    EXPECT_NE(why.find("ROM offsets"), std::string::npos) << why;
    EXPECT_FALSE(AppendCheatCodes(s, {0}, CODES_N64, "1", tmp.path("n.txt").string(), why));
    EXPECT_FALSE(std::filesystem::exists(tmp.path("n.txt")));
}
