// View > Cheats...: a cheat file opened for the image's game, cheats made from changed words and
// from the cheat search, their fields checked as the file's form and Apply Codes read them, one
// run over the image as one undo step, saving in the emulator's form, and the cheats running in an
// attached game.
#include "main_fakes.h"
#include "app/CommandTable.h"

#include "app/CheatListWindow.h"
#include "app/CheatWindow.h"
#include "app/Live.h"
#include "core/codes/Pnach.h"
#include "core/image/Marks.h"
#include "core/image/WordAccess.h"
#include "fixtures/PineServer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace {

struct CheatsHost : ScriptedHost {
    Editor* windowOver = nullptr;
    std::optional<CheatLinks> search;
    std::string target;
    void OpenCheatListWindow(Editor& e) override { windowOver = &e; }
    void OpenCheatWindow(const CheatLinks& l) override { search = l; }
    bool ChooseLiveTarget(const std::vector<LiveCandidate>&, std::string& chosen) override {
        chosen = target;
        return !target.empty();
    }
};

// As PCSX2 users write them: a game title line, a cheat with its author and description, and one in
// a folder whose line runs only while a 16-bit test holds (E0: the next line, if the half at 180 is 5).
const char* const kPnach = "gametitle=Test Game [SLUS-20001]\r\n"
                           "comment=Lives and timer\r\n"
                           "\r\n"
                           "[Infinite Lives]\r\n"
                           "author=Tester\r\n"
                           "description=Lives stay at 99\r\n"
                           "patch=1,EE,00000100,word,00000063\r\n"
                           "\r\n"
                           "[Timer\\Stop Timer]\r\n"
                           "patch=1,EE,E0010005,extended,00000180\r\n"
                           "patch=1,EE,20000184,extended,00000001\r\n";

class CheatList : public EditorTest {
  protected:
    CheatsHost h;
    void SetUp() override {
        EditorTest::SetUp();
        AttachEditor(ed, &h, &view);
    }
    CheatListState& S() { return CheatsOf(ed); }
    std::string File(const std::string& name, const std::string& text) {
        return tmp.write(name, fixtures::Bytes(text.begin(), text.end()));
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> t;
        for (size_t r = 0; r < S().rows.size(); ++r)
            t.push_back(CheatRowTitle(S(), r));
        return t;
    }
    // A PS2 RAM image whose half at 180 is `timer`.
    void OpenRam(uint32_t timer) {
        Mode(MNU_PS2_RAM);
        std::vector<uint32_t> w = Counting(0x100);
        w[0x180 / 4] = timer;
        host().opens.push_back(std::make_pair(tmp.write("ram.bin", fixtures::WordsToBytes(w, 1)), 0u));
        MainCommand(ed, MNU_OPEN);
    }
    ScriptedHost& host() { return h; }
    void OpenImage(const std::string& name, const fixtures::Bytes& data) {
        h.opens.push_back(std::make_pair(tmp.write(name, data), 0u));
        MainCommand(ed, MNU_OPEN);
    }
    uint32_t Word(uint32_t p) { return LoadWord(ed.Image.ELFData.data(), p, BO_LE32); }
};

TEST_F(CheatList, TheViewItemAndItsKeyOpenTheWindowOverTheEditor) {
    const std::vector<const CommandRow*> view = MenuRows(MenuId::View);
    auto at = [&](uint32_t id) {
        return std::find_if(view.begin(), view.end(), [id](const CommandRow* r) { return r->id == id; });
    };
    ASSERT_NE(at(MNU_CHEATS), view.end());
    EXPECT_EQ(MenuItemText(MNU_CHEATS), "Chea&ts...\tCTRL+SHIFT+H");
    EXPECT_LT(at(MNU_FULLCOP2), at(MNU_CHEATS)); // after the View items
    size_t keys = 0;
    ForEachCommand([&](const CommandRow& r) {
        for (const std::string& k : RowAccelerators(r))
            if (k == "Ctrl+Shift+H") {
                EXPECT_EQ(r.id, uint32_t(MNU_CHEATS));
                ++keys;
            }
    });
    EXPECT_EQ(keys, 1u);
    EXPECT_TRUE(MenuEnabled(ed, MNU_CHEATS)); // a list needs no image
    MainCommand(ed, MNU_CHEATS);
    EXPECT_EQ(h.windowOver, &ed);
    EXPECT_FALSE(S().open);
}

