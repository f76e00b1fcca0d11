// Cheat lists in each emulator's form: read, written back unchanged byte for byte, edited in one
// place only, converted with what the target cannot carry named, and hostile files refused.
#include "core/codes/CheatList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Form {
    CheatForm form;
    const char* path;
    std::string text;
    size_t cheats;
    const char* firstTitle;
};

// Small files as each emulator writes or ships them.
const Form kForms[] = {
    {CheatForm::Pnach, "SLUS-20946_1A2B3C4D.pnach",
     "gametitle=Test Game [SLUS-20946]\r\ncomment=made by hand\r\n\r\n[Infinite\\Health]\r\nauthor=someone\r\n"
     "description=Keeps health full\r\npatch=1,EE,2012A4C0,extended,000003E7\r\n\r\n[Moon Jump]\r\n"
     "patch=1,EE,D01F0000,extended,0000FFBF\r\n// hold X\r\npatch=1,EE,2012A4C4,extended,3F800000\r\n",
     2, "Infinite\\Health"},
    {CheatForm::Raw, "SLUS_209.46.cht",
     "\"Test Game /ID SLUS_209.46\"\n\n\"Infinite Health\"\n2012A4C0 000003E7\n\n\"Max Money\"\n2012A4D0 05F5E0FF\n",
     2, "Infinite Health"},
    {CheatForm::DuckStation, "SCES-00984.cht",
     "; CHTDB: Gran Turismo\n\n[Gran Turismo Codes\\100 Million Credits]\nType = Gameshark\nActivation = EndFrame\n"
     "Author = someone\n9009B874 05F5E100\n\n[Race Music Selector]\nType = Gameshark\nActivation = EndFrame\n"
     "Option = Garbage - As Heaven Is Wide:00\nOption = Ash - Lose Control:01\nE00B6211 00FF\n300B620F 00??\n",
     2, "Gran Turismo Codes\\100 Million Credits"},
    {CheatForm::DuckStationOld, "SCES-00984.cht",
     "#group=Gran Turismo Codes\n#type=Gameshark\n#activation=EndFrame\n[*100 Million Credits]\n9009B874 05F5E100\n\n"
     "; press Select\n#group=Ungrouped\n#type=Gameshark\n#activation=Manual\n[Money on Select]\nD009AADE 0001\n"
     "8009B874 E100\n\n",
     2, "Gran Turismo Codes\\100 Million Credits"},
    {CheatForm::Libretro, "Gran Turismo.cht",
     "cheats = 2\n\ncheat0_desc = \"100 Million Credits\"\ncheat0_code = \"9009B874 05F5E100\"\ncheat0_enable = false\n\n"
     "cheat1_desc = \"Money on Select\"\ncheat1_code = \"D009AADE 0001+8009B874 E100\"\ncheat1_enable = true\n",
     2, "100 Million Credits"},
    {CheatForm::Pj64, "Super Mario 64 (U).cht",
     "[635A2BFF-8B022326-C:45]\r\nName=Super Mario 64 (U)\r\n\r\n$Infinite Lives\r\nNote=Lives stay at 99\r\n"
     "8033B21D 0063\r\n\r\n$Level Select\r\n8033BAC6 ????\r\n0001 Bob-omb Battlefield\r\n0002 Whomp's Fortress\r\n\r\n",
     2, "Infinite Lives"},
    {CheatForm::Pj64Old, "Project64.cht",
     "[635A2BFF-8B022326-C:45]\r\nName=Super Mario 64 (U)\r\nCheat0=\"Infinite Lives\",8033B21D 0063\r\n"
     "Cheat0_N=Lives stay at 99\r\nCheat1=\"Level Select\",8033BAC6 00??\r\nCheat1_O=$01 Bob-omb Battlefield,$02 "
     "Whomp's Fortress\r\n\r\n",
     2, "Infinite Lives"},
    {CheatForm::M64p, "mupencheat.txt",
     "// Mupen64Plus cheats\n//--------------- (U) Region Cheat Codes ---------------\ncrc 635A2BFF-8B022326-C:45\n"
     "gn Super Mario 64 (U)\n//----\n cn Infinite Lives\n  cd Lives stay at 99\n  8033B21D 0063\n cn Laps\\Race\n"
     "  8013CD0E ???? 0001:\"1 Lap\",0002:\"2 Laps\"\n",
     2, "Infinite Lives"},
};

