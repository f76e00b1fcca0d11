// Symbol files in the forms the tools write: reading each with its sizes and kinds, telling them
// apart, refusing bad lines, names given twice, and writing every form back.
#include "core/names/SymbolForms.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// address, name, size, kind, type
using Row = std::tuple<uint32_t, std::string, uint32_t, SymbolKind, DataType>;
constexpr SymbolKind F = SymbolKind::Function, L = SymbolKind::Label, D = SymbolKind::Data;

std::vector<Row> Rows(const SymbolTable& t) {
    std::vector<Row> v;
    for (const Symbol& s : t.symbols())
        v.emplace_back(s.address, std::string(s.name), s.size, s.kind, s.type);
    return v;
}

std::vector<Row> Read(const std::string& text, SymbolFormat format = SymbolFormat::Auto,
                      SymbolFileReport* report = nullptr) {
    SymbolTable t;
    SymbolFileReport r = ReadSymbolText(text, t, format);
    EXPECT_EQ(r.badLines, 0u) << text << (r.errors.empty() ? "" : r.errors[0].Describe());
    if (report) *report = r;
    return Rows(t);
}

} // namespace

TEST(SymbolForms, ReadsEachFormWithItsSizesAndKinds) {
    struct Case {
        const char* form;
        std::string text;
        std::vector<Row> rows;
    } cases[] = {
        {"splat symbol_addrs",
         "osInitialize = 0x801378C0; // type:func\n"
         "create_particle_effect = 0x802D5F4C; // type:func rom:0x6E75FC\n"
         "RawHuffmanTable = 0x8022E0E0; // type:symbol size:0x100\n"
         "D_80000000 = 0x80000000; // ignore:true size:0x10\n"
         "gLives = 0x80300000; // type:s32\n"
         "sBuffer = 0x80300010; // size:64 segment:main\n",
         {{0x801378C0, "osInitialize", 0, F, DataType::None},
          {0x8022E0E0, "RawHuffmanTable", 0x100, D, DataType::None},
          {0x802D5F4C, "create_particle_effect", 0, F, DataType::None},
          {0x80300000, "gLives", 4, D, DataType::S32},
          {0x80300010, "sBuffer", 64, D, DataType::None}}},
        {"splat undefined_syms",
         "osTvType = 0x80000300;\nosRomBase = 0x80000308;\n",
         {{0x80000300, "osTvType", 0, L, DataType::None}, {0x80000308, "osRomBase", 0, L, DataType::None}}},
        {"pcsx2 .sym",
         "00100000 label\n00120000 function,100\n00130000 table\n00130000 .byt:100\n00140000 .wrd:10\n",
         {{0x00100000, "label", 0, L, DataType::None},
          {0x00120000, "function", 0x100, F, DataType::None},
          {0x00130000, "table", 0x100, D, DataType::U8}}},
        {"armips -sym",
         "80000000 .dbl:0010\n80000000 vectors\n80000010 main\n",
         {{0x80000000, "vectors", 0x10, D, DataType::U32}, {0x80000010, "main", 0, L, DataType::None}}},
        {"armips -sym2",
         "80000010 main\n8000002C Subroutine,0000001C\n80000100 msg\n80000100 .asc:000C\n",
         {{0x80000010, "main", 0, L, DataType::None},
          {0x8000002C, "Subroutine", 0x1C, F, DataType::None},
          {0x80000100, "msg", 0xC, D, DataType::Ascii}}},
        {"ghidra",
         "# from a script\nPlayerUpdate 0x8012abcd f\nloop_top ram:80124000 l\ngCounter 0x80300000\nadd 0x80001000 f\n",
         {{0x80001000, "add", 0, F, DataType::None},
          {0x80124000, "loop_top", 0, L, DataType::None},
          {0x8012ABCD, "PlayerUpdate", 0, F, DataType::None},
          {0x80300000, "gCounter", 0, L, DataType::None}}},
        {"project64",
         "80123450,code,PlayerUpdate\n80300000,u32,lives,the player's lives\n80300008,float,speed,\n"
         "80300010,data,table,holds, commas\n80300020,v3,position\n",
         {{0x80123450, "PlayerUpdate", 0, F, DataType::None},
          {0x80300000, "lives", 4, D, DataType::U32},
          {0x80300008, "speed", 4, D, DataType::F32},
          {0x80300010, "table", 0, D, DataType::None},
          {0x80300020, "position", 12, D, DataType::F32}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.text), c.rows) << c.form;
        // CR LF and a byte-order mark change nothing.
        std::string crlf = "\xEF\xBB\xBF";
        for (char ch : c.text)
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        EXPECT_EQ(Read(crlf), c.rows) << c.form;
    }
}