TEST_F(CheatList, ThePnachsTickedCheatsRunOnceAsOneUndoStep) {
    OpenRam(5);
    ASSERT_TRUE(OpenCheatList(ed, File("SLUS-20001_1A2B3C4D.pnach", kPnach)));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Infinite Lives", "Timer\\Stop Timer"}));
    EXPECT_EQ(CheatAtRow(S(), 0)->author, "Tester");
    EXPECT_EQ(CheatListCaption(S()), "SLUS-20001_1A2B3C4D.pnach: PCSX2 pnach, SLUS-20001 CRC 1A2B3C4D Test "
                                     "Game [SLUS-20001], 2 cheats (0 on)");
    std::string why;
    EXPECT_FALSE(ApplyCheatsOnce(ed, why));
    EXPECT_EQ(why, "No cheat is on: tick the cheats to run.");

    SetCheatOn(ed, 1, true);
    EXPECT_FALSE(S().modified); // a pnach keeps no enable box
    ASSERT_TRUE(ApplyCheatsOnce(ed, why)) << why;
    EXPECT_EQ(Word(0x184), 1u);      // the test held
    EXPECT_EQ(Word(0x100), 0x1040u); // that cheat is off
    EXPECT_TRUE(IsMarked(ed.Image, 0x184));
    EXPECT_EQ(ed.StatusText[1], "1 word changed by 1 cheat");
    SetCheatOn(ed, 0, true);
    ASSERT_TRUE(ApplyCheatsOnce(ed, why)) << why;
    EXPECT_EQ(Word(0x100), 0x63u);
    MainCommand(ed, MNU_UNDO); // the second run, whole
    EXPECT_EQ(Word(0x100), 0x1040u);
    EXPECT_EQ(Word(0x184), 1u);
    MainCommand(ed, MNU_UNDO);
    EXPECT_EQ(Word(0x184), 0x1061u);
    EXPECT_FALSE(IsMarked(ed.Image, 0x184));

    // The test fails: its line does not run.
    OpenRam(6);
    ASSERT_TRUE(ApplyCheatsOnce(ed, why)) << why;
    EXPECT_EQ(Word(0x184), 0x1061u);
    EXPECT_EQ(Word(0x100), 0x63u);

    Mode(MNU_PS2_ELF);
    OpenImage("game.elf", fixtures::ElfWithCode({0, 0}, {}));
    EXPECT_FALSE(ApplyCheatsOnce(ed, why));
    EXPECT_NE(why.find("not over an ELF"), std::string::npos) << why;
}