TEST(CheatListTest, EachFormReadsAndWritesBackByteForByte) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(FormName(f.form));
        CheatList list;
        std::string error;
        ASSERT_TRUE(ReadCheatList(f.text, f.path, list, error)) << error;
        EXPECT_EQ(list.form, f.form);
        ASSERT_EQ(list.cheats.size(), f.cheats);
        EXPECT_EQ(list.cheats[0].title, f.firstTitle);
        EXPECT_EQ(WriteCheatList(list, f.form), f.text);
    }
}

TEST(CheatListTest, FieldsAsEachFormHoldsThem) {
    CheatList list;
    std::string error;
    ASSERT_TRUE(ReadCheatList(kForms[0].text, kForms[0].path, list, error));
    EXPECT_EQ(list.games[0].serial, "SLUS-20946");
    EXPECT_EQ(list.games[0].crc, 0x1A2B3C4Du);
    EXPECT_EQ(list.cheats[0].author, "someone");
    EXPECT_EQ(list.cheats[1].codes.size(), 3u) << "the comment between its lines stays with the cheat";
    ASSERT_TRUE(ReadCheatList(kForms[3].text, kForms[3].path, list, error));
    EXPECT_TRUE(list.cheats[0].enabled);
    EXPECT_EQ(list.cheats[1].title, "Money on Select") << "Ungrouped is no group";
    EXPECT_EQ(list.cheats[1].description, "press Select");
    ASSERT_TRUE(ReadCheatList(kForms[4].text, kForms[4].path, list, error));
    EXPECT_EQ(list.cheats[1].codes, (std::vector<std::string>{"D009AADE 0001", "8009B874 E100"}));
    EXPECT_TRUE(list.cheats[1].enabled);
    ASSERT_TRUE(ReadCheatList(kForms[7].text, kForms[7].path, list, error));
    EXPECT_EQ(list.games[0].crc1, 0x635A2BFFu);
    EXPECT_EQ(list.games[0].country, 0x45);
    EXPECT_EQ(list.cheats[1].options, (std::vector<CheatOption>{{1, "1 Lap"}, {2, "2 Laps"}}));
    EXPECT_TRUE(GameMatches(list.games[0], "635A2BFF-8B022326"));
    EXPECT_FALSE(GameMatches(list.games[0], "635A2BFF-8B022326-C:4A"));
}

TEST(CheatListTest, AnEditRewritesOnlyThatCheat) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(FormName(f.form));
        CheatList list;
        std::string error;
        ASSERT_TRUE(ReadCheatList(f.text, f.path, list, error));
        const std::string before0 = list.cheats[0].source;
        list.cheats[1].codes.push_back(f.form == CheatForm::Pnach ? "patch=1,EE,00100000,word,00000001"
                                                                  : "80100000 0001");
        Cheat added = list.cheats[0];
        added.title = "Added";
        added.source.clear();
        list.cheats.push_back(added);
        const std::string out = WriteCheatList(list, f.form);
        CheatList again;
        ASSERT_TRUE(ReadCheatList(out, f.path, again, error)) << out;
        ASSERT_EQ(again.cheats.size(), 3u) << out;
        EXPECT_EQ(again.cheats[1].codes, list.cheats[1].codes) << out;
        EXPECT_EQ(again.cheats[2].title, "Added");
        if (f.form != CheatForm::Libretro) {
            EXPECT_NE(out.find(before0), std::string::npos) << "first cheat untouched";
        }
    }
}

