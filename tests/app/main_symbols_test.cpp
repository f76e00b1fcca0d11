// The editor with names: Load Symbols, the Label column, names in operands, Go To by name, the status
// bar's row details, Find References into the search window, and symbol files kept per image.
#include "main_fakes.h"

#include "app/EditLoop.h"
#include "app/EditorPrefs.h"
#include "app/Search.h"
#include "app/SymbolCommands.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Prefs.h"

namespace {

// start calls func (00000010) and builds its address with a LUI pair.
const std::vector<uint32_t> kCode = fixtures::CallerCode(0, false);

struct RefsHost : ScriptedHost {
    std::deque<std::string> typed; // answers to the text prompt; none cancels
    std::optional<std::vector<Reference>> shown;
    uint32_t target = 0;
    bool PromptText(const std::string&, const std::string&, std::string& text) override {
        if (typed.empty()) return false;
        text = typed.front();
        typed.pop_front();
        return true;
    }
    void ShowReferences(ImageState&, uint32_t t, const std::vector<Reference>& refs,
                        std::function<void(uint32_t)> j) override {
        shown = refs;
        target = t;
        jumpTo = std::move(j);
    }
};

class Symbols : public EditorTest {
  protected:
    RefsHost refsHost;
    std::string image, symbols;

    void SetUp() override {
        EditorTest::SetUp();
        AttachEditor(ed, &refsHost, &view);
        Mode(MNU_PS2_RAM);
        image = tmp.write("dump.bin", fixtures::WordsToBytes(kCode, 1));
        std::string text = "00000000 start\n00000010 func\nthis is bad\n";
        symbols = tmp.write("dump.sym", fixtures::Bytes(text.begin(), text.end()));
        refsHost.opens.push_back(std::make_pair(image, 0u));
        MainCommand(ed, MNU_OPEN);
    }
    void LoadSymbols() {
        refsHost.opens.push_back(std::make_pair(symbols, 0u));
        MainCommand(ed, MNU_LOADSYMBOLS);
    }
};

} // namespace

TEST_F(Symbols, WithoutNamesTheListLooksAsDescribed) {
    EXPECT_FALSE(LabelColumnShown(ed));
    EXPECT_EQ(ed.ListRows[0].label, "");
    EXPECT_EQ(ed.ListRows[0].text[2], "JAL       00000010");
    EXPECT_TRUE(MenuChecked(ed, MNU_NAMESINOPS));
    for (uint32_t id : {MNU_LOADSYMBOLS, MNU_FINDREFS, MNU_SAVETEXT_LABELS})
        EXPECT_TRUE(MenuEnabled(ed, id));
    Edit(0, 0);
    EXPECT_EQ(ed.EditBoxLimit, 8); // the address cell is a hex cell
    EditBoxKey(ed, EditKey::Escape);
    SelectListRow(ed, 0);
    EXPECT_EQ(ed.StatusText[1], "");
}

TEST_F(Symbols, LoadedNamesLabelRowsAndTargetsAndBadLinesAreReported) {
    LoadSymbols();
    ASSERT_EQ(refsHost.messages.size(), 1u);
    EXPECT_EQ(refsHost.messages[0].second, "Warning");
    EXPECT_NE(
        refsHost.messages[0].first.find("2 names loaded from " + symbols + "; 1 line skipped:\nline 3: "),
        std::string::npos)
        << refsHost.messages[0].first;
    ASSERT_TRUE(LabelColumnShown(ed));
    EXPECT_EQ(ed.ListRows[0].label, "start");
    EXPECT_EQ(ed.ListRows[4].label, "func");
    EXPECT_EQ(ed.ListRows[1].label, "");
    EXPECT_EQ(ed.ListRows[0].text[2], "JAL       func");

    // The status bar names the row, its target and the address a LUI pair builds.
    SelectListRow(ed, 0);
    EXPECT_EQ(ed.StatusText[1], "start:  target func = 00000010");
    SelectListRow(ed, 2);
    EXPECT_EQ(ed.StatusText[1], "builds 00000010 (func)");
    SelectListRow(ed, 5); // a row with neither: the last row's words go
    EXPECT_EQ(ed.StatusText[1], "");
    SelectListRow(ed, 2);
    EXPECT_EQ(PairTargetAt(ed, 0xC), std::optional<uint32_t>(0x10));
    // Follow on the pair's partner goes where the pair points.
    SelectListRow(ed, 3);
    EXPECT_EQ(FollowTarget(ed, 0xC), std::optional<uint32_t>(0x10));
    EXPECT_EQ(ed.TargetText, "Target 00000010");
    MainCommand(ed, MNU_FOLLOW);
    EXPECT_EQ(ed.Image.CurrAddy, 0x10u);
    MainCommand(ed, MNU_BACK);
    EXPECT_EQ(ed.Image.CurrAddy, 0u);

    // View > Names In Operands: off shows the digits, and the choice is kept in the second file.
    MainCommand(ed, MNU_NAMESINOPS);
    EXPECT_FALSE(MenuChecked(ed, MNU_NAMESINOPS));
    EXPECT_EQ(ed.ListRows[0].text[2], "JAL       00000010");
    EXPECT_EQ(EditorPrefs().Get("namesInOperands"), "0");
    MainCommand(ed, MNU_NAMESINOPS);
    EXPECT_EQ(ed.ListRows[0].text[2], "JAL       func");

    // The shown text assembles back.
    Edit(0, 2);
    Type("JAL func");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_EQ(ed.ListRows[0].text[1], "0C000004");
    EXPECT_EQ(ed.Image.eModified, 1);
}