TEST_F(CheatList, ACheatMadeHereSavesUnderTheEmulatorsNameAndReadsBackUnchanged) {
    Mode(MNU_PS2_ELF);
    OpenImage("SLUS_209.46", fixtures::ElfWithCode(Counting(8), {}));
    ASSERT_NE(ed.Image.ELFSize, 0u) << (h.messages.empty() ? "" : h.messages[0].first);
    std::string why;
    EXPECT_FALSE(NewCheatFromSelection(ed, why));
    EXPECT_EQ(why, "Select the rows of the changed words first.");
    SelectListRow(ed, 1);
    ListDoubleClick(ed, 1);
    Type("24020063");
    EditBoxKey(ed, EditKey::Enter);
    Type("24030001");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    SelectListRow(ed, 0);
    ExtendListSelection(ed, 3); // one unchanged word on each side
    ASSERT_TRUE(NewCheatFromSelection(ed, why)) << why;
    ASSERT_EQ(S().rows.size(), 1u);
    EXPECT_EQ(CheatRowTitle(S(), 0), "New Cheat");
    EXPECT_EQ(CheatCodesText(S(), 0),
              "patch=1,EE,00100004,word,24020063\npatch=1,EE,00100008,word,24030001\n");
    ASSERT_TRUE(SetCheatField(ed, 0, CheatField::Title, "Moves\\Jump High", why)) << why;
    ASSERT_TRUE(SetCheatField(ed, 0, CheatField::Author, "Me", why)) << why;
    ASSERT_TRUE(SetCheatField(ed, 0, CheatField::Description, "Hold X", why)) << why;
    ASSERT_TRUE(NewCheatFromSelection(ed, why)) << why; // a second one
    EXPECT_EQ(CheatRowTitle(S(), 1), "New Cheat");

    const std::string suggested = SuggestedCheatFileName(ed);
    EXPECT_EQ(suggested, PnachFileName(*ed.Image.eFileCRC, ed.Image.eFileName));
    EXPECT_EQ(suggested.rfind("SLUS-20946_", 0), 0u) << suggested;
    const std::string path = tmp.path(suggested).string();
    h.saves.push_back(path);
    ASSERT_TRUE(SaveCheatListAs(ed));
    EXPECT_EQ(h.suggestedNames.back(), suggested);
    EXPECT_FALSE(S().modified);
    const std::string saved = fixtures::ReadText(path);
    EXPECT_NE(saved.find("[Moves\\Jump High]\r\nauthor=Me\r\ndescription=Hold X\r\n"
                         "patch=1,EE,00100004,word,24020063\r\n"),
              std::string::npos)
        << saved;

    // Opened again: the same cheats, and written again the same bytes.
    const std::vector<Cheat> made = S().list.cheats;
    ASSERT_TRUE(OpenCheatList(ed, path));
    ASSERT_EQ(S().list.cheats.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(S().list.cheats[i].title, made[i].title);
        EXPECT_EQ(S().list.cheats[i].author, made[i].author);
        EXPECT_EQ(S().list.cheats[i].description, made[i].description);
        EXPECT_EQ(S().list.cheats[i].codes, made[i].codes);
    }
    EXPECT_EQ(WriteCheatList(S().list, S().list.form), saved);
    // One cheat edited: the other's lines stay as they were in the file.
    ASSERT_TRUE(SetCheatField(ed, 1, CheatField::Title, "Other", why)) << why;
    ASSERT_TRUE(SaveCheatList(ed));
    const std::string again = fixtures::ReadText(path);
    EXPECT_EQ(again.substr(0, again.find("[Other]")), saved.substr(0, saved.find("[New Cheat]")));
}

TEST_F(CheatList, EditedFieldsAreCheckedAsTheFormAndApplyCodesReadThem) {
    struct Case {
        const char* file;
        const char* text;
        const char* codes;
        const char* refusal; // empty: kept
    } cases[] = {
        {"a.pnach", kPnach, "patch=1,EE,00100000,word,00000063\n// and a comment\npatch=1,EE,00100004,word,1",
         ""},
        {"a.pnach", kPnach, "patch=1,EE,00100000,word,00000063\nzz", "line 2: not a code line (zz)"},
        {"a.pnach", kPnach, "patch=1,EE,00100000,wrod,00000063",
         "line 1: patch type wrod is not read (patch=1,EE,00100000,wrod,00000063)"},
        // A code the engine runs, but no line the form keeps in a cheat.
        {"a.pnach", kPnach, "20100000 00000063",
         "line 1: not kept as written in PCSX2 pnach (20100000 00000063)"},
        {"a.cht", "\"Game /ID SLUS_200.01\"\n\n\"Lives\"\n20100000 00000063\n",
         "20100000 00000063\nD0100000 00000001", ""},
        {"a.cht", "\"Game /ID SLUS_200.01\"\n\n\"Lives\"\n20100000 00000063\n", "2010 0063",
         "line 1: not a code line (2010 0063)"},
        {"SLUS-00001.cht", "[Lives]\nType = Gameshark\nActivation = EndFrame\n80100000 0063\n",
         "80100000 0063\nD0100000 0001\n80100002 0001", ""},
        {"SLUS-00001.cht", "[Lives]\nType = Gameshark\nActivation = EndFrame\n80100000 0063\n",
         "80100000 0063 x", "line 1: not a code line (80100000 0063 x)"},
        {"p.cht",
         "[12345678-9ABCDEF0-C:45]\r\nName=Test\r\n\r\n$Level\r\n80100000 00??\r\n00 One\r\n01 Two\r\n",
         "80100000 00??\n81100002 0001", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.codes);
        ASSERT_TRUE(OpenCheatList(ed, File(c.file, c.text)));
        const std::string before = CheatCodesText(S(), 0);
        std::string why;
        const bool kept = SetCheatCodes(ed, 0, c.codes, why);
        EXPECT_EQ(kept, !*c.refusal) << why;
        EXPECT_EQ(why, c.refusal);
        if (!kept) {
            EXPECT_EQ(CheatCodesText(S(), 0), before);
        }
        S().modified = false;
    }
    // A field the form has none for, or that would end its line.
    std::string why;
    ASSERT_TRUE(OpenCheatList(ed, File("b.cht", "\"Game\"\n\n\"Lives\"\n20100000 00000063\n")));
    EXPECT_FALSE(SetCheatField(ed, 0, CheatField::Author, "Me", why));
    EXPECT_EQ(why, "The author has no place in a raw PS2 list.");
    EXPECT_FALSE(SetCheatField(ed, 0, CheatField::Title, "Two\nLines", why));
    EXPECT_EQ(why, "The title is one line.");
    EXPECT_EQ(CheatRowTitle(S(), 0), "Lives");
    EXPECT_FALSE(S().modified);
}