TEST(SymbolForms, LinkerFilesTakeBlockCommentsAndRefuseNamesAsValues) {
    const std::string text = "/* symbols the linker script gives */\n"
                             "/* spread\n   over lines */\n"
                             "Foo = 0x80001234; /* c */\n"
                             "Bar = 0x80001238; /* c */ // type:func\n"
                             "X = main_BSS_END;\n"
                             "Y = 0x80002000 /* no semicolon */\n"
                             "Z = 0x80003000; /* never closed\n";
    SymbolTable t;
    SymbolFileReport r = ReadSymbolText(text, t);
    EXPECT_EQ(Rows(t), (std::vector<Row>{{0x80001234, "Foo", 0, L, DataType::None},
                                         {0x80001238, "Bar", 0, F, DataType::None},
                                         {0x80002000, "Y", 0, L, DataType::None}}));
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].Describe(), "line 6: the value is a name, not an address");
    EXPECT_EQ(r.errors[1].Describe(), "line 8: unclosed \"/*\" comment");
}

TEST(SymbolForms, BadLinesOfEachFormAreNumberedAndTheRestLoads) {
    struct Case {
        SymbolFormat form;
        const char* line;
        const char* reason;
    } const cases[] = {
        {SymbolFormat::Pcsx2, "00120000 function,1G0", "bad size \"1G0\""},
        {SymbolFormat::Pcsx2, "00120000 ,100", "missing name before \",\""},
        {SymbolFormat::Armips, "80000000 .dbl:zz", "bad size \"zz\""},
        {SymbolFormat::Splat, "f = 0x80000000; // size:0xZZ", "bad size \"0xZZ\""},
        {SymbolFormat::Splat, "80000000 f", "missing \"=\""},
        {SymbolFormat::Ghidra, "name", "missing address after the name"},
        {SymbolFormat::Ghidra, "name 0x8000000G f", "bad address \"0x8000000G\""},
        {SymbolFormat::Ghidra, "name 0x80000000 x", "unknown type \"x\" (f or l)"},
        {SymbolFormat::Pj64, "80000000", "missing type after the address"},
        {SymbolFormat::Pj64, "80000000,blob,x", "unknown type \"blob\""},
        {SymbolFormat::Pj64, "80000000,code,", "missing name after the type"},
        {SymbolFormat::Pj64, "8000000G,code,x", "bad address \"8000000G\""},
        // Files joined together carry the second one's mark into a line.
        {SymbolFormat::Pcsx2, "00120000 \xEF\xBB\xBFmain", "the name starts with a byte-order mark"},
        {SymbolFormat::Ghidra, "\xEF\xBB\xBFmain 0x80000000 f", "the name starts with a byte-order mark"},
    };
    for (const Case& c : cases) {
        SymbolTable t;
        const std::string good = c.form == SymbolFormat::Ghidra ? "first 0x80001000\n"
                                 : c.form == SymbolFormat::Pj64 ? "80001000,code,first\n"
                                 : c.form == SymbolFormat::Splat ? "first = 0x80001000;\n"
                                                                 : "80001000 first\n";
        SymbolFileReport r = ReadSymbolText(good + c.line + "\n" + good, t, c.form);
        EXPECT_EQ(r.loaded, 2u) << c.line;
        ASSERT_EQ(r.errors.size(), 1u) << c.line;
        EXPECT_EQ(r.errors[0].line, 2u) << c.line;
        EXPECT_EQ(r.errors[0].reason, c.reason) << c.line;
    }
}