TEST_F(Symbols, GoToTakesNamesAndExpressions) {
    LoadSymbols();
    struct Case {
        const char* typed;
        uint32_t position;
    } cases[] = {{"func", 0x10}, {"start+8", 0x8}, {"10-4", 0xC}, {"0C", 0xC}};
    for (const Case& c : cases) {
        ed.Image.CurrAddy = 0;
        MainCommand(ed, MNU_GOTO);
        EXPECT_EQ(ed.EditBoxLimit, 255);
        Type(c.typed);
        EditBoxKey(ed, EditKey::Enter);
        EXPECT_EQ(ed.Image.CurrAddy, c.position) << c.typed;
    }
    // A jump by name joins the Back history as a typed address does.
    MainCommand(ed, MNU_GOTO);
    Type("func");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ed.Image.CurrAddy, 0x10u);
    MainCommand(ed, MNU_BACK);
    EXPECT_EQ(ed.Image.CurrAddy, 0xCu);
    MainCommand(ed, MNU_GOTO);
    Type("nowhere+4");
    EditBoxKey(ed, EditKey::Enter);
    EXPECT_EQ(ed.Image.CurrAddy, 0xCu); // stays
    EXPECT_EQ(ed.StatusText[1], "Unknown name \"nowhere\".");
}

TEST_F(Symbols, FindReferencesFillsTheSearchListAndSavesWithKinds) {
    LoadSymbols();
    SelectListRow(ed, 4);
    MainCommand(ed, MNU_FINDREFS);
    ASSERT_TRUE(refsHost.shown.has_value());
    ASSERT_EQ(refsHost.shown->size(), 3u);
    EXPECT_EQ(ed.StatusText[1], "3 references to 00000010 (func)");

    SearchWindowState s;
    CreateSearchWindow(ed.Image, s);
    SelectSearchKind(s, 1); // a 16-bit kind: the box could not hold the address
    ASSERT_EQ(refsHost.target, 0x10u);
    ShowReferenceResults(ed.Image, s, refsHost.target, *refsHost.shown);
    EXPECT_EQ(s.hitsText, "3 hits");
    EXPECT_TRUE(s.saveEnabled);
    EXPECT_EQ(s.valueText, "00000010");
    EXPECT_EQ(s.valueLimit, 8);
    // The rows name the target; a LUI pair, which does not spell it, has the name after it.
    EXPECT_EQ(ResultCellText(ed.Image, s, 0, 2), "JAL       func");
    EXPECT_EQ(ResultCellText(ed.Image, s, 1, 2), "LUI       $a0,0000  <func>");
    EXPECT_EQ(ResultCellText(ed.Image, s, 0, kKindColumn), "jump");
    EXPECT_EQ(ResultCellText(ed.Image, s, 1, kKindColumn), "hi");
    EXPECT_EQ(ResultCellText(ed.Image, s, 2, 0), "0000000C");
    EXPECT_EQ(ResultCellText(ed.Image, s, 2, kKindColumn), "addr");
    EXPECT_EQ(ResultJumpPosition(ed.Image, s, 2), 0xCu);
    std::string out = tmp.path("refs.txt").string();
    ASSERT_EQ(SaveResults(ed.Image, s, [&](std::string& p) { return p = out, true; }), 1);
    EXPECT_EQ(fixtures::ReadText(out), "00000000 0C000004  JAL       00000010\tjump\r\n"
                                       "00000008 3C040000  LUI       $a0,0000\thi\r\n"
                                       "0000000C 24840010  ADDIU     $a0,$a0,0010\taddr\r\n");

    // With no row selected the address is asked for; Go To's cell gives it too.
    SelectListRow(ed, -1);
    refsHost.shown.reset();
    refsHost.typed.push_back("start+4");
    MainCommand(ed, MNU_FINDREFS);
    ASSERT_TRUE(refsHost.shown.has_value());
    EXPECT_TRUE(refsHost.shown->empty());
    MainCommand(ed, MNU_GOTO);
    Type("func");
    MainCommand(ed, MNU_FINDREFS);
    EXPECT_EQ(refsHost.shown->size(), 3u);
    EXPECT_FALSE(ed.lvEditedItem.active);
}

TEST_F(Symbols, SymbolFilesComeBackWithTheirImage) {
    LoadSymbols();
    refsHost.opens.push_back(std::make_pair(tmp.write("other.bin", fixtures::WordsToBytes(kCode, 1)), 0u));
    MainCommand(ed, MNU_OPEN);
    EXPECT_FALSE(LabelColumnShown(ed)); // another image has no names
    refsHost.opens.push_back(std::make_pair(image, 0u));
    MainCommand(ed, MNU_OPEN);
    ASSERT_TRUE(LabelColumnShown(ed));
    EXPECT_EQ(ed.ListRows[4].label, "func");
    // Kept in the second settings file, which the next start reads.
    EXPECT_TRUE(MainClose(ed, true));
    Prefs p;
    ASSERT_TRUE(p.Load(PrefsFileFor(INIFile)));
    EXPECT_EQ(p.Get("symbols.0.image"), image);
    EXPECT_EQ(p.Get("symbols.0.file.0"), symbols);
}

TEST_F(Symbols, SaveAsTextWithLabels) {
    LoadSymbols();
    std::string out = tmp.path("labels.txt").string();
    refsHost.saves.push_back(out);
    MainCommand(ed, MNU_SAVETEXT_LABELS);
    EXPECT_EQ(fixtures::ReadText(out).substr(0, 43), "start:\r\n00000000 0C000004  JAL       func\r\n");
    std::string plain = tmp.path("plain.txt").string();
    refsHost.saves.push_back(plain);
    MainCommand(ed, MNU_SAVETEXT);
    EXPECT_EQ(fixtures::ReadText(plain).substr(0, 39), "00000000 0C000004  JAL       00000010\r\n");
}