TEST_F(CheatList, TheGameIsTheImagesWhereTheFileHoldsSeveral) {
    const std::string pj64 = File("Project64.cht", "[11111111-22222222-C:45]\r\nName=Other Game\r\n\r\n"
                                                   "$Other\r\n80100000 0001\r\n\r\n"
                                                   "[12345678-9ABCDEF0-C:45]\r\nName=Test Rom\r\n\r\n"
                                                   "$Lives\r\n80100000 0063\r\n$Time\r\n81100002 0000\r\n");
    Mode(MNU_N64_ROM);
    OpenImage("game.z64", fixtures::MakeN64Rom("TEST ROM", Counting(64), 4));
    ASSERT_NE(ed.Image.ELFSize, 0u) << (h.messages.empty() ? "" : h.messages[0].first);
    EXPECT_EQ(ImageGameIds(ed), std::vector<std::string>{"12345678-9ABCDEF0-C:45"});
    ASSERT_TRUE(OpenCheatList(ed, pj64));
    EXPECT_TRUE(h.offered.empty()); // the header named it
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Lives", "Time"}));

    // A RAM image tells nothing: the user picks, and a cancel keeps the list held.
    Mode(MNU_N64_RAM_BE);
    OpenImage("ram.bin", fixtures::WordsToBytes(Counting(64), 4));
    h.choices.push_back(std::nullopt);
    EXPECT_FALSE(OpenCheatList(ed, pj64));
    ASSERT_EQ(h.offered.size(), 1u);
    EXPECT_EQ(h.offered[0], (std::vector<std::string>{"11111111-22222222-C:45 Other Game",
                                                      "12345678-9ABCDEF0-C:45 Test Rom"}));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Lives", "Time"}));
    h.choices.push_back(0);
    ASSERT_TRUE(OpenCheatList(ed, pj64));
    EXPECT_EQ(Titles(), std::vector<std::string>{"Other"});

    // What is no cheat list says so and keeps it too.
    EXPECT_FALSE(OpenCheatList(ed, tmp.write("ram2.bin", fixtures::Bytes(64, 0))));
    ASSERT_FALSE(h.messages.empty());
    EXPECT_EQ(h.messages.back().first.rfind("ram2.bin: ", 0), 0u) << h.messages.back().first;
    EXPECT_EQ(Titles(), std::vector<std::string>{"Other"});
    // Nor is a file of a terabyte (a disc image picked by mistake): refused for its size, no more of
    // it read than the largest list.
    const std::string huge = tmp.write("disc.iso", {});
    ASSERT_EQ(truncate(huge.c_str(), off_t(1) << 40), 0);
    EXPECT_FALSE(OpenCheatList(ed, huge));
    EXPECT_NE(h.messages.back().first.find("larger than a cheat list can be"), std::string::npos)
        << h.messages.back().first;
    EXPECT_EQ(Titles(), std::vector<std::string>{"Other"});
}

