// The pointer window's behaviour: opened on a cheat search result, a session added through the host,
// the scan, its rows, codes that land the value in a run the scan never saw, Go To a base, and what
// it refuses.
#include "main_fakes.h"

#include "app/PointerWindow.h"
#include "core/codes/CheatEngine.h"
#include "core/codes/CheatList.h"
#include "core/codes/Export.h"
#include "core/image/WordImage.h"
#include "fixtures/PointerGame.h"

namespace {

struct PointerHost : ScriptedHost {
    std::deque<std::optional<std::string>> texts; // typed into PromptText; nullopt cancels
    std::vector<std::string> labels;
    bool PromptText(const std::string&, const std::string& label, std::string& text) override {
        labels.push_back(label);
        if (texts.empty() || !texts.front()) {
            if (!texts.empty()) texts.pop_front();
            return false;
        }
        text = *texts.front();
        texts.pop_front();
        return true;
    }
};

class PointerWindow : public ::testing::Test {
  protected:
    fixtures::TempDir dir;
    PointerHost host;
    CheatWindowState cheat;

    void SetUp() override { ResetState(); }

    std::shared_ptr<ScanSnapshot> Snap(const fixtures::PointerConsole& c, int session, uint32_t lives,
                                       const std::string& name) {
        auto s = std::make_shared<ScanSnapshot>();
        s->bytes = fixtures::PointerGameRam(c, session, lives);
        s->size = uint32_t(s->bytes.size());
        s->mode = SysVars[c.modeId];
        s->name = name;
        return s;
    }
    // A cheat search over two snapshots of session 0 (lives 3, then 2) finds the counter alone; a
    // third snapshot, never scanned, stays out of the first session.
    void SearchLives(const fixtures::PointerConsole& c, ScanType type = ScanType::U32) {
        AddCheatSnapshot(cheat, Snap(c, 0, 3, "lives3.bin"));
        for (auto [first, value] : {std::pair{true, "3"}, std::pair{false, "2"}}) {
            if (!first) AddCheatSnapshot(cheat, Snap(c, 0, 2, "lives2.bin"));
            cheat.type = type;
            (first ? cheat.firstCmp : cheat.nextCmp) = ScanCmp::Eq;
            cheat.value = value;
            std::string error;
            auto r = PrepareCheatScan(cheat, first, error);
            ASSERT_TRUE(r) << error;
            ASSERT_TRUE(ApplyCheatScan(cheat, RunCheatScan(cheat.search, *r, nullptr)));
        }
        AddCheatSnapshot(cheat, Snap(c, 1, 5, "elsewhere.bin"));
        ASSERT_EQ(cheat.search.count(), 1u);
    }
    std::string File(const fixtures::PointerConsole& c, int session, const std::string& name) {
        return dir.write(name, fixtures::PointerGameRam(c, session));
    }
    // As the window runs it: aside, its end awaited, then put in place.
    void Scan(PointerWindowState& s) {
        PointerScanJob job;
        std::string error;
        ASSERT_TRUE(job.Start(s, error)) << error;
        EXPECT_TRUE(s.running);
        job.Wait();
        ASSERT_TRUE(job.Done());
        ASSERT_TRUE(job.Finish(s, error)) << error;
        EXPECT_FALSE(s.running);
        EXPECT_FALSE(job.Running());
    }
};

TEST_F(PointerWindow, FromACheatResultToACodeThatLandsInTheThirdRun) {
    const auto& c = fixtures::kPs2Ram;
    SearchLives(c);
    std::string error;
    auto s = PointerWindowFromCheat(cheat, 0, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(PointerSessionTexts(*s), std::vector<std::string>{"lives3.bin and 1 more snapshot: 00110048"});
    EXPECT_EQ(PointerStatusText(*s),
              "One session: every chain that reaches the target is listed; add a second "
              "session to keep only those that survive.");

    host.opens.push_back(std::make_pair(File(c, 1, "run2.bin"), 0u));
    host.texts.push_back("0x109048");
    ASSERT_TRUE(AddPointerFileSession(*s, host)) << (host.messages.empty() ? "" : host.messages[0].first);
    EXPECT_EQ(host.labels, std::vector<std::string>{"&Address of the value in run2.bin:"});
    EXPECT_EQ(s->current, 1);

    s->statics = "101000-101FFF";
    Scan(*s);
    ASSERT_EQ(PointerRowCount(*s), 1u);
    EXPECT_EQ(PointerColumns(*s),
              (std::vector<std::string>{"Chain", "lives3.bin", "lives2.bin", "run2.bin"}));
    EXPECT_EQ(PointerCell(*s, 0, 0), "2 00101100 +20 +48");
    EXPECT_EQ(PointerCell(*s, 0, 2), "00108020 00110048");
    EXPECT_EQ(PointerCell(*s, 0, 3), "0010A420 00109048");
    EXPECT_EQ(PointerCell(*s, 1, 0), "");
    EXPECT_EQ(PointerStatusText(*s), "1 chain; bases in 00101000-00101FFF.");

    // The value as the search's type reads it (decimal), in pnach form and raw.
    auto pnach = PointerCodes(*s, {0}, CODES_PNACH, "99", error);
    ASSERT_TRUE(pnach) << error;
    EXPECT_EQ(*pnach, "[Pointer 00101100 +20 +48]\r\npatch=1,EE,60101100,extended,00000063\r\n"
                      "patch=1,EE,00020002,extended,00000020\r\npatch=1,EE,00000048,extended,00000000\r\n");
    auto raw = PointerCodes(*s, {0}, CODES_PS2, "99", error);
    ASSERT_TRUE(raw) << error;
    EXPECT_EQ(*raw,
              "// 2 00101100 +20 +48\r\n60101100 00000063\r\n00020002 00000020\r\n00000048 00000000\r\n");
    // The copied pnach, run by PCSX2's engine over a third run of the game, writes its counter.
    CheatList list;
    ASSERT_TRUE(ReadCheatList(*pnach, "", list, error)) << error;
    auto engine = CheatEngine::For(CheatForm::Pnach);
    engine->Load(list, {0});
    ModeRecord ram = SysVars[MODE_PS2_RAM];
    ImageState third(ram);
    third.ELFData = fixtures::PointerGameRam(c, 2);
    third.ELFSize = uint32_t(third.ELFData.size());
    std::vector<WordWrite> writes;
    ASSERT_TRUE(RunCheatsOnImage(*engine, third, EngineRun{}, writes, error)) << error;
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].position, fixtures::PointerGameTarget(2));
    EXPECT_EQ(writes[0].word, 99u);