TEST(SymbolForms, EachFileTellsItsFormAndAGivenFormIsForced) {
    // Names spelled like hex numbers: the other lines of the file tell which column is the name.
    EXPECT_EQ(Read("face 0x80001000 l\nbad 0x80002000 f\n"),
              (std::vector<Row>{{0x80001000, "face", 0, L, DataType::None},
                                {0x80002000, "bad", 0, F, DataType::None}}));
    EXPECT_EQ(Read("80001000 face\n80002000 bad\n"),
              (std::vector<Row>{{0x80001000, "face", 0, L, DataType::None},
                                {0x80002000, "bad", 0, L, DataType::None}}));
    // Today's mixed emulator and linker lines still load together.
    EXPECT_EQ(Read("80001000 one\ntwo = 0x80002000;\n").size(), 2u);
    // Forced: a pcsx2 line read as text keeps its size, read as ghidra it is refused.
    SymbolTable t;
    SymbolFileReport r = ReadSymbolText("80001000 main,40\n", t, SymbolFormat::Ghidra);
    EXPECT_EQ(r.loaded, 0u);
    EXPECT_EQ(r.badLines, 1u);
    EXPECT_EQ(Read("80001000 main,40\n", SymbolFormat::Text),
              (std::vector<Row>{{0x80001000, "main", 0x40, F, DataType::None}}));

    SymbolFormat f;
    for (const char* name : {"auto", "text", "linker", "splat", "pcsx2", "armips", "armips2", "ghidra", "pj64"}) {
        ASSERT_TRUE(ParseSymbolFormat(name, f)) << name;
        EXPECT_STREQ(SymbolFormatName(f), name);
    }
    EXPECT_FALSE(ParseSymbolFormat("PCSX2", f));
    EXPECT_FALSE(ParseSymbolFormat("", f));
}

TEST(SymbolForms, ANameGivenTwoAddressesIsReportedAndTheLaterWins) {
    SymbolTable t;
    t.Add(0x00100000, "sinf");
    t.Finish();
    SymbolFileReport r = ReadSymbolText("00200000 Sinf\n00200100 sinf\n00200200 exit\n00200300 exit\n"
                                        "00200300 exit\n",
                                        t);
    EXPECT_EQ(r.loaded, 5u);
    ASSERT_EQ(r.clashes.size(), 2u);
    EXPECT_EQ(r.clashes[0].Describe(), "line 2: \"sinf\" is 00200100 here and 00100000 before; the later one "
                                       "holds the name");
    EXPECT_EQ(r.clashes[1].Describe(), "line 4: \"exit\" is 00200300 here and 00200200 on line 3; the later "
                                       "one holds the name");
    EXPECT_EQ(t.Find("sinf"), 0x00200100u);
    EXPECT_EQ(t.Find("Sinf"), 0x00200000u);
    EXPECT_EQ(t.Find("exit"), 0x00200300u);
    EXPECT_EQ(t.At(0x00100000), nullptr);
    EXPECT_EQ(t.At(0x00200200), nullptr);
}