TEST_F(CheatList, TheCheatSearchAppendsACheatWritingItsResults) {
    OpenRam(5);
    MainCommand(ed, MNU_CHEATSEARCH);
    ASSERT_TRUE(h.search && h.search->toCheats);
    CheatWindowState s;
    std::string why;
    ASSERT_TRUE(AddOpenImageSnapshot(s, ed.Image, why));
    EXPECT_FALSE(h.search->toCheats(s, {0}, "99", why)); // no scan yet
    s.value = "4160";                                    // 0x1040, the word at 100
    auto r = PrepareCheatScan(s, true, why);
    ASSERT_TRUE(r) << why;
    ASSERT_TRUE(ApplyCheatScan(s, RunCheatScan(s.search, *r, nullptr)));
    ASSERT_EQ(CheatRowCount(s), 1u);
    ASSERT_TRUE(h.search->toCheats(s, {0}, "99", why)) << why;
    EXPECT_EQ(h.windowOver, &ed);
    ASSERT_EQ(S().rows.size(), 1u);
    EXPECT_EQ(S().list.form, CheatForm::Pnach);
    EXPECT_EQ(CheatCodesText(S(), 0), "patch=1,EE,00000100,word,00000063\n");
    // A PS1 list takes no PS2 result.
    ASSERT_TRUE(OpenCheatList(ed, File("SLUS-00001.cht", "[Lives]\nType = Gameshark\n80100000 0063\n")));
    EXPECT_FALSE(h.search->toCheats(s, {0}, "99", why));
    EXPECT_EQ(why, "The list holds PS1 cheats; the mode is a PS2 mode.");
}

TEST_F(CheatList, AChangedListIsOfferedForSavingBeforeItGoes) {
    ASSERT_TRUE(OpenCheatList(ed, File("a.pnach", kPnach)));
    ASSERT_TRUE(DeleteCheat(ed, 0));
    h.threeWay = {Host::Answer::Cancel, Host::Answer::Cancel};
    EXPECT_FALSE(MainClose(ed, false));
    EXPECT_FALSE(OpenCheatList(ed, File("b.pnach", kPnach)));
    EXPECT_EQ(Titles(), std::vector<std::string>{"Timer\\Stop Timer"});
    ASSERT_EQ(h.questions.size(), 2u);
    EXPECT_EQ(h.questions[1], "Warning: Save changes to a.pnach?");
    // Saved: the deleted cheat is gone from the file, the rest as it was.
    h.threeWay.push_back(Host::Answer::Yes);
    EXPECT_TRUE(MainClose(ed, false));
    const std::string text = fixtures::ReadText(tmp.path("a.pnach"));
    const std::string pnach = kPnach;
    EXPECT_EQ(text, pnach.substr(0, pnach.find("[Infinite")) + pnach.substr(pnach.find("[Timer")));
}

// The cheats in an attached game: the test PINE server stands in for PCSX2.
class LiveCheatList : public CheatList {
  protected:
    std::unique_ptr<fixtures::PineServer> server;
    void SetUp() override {
        CheatList::SetUp();
        setenv("XDG_RUNTIME_DIR", tmp.dir().c_str(), 1);
        server = std::make_unique<fixtures::PineServer>(tmp.path("pcsx2.sock").string());
        server->Load(fixtures::WordsToBytes(Counting(0x100), 1));
        h.target = "pine";
        MainCommand(ed, MNU_ATTACH);
        ASSERT_TRUE(IsLive(ed)) << (h.messages.empty() ? "" : h.messages[0].first);
    }
    void Tick() { MainCommand(ed, LIVE_REFRESH); }
};