    // Go To the base, in an open image of the same RAM; not in a PS1 one.
    ImageState img(SysVars[MODE_PS2_RAM]);
    img.ELFData = fixtures::PointerGameRam(c, 0);
    img.ELFSize = uint32_t(img.ELFData.size());
    EXPECT_EQ(PointerBasePosition(*s, img, 0), std::optional<uint32_t>(fixtures::kStatic));
    ImageState other(SysVars[MODE_PS1_RAM]);
    other.ELFData = img.ELFData;
    other.ELFSize = img.ELFSize;
    EXPECT_FALSE(PointerBasePosition(*s, other, 0));
    EXPECT_FALSE(PointerBasePosition(*s, img, 1));

    // The open image as a session of its own.
    host.texts.push_back("110048");
    EXPECT_TRUE(AddPointerImageSession(*s, img, host));
    EXPECT_EQ(PointerSessionTexts(*s).back(), "(open image): 00110048");
}

TEST_F(PointerWindow, OnThePs1APlainWriteForTheCurrentSession) {
    const auto& c = fixtures::kPs1Ram;
    SearchLives(c, ScanType::U16);
    std::string error;
    auto s = PointerWindowFromCheat(cheat, 0, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->sessions[0].target, 0x80110048u);
    host.opens.push_back(std::make_pair(File(c, 2, "run3.bin"), 0u));
    host.texts.push_back("80114048");
    ASSERT_TRUE(AddPointerFileSession(*s, host));
    s->statics = "80101000-80101FFF";
    Scan(*s);
    ASSERT_EQ(PointerRowCount(*s), 1u);
    EXPECT_FALSE(PointerHasCodes(*s));
    EXPECT_NE(PointerStatusText(*s).find("PS1 cheat devices have no pointer codes"), std::string::npos);
    auto codes = PointerCodes(*s, {0}, CODES_PNACH, "99", error);
    ASSERT_TRUE(codes) << error;
    EXPECT_EQ(*codes, "// [[80101100]+20]+48: 80114048 in run3.bin\r\n80114048 0063\r\n");
    s->current = 0; // the first session's newest snapshot
    codes = PointerCodes(*s, {0}, CODES_PNACH, "99", error);
    EXPECT_EQ(*codes, "// [[80101100]+20]+48: 80110048 in lives2.bin\r\n80110048 0063\r\n");
}