TEST(CheatListTest, ConversionNamesWhatTheTargetCannotCarry) {
    CheatList list;
    std::string error;
    ASSERT_TRUE(ReadCheatList(kForms[2].text, kForms[2].path, list, error));
    std::vector<std::string> lost;
    const std::string out = WriteCheatList(list, CheatForm::Libretro, &lost);
    ASSERT_EQ(lost.size(), 3u);
    EXPECT_EQ(lost[0], "author (1 cheat, first \"Gran Turismo Codes\\100 Million Credits\"): DuckStation's cheat "
                       "file keeps it, the libretro form has no field for it");
    EXPECT_EQ(lost[1], "comments (1 line, first \"; CHTDB: Gran Turismo\"): DuckStation's cheat file keeps it, the "
                       "libretro form has no field for it");
    EXPECT_NE(lost[2].find("options"), std::string::npos);
    EXPECT_NE(out.find("cheat0_code = \"9009B874 05F5E100\""), std::string::npos);

    // PS2: typed pnach lines become raw codes where one exists; the rest are named.
    ASSERT_TRUE(ReadCheatList("[A]\npatch=1,EE,00100000,word,00000001\npatch=0,EE,00100004,word,2\n"
                              "patch=1,EE,00100008,bytes,0102\n",
                              "", list, error));
    const std::string raw = WriteCheatList(list, CheatForm::Raw, &lost);
    EXPECT_NE(raw.find("20100000 00000001"), std::string::npos) << raw;
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_NE(lost[0].find("a bytes patch"), std::string::npos);
    EXPECT_NE(lost[1].find("once at boot"), std::string::npos);

    // A pnach's game is named by the serial its file name gives.
    ASSERT_TRUE(ReadCheatList("[A]\npatch=1,EE,00100000,word,1\n", "SLUS-20946_1A2B3C4D.pnach", list, error));
    WriteCheatList(list, CheatForm::Raw, &lost);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0], "the game's CRC (1 game, first \"SLUS-20946\"): PCSX2 pnach keeps it, a raw PS2 list has no "
                       "field for it");

    // N64: the Mupen64Plus database to Project64's file keeps codes, notes and options.
    ASSERT_TRUE(ReadCheatList(kForms[7].text, kForms[7].path, list, error));
    const std::string pj = WriteCheatList(list, CheatForm::Pj64, &lost);
    EXPECT_TRUE(lost.empty());
    CheatList back;
    ASSERT_TRUE(ReadCheatList(pj, "", back, error));
    EXPECT_EQ(back.form, CheatForm::Pj64);
    EXPECT_EQ(back.cheats[1].options, list.cheats[1].options);
    EXPECT_EQ(back.cheats[0].description, "Lives stay at 99");
}

// The record's fields, without where they were read.
std::string Records(const CheatList& l) {
    std::string s = FormName(l.form);
    for (const CheatGame& g : l.games)
        s += "\ngame [" + g.name + "] [" + g.serial + "]";
    for (const Cheat& c : l.cheats) {
        s += "\ncheat [" + c.title + "] [" + c.author + "] [" + c.description + "]" + (c.enabled ? " on" : "");
        for (const std::string& code : c.codes)
            s += " {" + code + "}";
        for (const CheatOption& o : c.options)
            s += " " + std::to_string(o.value) + "=" + o.name;
    }
    return s;
}