// What each form carries comes back as it was written: all of it where the form holds sizes and
// kinds, the names and addresses everywhere.
TEST(SymbolForms, EveryFormReadsBackWhatItWrote) {
    SymbolTable source;
    auto add = [&](uint32_t a, const char* name, uint32_t size, SymbolKind kind, DataType type) {
        Symbol s;
        s.address = a, s.name = name, s.size = size, s.kind = kind, s.type = type;
        source.Add(s);
    };
    add(0x80001000, "PlayerUpdate", 0x40, F, DataType::None);
    add(0x80001040, "loop_top", 0, L, DataType::None);
    add(0x80001080, "Callback", 0, F, DataType::None);
    add(0x80300000, "lives", 4, D, DataType::S32);
    add(0x80300010, "message", 0x20, D, DataType::Ascii);
    add(0x80300040, "bytes", 0x10, D, DataType::U8);
    add(0x80300050, "halves", 0x8, D, DataType::U16);
    add(0x80300060, "blob", 0x30, D, DataType::None);
    add(0x80300100, "has space", 0, L, DataType::None); // no form reads it back whole
    source.Finish();
    const std::vector<Row> all = Rows(source);

    // What each form keeps of a name, as the rows read back.
    auto keep = [](Row r, SymbolFormat f) {
        auto& [address, name, size, kind, type] = r;
        (void)address, (void)name;
        switch (f) {
        case SymbolFormat::Text:
        case SymbolFormat::Linker: size = 0, kind = L, type = DataType::None; break;
        case SymbolFormat::Splat:
            if (kind == D && type == DataType::None && size == 0) kind = L;
            break;
        case SymbolFormat::Pcsx2:
        case SymbolFormat::Armips:
        case SymbolFormat::Armips2:
            if (size == 0 || (kind == F && f == SymbolFormat::Armips)) size = 0, kind = L, type = DataType::None;
            if (kind == D && type != DataType::Ascii)
                type = DataTypeWidth(type) == 2 ? DataType::U16 : DataTypeWidth(type) >= 4 ? DataType::U32 : DataType::U8;
            break;
        case SymbolFormat::Ghidra:
            kind = kind == F ? F : L, size = 0, type = DataType::None;
            break;
        case SymbolFormat::Pj64:
            if (kind != D) {
                kind = F, size = 0;
            } else {
                if (type == DataType::Ascii) type = DataType::None;
                size = DataTypeWidth(type);
            }
            break;
        default: break;
        }
        return r;
    };
    for (SymbolFormat f : {SymbolFormat::Text, SymbolFormat::Linker, SymbolFormat::Splat, SymbolFormat::Pcsx2,
                           SymbolFormat::Armips, SymbolFormat::Armips2, SymbolFormat::Ghidra, SymbolFormat::Pj64}) {
        std::string text;
        EXPECT_EQ(WriteSymbols(source.symbols(), f, text), 1u) << SymbolFormatName(f);
        std::vector<Row> want;
        for (const Row& r : all)
            if (std::get<1>(r) != "has space") want.push_back(keep(r, f));
        EXPECT_EQ(Read(text), want) << SymbolFormatName(f) << ":\n" << text;
        EXPECT_EQ(Read(text, f), want) << SymbolFormatName(f);
    }

    // The lines as the tools write them.
    std::string splat, pcsx2, armips2, ghidra, pj64;
    WriteSymbols(source.symbols(), SymbolFormat::Splat, splat);
    WriteSymbols(source.symbols(), SymbolFormat::Pcsx2, pcsx2);
    WriteSymbols(source.symbols(), SymbolFormat::Armips2, armips2);
    WriteSymbols(source.symbols(), SymbolFormat::Ghidra, ghidra);
    WriteSymbols(source.symbols(), SymbolFormat::Pj64, pj64);
    EXPECT_EQ(splat.substr(0, splat.find('\n', splat.find('\n') + 1)),
              "PlayerUpdate = 0x80001000; // type:func size:0x40\nloop_top = 0x80001040;");
    EXPECT_NE(splat.find("lives = 0x80300000; // type:s32 size:0x4\n"), std::string::npos);
    EXPECT_NE(pcsx2.find("80001000 PlayerUpdate,40\n"), std::string::npos);
    EXPECT_NE(pcsx2.find("80300010 message\n80300010 .asc:20\n"), std::string::npos);
    EXPECT_NE(armips2.find("80001000 PlayerUpdate,00000040\n"), std::string::npos);
    EXPECT_NE(armips2.find("80300040 .byt:0010\n"), std::string::npos);
    EXPECT_EQ(ghidra.substr(0, ghidra.find('\n')), "PlayerUpdate 0x80001000 f");
    EXPECT_NE(pj64.find("80300000,s32,lives\n"), std::string::npos);
}