TEST_F(LiveCheatList, AnEnabledCheatHoldsItsWordAtEachRefreshAndLetsGoWhenOff) {
    // Twenty more cheats, each holding a word of its own: still one read and one write a refresh.
    std::string text = kPnach;
    for (int i = 0; i < 20; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "[More %d]\r\npatch=1,EE,%08X,word,00000001\r\n", i, 0x1000 + 8 * i);
        text += line;
    }
    ASSERT_TRUE(OpenCheatList(ed, File("live.pnach", text)));
    Tick();
    const int idle = server->requests();
    Tick();
    const int plain = server->requests() - idle; // the shown rows
    for (size_t r = 0; r < S().rows.size(); ++r)
        SetCheatOn(ed, r, true);
    server->Poke32(0x180, 5);
    Tick(); // the first frame reads the timer's block when it needs it
    for (int lives : {3, 2, 1}) {
        server->Poke32(0x100, uint32_t(lives)); // the game loses a life
        const int before = server->requests();
        Tick();
        EXPECT_EQ(server->Peek32(0x100), 0x63u) << lives;
        EXPECT_EQ(server->requests() - before, plain + 2);
    }
    EXPECT_EQ(server->Peek32(0x184), 1u);
    EXPECT_EQ(server->Peek32(0x1000 + 8 * 19), 1u);
    EXPECT_EQ(CheatRowHolds(ed, 0), "00000100");
    EXPECT_EQ(CheatRowHolds(ed, 1), "00000184");
    EXPECT_TRUE(CheatHoldsWord(ed, 0x100));
    uint32_t fore, back;
    EXPECT_TRUE(LiveRowColors(ed, 0x100, fore, back)); // drawn as a frozen word

    SetCheatOn(ed, 0, false);
    EXPECT_EQ(CheatRowHolds(ed, 0), "");
    server->Poke32(0x100, 0);
    Tick();
    EXPECT_EQ(server->Peek32(0x100), 0u); // falls as the game has it
    EXPECT_EQ(server->Peek32(0x184), 1u);

    // Detached, nothing runs or holds.
    MainCommand(ed, MNU_DETACH);
    server->Poke32(0x184, 7);
    Tick();
    EXPECT_EQ(server->Peek32(0x184), 7u);
    EXPECT_FALSE(CheatHoldsWord(ed, 0x184));
}

// DuckStation's shared memory, made by this process as the emulator makes it.
struct FakeDuckStation {
    static constexpr size_t kSize = 0x800000 + 0x80000 + 0x100000;
    std::string name = "/duckstation_" + std::to_string(getpid());
    int fd = -1;
    uint8_t* ram = nullptr;
    FakeDuckStation() {
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 && ftruncate(fd, kSize) == 0)
            ram = static_cast<uint8_t*>(mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    }
    ~FakeDuckStation() {
        if (ram) munmap(ram, kSize);
        if (fd >= 0) close(fd);
        shm_unlink(name.c_str());
    }
};

TEST_F(CheatList, SwitchedOffInAGameACheatPutsBackWhatItsEngineRestores) {
    FakeDuckStation emu;
    ASSERT_NE(emu.ram, nullptr);
    StoreWord(emu.ram, 0x100000, 3, BO_LE32);
    h.target = "duckstation:" + std::to_string(getpid());
    MainCommand(ed, MNU_ATTACH);
    ASSERT_TRUE(IsLive(ed)) << (h.messages.empty() ? "" : h.messages[0].first);
    // A7: the half goes from 3 to 99 while on, and back from 99 to 3 when the cheat goes off.
    ASSERT_TRUE(OpenCheatList(ed, File("SLUS-00001.cht", "[Lives]\nType = Gameshark\nA7100000 00030063\n"
                                                         "[Bombs]\nType = Gameshark\n80100010 0009\n")));
    SetCheatOn(ed, 0, true);
    SetCheatOn(ed, 1, true);
    MainCommand(ed, LIVE_REFRESH);
    EXPECT_EQ(LoadWord(emu.ram, 0x100000, BO_LE32), 0x63u);
    EXPECT_EQ(LoadWord(emu.ram, 0x100010, BO_LE32), 9u);
    EXPECT_EQ(CheatRowHolds(ed, 0), "80100000");
    StoreWord(emu.ram, 0x100010, 2, BO_LE32);
    SetCheatOn(ed, 0, false);
    SetCheatOn(ed, 1, false);
    EXPECT_EQ(LoadWord(emu.ram, 0x100000, BO_LE32), 3u);
    MainCommand(ed, LIVE_REFRESH);
    EXPECT_EQ(LoadWord(emu.ram, 0x100010, BO_LE32), 2u); // a plain write puts nothing back
}

} // namespace