TEST(CheatListTest, WrittenAfreshReadsBackToTheSameRecords) {
    // Each record rewritten, as a conversion or a --game selection writes it.
    const struct {
        const char* rule;
        std::string text;
    } cases[] = {
        {"pnach: the lines before any title have no author, a [] cheat keeps its title line",
         "patch=1,EE,00100000,word,1\nauthor=x\n[]\npatch=1,EE,00100004,word,2\n[B]\npatch=1,EE,00100008,word,3\n"},
        {"pnach: a comment before a line that is no patch stays out of the codes",
         "[A]\n// not kept\npatchwork\n// kept\npatch=1,EE,00100000,word,1\n"},
        {"raw: a game with no name keeps its line",
         "\"\"\n\"A\"\n20100000 00000001\n\"B /ID C\"\n"},
        {"raw: a name that holds /ID", "\"Game /ID\t/ID SLUS_209.46\"\n\"A\"\n20100000 00000001\n"},
        {"raw: a name that holds /ID, no serial", "\"Game /ID x /ID \"\n\"A\"\n20100000 00000001\n"},
        {"DuckStation's bracketed form: folders that read as none stay in the title",
         "[\\A]\n80000000 0001\n[Ungrouped\\B]\n80000000 0001\n[C \\D]\n80000000 0001\n#group=E\n[F]\n[G\\*H]\n"},
        {"libretro: a pair shaped like a comment is no code",
         "cheats = 1\ncheat0_desc = \"A\"\ncheat0_code = \"80000000 0001+//x y\"\n"},
        {"Project64: options above 0xFF keep their digits",
         "[635A2BFF-8B022326-C:45]\n$A\n8033BAC6 00??\n0100 Big\n"},
        {"Project64's old form: options above 0xFF, and every item of the list is a code",
         "[635A2BFF-8B022326-C:45]\nCheat0=\"A\",8033BAC6 00??,//x\nCheat0_O=$0100 Big,$01 Small\n"},
        {"Mupen64Plus: options only after a code that asks for one; blanks between address and value",
         "crc 635A2BFF-8B022326-C:45\ngn G\n cn A\n  8033B21D 0063 0001:\"x\"\n  8033B21E  0007\n  8033B21F\f 0008\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rule);
        CheatList list, again;
        std::string error;
        ASSERT_TRUE(ReadCheatList(k.text, "", list, error)) << error;
        CheatList fresh = list;
        for (Cheat& c : fresh.cheats)
            c.source.clear();
        for (CheatGame& g : fresh.games)
            g.source.clear();
        fresh.pieces.clear();
        const std::string out = WriteCheatList(fresh, list.form);
        ASSERT_TRUE(ReadCheatList(out, "", again, error)) << out;
        EXPECT_EQ(Records(again), Records(list)) << out;
    }
    // A pnach with no game title into a raw list: its first cheat stays a cheat.
    CheatList list, raw;
    std::string error;
    ASSERT_TRUE(ReadCheatList("[A]\npatch=1,EE,00100000,word,1\n", "", list, error));
    ASSERT_TRUE(ReadCheatList(WriteCheatList(list, CheatForm::Raw), "", raw, error));
    ASSERT_EQ(raw.cheats.size(), 1u);
    EXPECT_EQ(raw.cheats[0].title, "A");
}

TEST(CheatListTest, CutToOneGameKeepsEachPieceWithItsRecord) {
    const std::string one = "[11111111-11111111-C:45]\r\nName=One\r\n\r\n$A1\r\n80000000 0001\r\n\r\n// of One\r\n";
    const std::string two = "[22222222-22222222-C:45]\r\nName=Two\r\n\r\n$B1\r\n80000000 0003\r\n\r\n$B2\r\n"
                            "80000000 0004\r\n\r\n";
    CheatList list;
    std::string error;
    ASSERT_TRUE(ReadCheatList(one + two, "", list, error));
    EXPECT_EQ(WriteCheatList(CheatsForGame(list, "22222222-22222222"), CheatForm::Pj64), two);
    EXPECT_EQ(WriteCheatList(CheatsForGame(list, "One"), CheatForm::Pj64), one);
    EXPECT_TRUE(CheatsForGame(list, "Three").cheats.empty());
}

// Comments come out as the target's own comments, each before what followed it; where the target
// has none, and for lines that hold no cheat, they are named.
TEST(CheatListTest, ConversionCarriesCommentsOrNamesThem) {
    const struct Case {
        std::string text;
        CheatForm to;
        std::string expected;
        std::vector<std::string> lost;
    } cases[] = {
        {"gametitle=Test Game\r\ncomment=made by hand\r\n\r\n[Lives]\r\npatch=1,EE,2012A4C0,extended,000003E7\r\n\r\n"
         "// found with a cheat search\r\n[Moon Jump]\r\npatch=1,EE,D01F0000,extended,0000FFBF\r\n// hold X\r\n"
         "patch=1,EE,2012A4C4,extended,3F800000\r\n// end\r\n",
         CheatForm::Raw,
         "\"Test Game\"\n\n// made by hand\n\"Lives\"\n2012A4C0 000003E7\n\n// found with a cheat search\n"
         "\"Moon Jump\"\nD01F0000 0000FFBF\n// hold X\n2012A4C4 3F800000\n\n// end\n",
         {}},
        {"// by someone\n\"Test Game\"\n\n\"Lives\"\n2012A4C0 000003E7\n", CheatForm::Pnach,
         "// by someone\r\ngametitle=Test Game\r\n[Lives]\r\npatch=1,EE,2012A4C0,extended,000003E7\r\n\r\n", {}},
        {"// Mupen64Plus cheats\ncrc 635A2BFF-8B022326-C:45\ngn Super Mario 64 (U)\n cn Lives\n  8033B21D 0063\n"
         "gn SUPER MARIO 64\n",
         CheatForm::Pj64,
         "// Mupen64Plus cheats\r\n[635A2BFF-8B022326-C:45]\r\nName=Super Mario 64 (U)\r\n\r\n$Lives\r\n8033B21D 0063\r\n\r\n",
         {"lines that hold no cheat (1 line, first \"gn SUPER MARIO 64\"): Mupen64Plus's database keeps it, "
          "Project64's cheat file has no field for it"}},
        {"; from the database\n[Lives]\nType = Gameshark\n8009C6E4 03E7\n", CheatForm::DuckStationOld,
         "#group=Ungrouped\n#type=Gameshark\n#activation=EndFrame\n[Lives]\n8009C6E4 03E7\n\n",
         {"comments (1 line, first \"; from the database\"): DuckStation's cheat file keeps it, DuckStation's "
          "bracketed form has no field for it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CheatList list;
        std::string error;
        ASSERT_TRUE(ReadCheatList(c.text, "", list, error)) << error;
        std::vector<std::string> lost;
        const std::string out = WriteCheatList(list, c.to, &lost);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(lost, c.lost);
        CheatList back;
        ASSERT_TRUE(ReadCheatList(out, "", back, error)) << error;
        ASSERT_EQ(back.cheats.size(), list.cheats.size());
        EXPECT_EQ(back.cheats.back().title, list.cheats.back().title);
    }
}

TEST(CheatListTest, HostileFilesAreRefusedOrBounded) {
    CheatList list;
    std::string error;
    EXPECT_FALSE(ReadCheatList("just some words\nand more\n", "", list, error));
    EXPECT_FALSE(ReadCheatList(std::string("[A]\n\0\n", 6), "", list, error));
    EXPECT_FALSE(ReadCheatList(std::string(kMaxCheatText + 1, '['), "", list, error));
    EXPECT_NE(error.find("larger"), std::string::npos);
    // A count far past the cheats there are reads the ones there are.
    ASSERT_TRUE(ReadCheatList("cheats = 999999999\ncheat0_desc = \"A\"\ncheat0_code = \"80000000 0001\"\n", "", list,
                              error));
    EXPECT_EQ(list.cheats.size(), 1u);
    // A file cut inside a cheat keeps what is there, and comes back as it was.
    const std::string cut = "[635A2BFF-8B022326-C:45]\r\nName=X\r\n$A\r\n8033B21D 00";
    ASSERT_TRUE(ReadCheatList(cut, "", list, error));
    EXPECT_EQ(WriteCheatList(list, CheatForm::Pj64), cut);
}

} // namespace
