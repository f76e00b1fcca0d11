// Edit > Names From Another Build...: names carried from another build drawn lighter and kept out of
// the names file until kept, the counts in the status bar, keeping as one undo step, bad files.
#include "main_fakes.h"

#include "app/SymbolCommands.h"

namespace {

constexpr uint32_t JR_RA = 0x03E00008;
uint32_t Jal(uint32_t t) {
    return 0x0C000000 | (t >> 2);
}

// leaf adds one; caller calls it and stores the result in counter through a LUI pair.
std::vector<uint32_t> Leaf() {
    return {0x24820001, JR_RA, 0};
}
std::vector<uint32_t> Caller(uint32_t leaf, uint32_t counter) {
    return {0x27BDFFE8,
            0xAFBF0014,
            Jal(leaf),
            0,
            0x8FBF0014,
            0x3C030000 | (counter >> 16),
            0xAC620000 | (counter & 0xFFFF),
            JR_RA,
            0x27BD0018};
}
fixtures::Bytes Dump(std::initializer_list<std::pair<uint32_t, std::vector<uint32_t>>> parts, uint32_t size) {
    std::vector<uint32_t> w(size / 4, 0);
    for (const auto& [at, words] : parts)
        std::copy(words.begin(), words.end(), w.begin() + at / 4);
    return fixtures::WordsToBytes(w, 1);
}

struct BuildHost : ScriptedHost {
    std::deque<NamesFromBuildRequest> requests; // answers; none cancels
    std::vector<NamesFromBuildRequest> offered; // what each prompt came with
    bool PromptNamesFromBuild(NamesFromBuildRequest& r) override {
        offered.push_back(r);
        if (requests.empty()) return false;
        const size_t carried = r.carried;
        r = requests.front();
        r.carried = carried;
        requests.pop_front();
        return true;
    }
};

class BuildNames : public EditorTest {
  protected:
    BuildHost builds;
    std::string other, otherNames, namesFile;

    void SetUp() override {
        EditorTest::SetUp();
        AttachEditor(ed, &builds, &view);
        Mode(MNU_PS2_RAM);
        // The other build: leaf at 0, caller at C, counter at 100, named in a symbol_addrs.txt.
        other = tmp.write("a.bin", Dump({{0x00, Leaf()}, {0x0C, Caller(0x00, 0x100)}}, 0x120));
        const std::string names = "leaf = 0x00000000; // type:func size:0xC\n"
                                  "caller = 0x0000000C; // type:func size:0x24\n"
                                  "counter = 0x00000100; // type:s32 size:0x4\n";
        otherNames = tmp.write("a.txt", fixtures::Bytes(names.begin(), names.end()));
        // This build: caller first, leaf after it, counter elsewhere.
        const std::string image =
            tmp.write("b.bin", Dump({{0x00, Caller(0x24, 0x200)}, {0x24, Leaf()}}, 0x220));
        namesFile = tmp.path("b.bin.sym").string();
        EXPECT_EQ(GetMenuState(ed, MNU_NAMESFROMBUILD), MS_GREYED);
        builds.opens.push_back(std::make_pair(image, 0u));
        MainCommand(ed, MNU_OPEN);
    }
    void Carry() {
        NamesFromBuildRequest r;
        r.otherImage = other;
        r.otherNames = {otherNames};
        builds.requests.push_back(r);
        MainCommand(ed, MNU_NAMESFROMBUILD);
    }
    void Keep() {
        NamesFromBuildRequest r;
        r.keep = true;
        builds.requests.push_back(r);
        MainCommand(ed, MNU_NAMESFROMBUILD);
    }
};

} // namespace

TEST_F(BuildNames, FoundNamesAreLighterUntilKeptAndKeepingIsOneUndoStep) {
    Carry();
    EXPECT_EQ(ed.StatusText[1], "2 named, 0 ambiguous, 0 unmatched, 1 data names");
    EXPECT_EQ(ed.ListRows[0].label, "caller");
    EXPECT_TRUE(ed.ListRows[0].labelFound);
    EXPECT_EQ(ed.ListRows[9].label, "leaf");
    EXPECT_TRUE(ed.ListRows[9].labelFound);
    const Symbol* counter = ed.Image.Symbols.FindSymbol("counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->address, 0x200u);
    EXPECT_EQ(counter->type, DataType::S32);
    EXPECT_FALSE(std::filesystem::exists(namesFile)); // found names are no typed names

    // The next prompt offers to keep them; keeping asks where the names file goes.
    builds.saves.push_back(namesFile);
    Keep();
    ASSERT_EQ(builds.offered.size(), 2u);
    EXPECT_EQ(builds.offered[1].carried, 3u);
    EXPECT_EQ(builds.offered[1].otherImage, other); // the last choices come back
    EXPECT_EQ(ed.StatusText[1], "3 names kept in " + namesFile);
    EXPECT_FALSE(ed.ListRows[0].labelFound);
    EXPECT_EQ(fixtures::ReadText(namesFile), "00000000 caller,24\n00000024 leaf,C\n00000200 counter\n"
                                             "00000200 .dbl:4\n");

    // One undo takes them all back, lighter again; redo keeps them again.
    MainCommand(ed, MNU_UNDO);
    EXPECT_EQ(fixtures::ReadText(namesFile), "");
    EXPECT_TRUE(ed.ListRows[0].labelFound);
    EXPECT_EQ(ed.ListRows[9].label, "leaf");
    EXPECT_EQ(GetMenuState(ed, MNU_UNDO), MS_GREYED);
    MainCommand(ed, MNU_REDO);
    EXPECT_FALSE(ed.ListRows[9].labelFound);
    EXPECT_NE(fixtures::ReadText(namesFile).find("00000024 leaf,C\n"), std::string::npos);
}

TEST_F(BuildNames, ABadFileChangesNothingAndSaysWhy) {
    Carry();
    const std::string bad = "leaf C 0000000000000000 24820001 03E00008 00000000\n";
    NamesFromBuildRequest r;
    r.signatures = tmp.write("bad.sig", fixtures::Bytes(bad.begin(), bad.end()));
    builds.requests.push_back(r);
    MainCommand(ed, MNU_NAMESFROMBUILD);
    ASSERT_EQ(builds.messages.size(), 1u);
    EXPECT_EQ(builds.messages[0].first, r.signatures + ": line 1: the hash does not match the words");
    EXPECT_EQ(ed.ListRows[0].label, "caller"); // the names found before stay

    NamesFromBuildRequest missing;
    missing.otherImage = tmp.path("gone.bin").string();
    builds.requests.push_back(missing);
    MainCommand(ed, MNU_NAMESFROMBUILD);
    ASSERT_EQ(builds.messages.size(), 2u);
    EXPECT_EQ(builds.messages[1].second, "Error");
    EXPECT_EQ(ed.ListRows[0].label, "caller");
}