TEST_F(PointerWindow, RefusesWhatMakesNoSessionOrScan) {
    const auto& c = fixtures::kPs2Ram;
    std::string error;
    EXPECT_FALSE(PointerWindowFromCheat(cheat, 0, error));
    EXPECT_EQ(error, "Select a result first.");
    SearchLives(c);
    auto s = PointerWindowFromCheat(cheat, 0, error);
    ASSERT_TRUE(s) << error;

    // Another size, an address that is no number, an address outside the RAM, a cancelled prompt.
    host.opens.push_back(std::make_pair(dir.write("small.bin", fixtures::Bytes(0x1000, 0)), 0u));
    host.texts.push_back("100");
    host.opens.push_back(std::make_pair(File(c, 1, "run2.bin"), 0u));
    host.texts.push_back("xyz");
    host.opens.push_back(std::make_pair(File(c, 1, "run2.bin"), 0u));
    host.texts.push_back("4000000");
    host.opens.push_back(std::make_pair(File(c, 1, "run2.bin"), 0u));
    host.texts.push_back(std::nullopt);
    host.opens.push_back(std::nullopt);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(AddPointerFileSession(*s, host));
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[0].first,
              "Small.bin holds 4096 bytes, lives3.bin 1179648: every session is a snapshot of the same RAM.");
    EXPECT_EQ(host.messages[0].second, "Pointer Scan");
    EXPECT_EQ(host.messages[1].first, "The address is no hexadecimal number.");
    EXPECT_EQ(host.messages[2].first,
              "The target 04000000 is outside the RAM of run2.bin (00000000-0011FFFF).");
    EXPECT_EQ(s->sessions.size(), 1u);

    struct Case {
        std::string depth, maxOffset, statics, limit, error;
    } cases[] = {
        {"0", "1000", "", "10", "The depth is 1 to 6."},
        {"4", "10000000000", "", "10", "The largest offset is no hexadecimal number."},
        {"4", "1000", "", "0", "The limit is a count of 1 or more."},
        {"4", "1000", "100-", "10", "A base range is FROM-TO in hexadecimal, FROM not above TO: '100-'."},
        {"4", "1000", "200-100", "10",
         "A base range is FROM-TO in hexadecimal, FROM not above TO: '200-100'."},
    };
    for (const Case& k : cases) {
        PointerWindowState t = *s;
        t.depth = k.depth, t.maxOffset = k.maxOffset, t.statics = k.statics, t.limit = k.limit;
        EXPECT_FALSE(PreparePointerScan(t, error));
        EXPECT_EQ(error, k.error);
    }

    // A cancelled scan keeps the results before it; no value, no chain, no codes.
    Scan(*s);
    const uint64_t rows = PointerRowCount(*s);
    ASSERT_GT(rows, 0u);
    auto r = PreparePointerScan(*s, error);
    ScanProgress p;
    p.cancel = true;
    PointerScanOutcome o = RunPointerScan(*r, &p);
    EXPECT_EQ(o.error, "");
    EXPECT_FALSE(ApplyPointerScan(*s, std::move(*r), std::move(o)));
    EXPECT_EQ(PointerRowCount(*s), rows);
    EXPECT_FALSE(PointerCodes(*s, {}, CODES_PNACH, "1", error));
    EXPECT_EQ(error, "Select a chain first.");
    EXPECT_FALSE(PointerCodes(*s, {0}, CODES_PNACH, "x", error));
}

} // namespace
