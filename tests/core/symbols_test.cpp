// Symbol table lookups, the ELF and text readers, and address expressions.
#include "core/names/SymbolForms.h"
#include "core/image/Symbols.h"

#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

using fixtures::Bytes;
using fixtures::ElfSymbol;

namespace {

std::vector<std::pair<uint32_t, std::string>> Listed(const SymbolTable& t) {
    std::vector<std::pair<uint32_t, std::string>> v;
    for (const Symbol& s : t.symbols())
        v.emplace_back(s.address, s.name);
    return v;
}

// 0x100 bytes of zeros as the code.
Bytes ElfWith(const std::vector<ElfSymbol>& syms) {
    return fixtures::ElfWithCode(std::vector<uint32_t>(0x40), syms);
}

} // namespace

TEST(SymbolTable, LooksUpByAddressNearestAndName) {
    SymbolTable t;
    t.Add(0x00100200, "later");
    t.Add(0x00100000, "local_label", 2);
    t.Add(0x00100000, "Main");
    t.Add(0x00100000, "Main"); // repeat collapses
    t.Add(0x00200000, "dup", 1);
    t.Add(0x00300000, "DUP", 0); // another name: names are case-sensitive
    t.Finish();
    ASSERT_EQ(t.size(), 5u);

    ASSERT_NE(t.At(0x00100000), nullptr);
    EXPECT_EQ(t.At(0x00100000)->name, "Main");
    EXPECT_EQ(t.At(0x00100004), nullptr);
    EXPECT_EQ(t.At(0), nullptr);

    EXPECT_EQ(t.Nearest(0x000FFFFC), nullptr);
    EXPECT_EQ(t.Nearest(0x00100000)->name, "Main");
    EXPECT_EQ(t.Nearest(0x001001FC)->name, "Main");
    EXPECT_EQ(t.Nearest(0x00100200)->name, "later");
    EXPECT_EQ(t.Nearest(0xFFFFFFFF)->address, 0x00300000u);

    EXPECT_EQ(t.Find("Main"), 0x00100000u);
    EXPECT_EQ(t.Find("main"), std::nullopt);
    EXPECT_EQ(t.Find("local_label"), 0x00100000u);
    EXPECT_EQ(t.Find("dup"), 0x00200000u);
    EXPECT_EQ(t.Find("DUP"), 0x00300000u);
    EXPECT_EQ(t.Find("Mai"), std::nullopt);
    EXPECT_EQ(t.Find(""), std::nullopt);

    t.Add(0x00600000, "added_late");
    EXPECT_EQ(t.At(0x00100000), nullptr); // nothing until finished again
    t.Finish();
    EXPECT_EQ(t.At(0x00100000)->name, "Main");
    EXPECT_EQ(t.Find("added_late"), 0x00600000u);

    t.Clear();
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.At(0x00100000), nullptr);
    EXPECT_EQ(t.Nearest(0xFFFFFFFF), nullptr);
    EXPECT_EQ(t.Find("Main"), std::nullopt);
}

// Sinf and sinf, _Exit and _exit: real libraries hold both. A name a later file moves is found and
// shown at its new address only; the image's own locals may repeat a name.
TEST(SymbolTable, NamesAreCaseSensitiveAndTheLaterAddressWins) {
    SymbolTable t;
    Symbol local;
    local.address = 0x00100100, local.name = "init", local.rank = 1, local.origin = SymbolOrigin::Image;
    t.Add(local);
    local.address = 0x00100200;
    t.Add(local);
    t.Add(0x00200000, "Sinf");
    t.Add(0x00200100, "sinf");
    t.Add(0x00200200, "_Exit");
    const size_t early = t.Add(0x00200300, "_exit");
    t.Finish();
    EXPECT_TRUE(t.clashes().empty());
    EXPECT_EQ(t.Find("Sinf"), 0x00200000u);
    EXPECT_EQ(t.Find("sinf"), 0x00200100u);
    EXPECT_EQ(t.Find("_exit"), 0x00200300u);
    EXPECT_NE(t.At(0x00100100), nullptr); // both locals shown
    EXPECT_NE(t.At(0x00100200), nullptr);

    const size_t later = t.Add(0x00200400, "_exit");
    t.Finish();
    ASSERT_EQ(t.clashes().size(), 1u);
    EXPECT_EQ(t.clashes()[0].earlier, early);
    EXPECT_EQ(t.clashes()[0].later, later);
    EXPECT_EQ(t.Find("_exit"), 0x00200400u);
    EXPECT_EQ(t.At(0x00200300), nullptr);
    t.Add(0x00300000, "other");
    t.Finish();
    EXPECT_TRUE(t.clashes().empty()); // each clash is told once
}

TEST(SymbolTable, RepeatsMergeTheirSizesAndTypedNamesComeFirst) {
    SymbolTable t;
    Symbol elf;
    elf.address = 0x00100000, elf.name = "main", elf.size = 0x40, elf.kind = SymbolKind::Function;
    elf.origin = SymbolOrigin::Image;
    t.Add(elf);
    t.Add(0x00100000, "main"); // a file without the size
    Symbol table;
    table.address = 0x00200000, table.name = "table", table.size = 0x10, table.kind = SymbolKind::Data;
    table.type = DataType::U32;
    t.Add(table);
    t.Add(0x00200008, "inside"); // a label within it
    Symbol typed;
    typed.address = 0x00100000, typed.name = "Entry", typed.origin = SymbolOrigin::Typed;
    t.Add(typed);
    t.Finish();
    EXPECT_EQ(t.At(0x00100000)->name, "Entry");
    ASSERT_NE(t.FindSymbol("main"), nullptr);
    EXPECT_EQ(t.FindSymbol("main")->size, 0x40u);
    EXPECT_EQ(t.size(), 4u);

    // The data holds the rows of its bytes, past the label inside it; the function holds its own.
    EXPECT_EQ(t.Containing(0x0020000C)->name, "table");
    EXPECT_EQ(t.Containing(0x00200010), nullptr);
    EXPECT_EQ(t.Containing(0x0010003C)->name, "main");
    EXPECT_EQ(t.Containing(0x00100040), nullptr);
    EXPECT_EQ(t.Containing(0x000FFFFC), nullptr);

    t.Remove(0x00100000, SymbolOrigin::Typed);
    t.Finish();
    EXPECT_EQ(t.At(0x00100000)->name, "main");
    EXPECT_EQ(t.Find("Entry"), std::nullopt);
}

TEST(ElfSymbols, ReadsNamedCodeAndDataSkippingTheRest) {
    Bytes elf = ElfWith({
        {"main", 0x00100000, 0x12, 1, 0x10}, // global function
        {"counter", 0x00100100, 0x01, 1, 4}, // local object
        {"label", 0x00100010, 0x00},         // local untyped
        {"weakfn", 0x00100020, 0x22},        // weak function
        {".text", 0x00100000, 0x03},         // section symbol
        {"crt0.c", 0x00100030, 0x04},        // file symbol
        {"zero", 0, 0x12},                   // no value
        {"extern_fn", 0x00100040, 0x12, 0},  // undefined
        {"", 0x00100050, 0x12},              // no name
        {"tls", 0x00100060, 0x16},           // thread-local: not code or data
        {"two\nlines", 0x00100070, 0x12},    // a control character
    });
    SymbolTable t;
    EXPECT_EQ(ReadELFSymbols(elf.data(), elf.size(), t), 4u);
    t.Finish();
    using P = std::pair<uint32_t, std::string>;
    EXPECT_EQ(
        Listed(t),
        (std::vector<P>{
            {0x00100000, "main"}, {0x00100010, "label"}, {0x00100020, "weakfn"}, {0x00100100, "counter"}}));
    const Symbol* main = t.FindSymbol("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->size, 0x10u);
    EXPECT_EQ(main->kind, SymbolKind::Function);
    EXPECT_EQ(main->origin, SymbolOrigin::Image);
    EXPECT_EQ(t.FindSymbol("counter")->kind, SymbolKind::Data);
    EXPECT_EQ(t.FindSymbol("counter")->size, 4u);
    EXPECT_EQ(t.FindSymbol("label")->kind, SymbolKind::Label);

    // A name both local and global is found as the global one, wherever the table holds it.
    SymbolTable both;
    Bytes twice = ElfWith({{"update", 0x00100040, 0x12}, {"update", 0x00100080, 0x02}});
    ReadELFSymbols(twice.data(), twice.size(), both);
    both.Finish();
    EXPECT_EQ(both.Find("update"), 0x00100040u);
    EXPECT_EQ(both.size(), 2u);
}

TEST(ElfSymbols, DamagedFilesNeverReadOutside) {
    Bytes good = ElfWith({{"main", 0x00100000}, {"other", 0x00100010}});
    SymbolTable t;
    // Every cut of the file: whatever is still whole may load, nothing else.
    for (size_t n = 0; n <= good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + long(n));
        size_t got = ReadELFSymbols(cut.data(), cut.size(), t);
        EXPECT_LE(got, 2u);
    }
    EXPECT_EQ(ReadELFSymbols(good.data(), good.size(), t), 2u);
    EXPECT_EQ(ReadELFSymbols(nullptr, 0, t), 0u);

    // A name offset past the string table, and the last name running off its end unterminated.
    Bytes bad = ElfWith({{"main", 0x00100000}, {"tail", 0x00100010}});
    const uint32_t shoff = uint32_t(bad[32] | bad[33] << 8 | bad[34] << 16 | bad[35] << 24);
    auto field = [&](int section, int f) { return shoff + 40 * uint32_t(section) + 4 * uint32_t(f); };
    auto get = [&](size_t o) {
        return uint32_t(bad[o] | bad[o + 1] << 8 | bad[o + 2] << 16 | uint32_t(bad[o + 3]) << 24);
    };
    const uint32_t symOff = get(field(2, 4)), strOff = get(field(3, 4)), strSize = get(field(3, 5));
    fixtures::PutWord(bad, symOff + 16, 0x7FFFFFFF, 1);
    bad[strOff + strSize - 1] = 'X';
    SymbolTable t2;
    EXPECT_EQ(ReadELFSymbols(bad.data(), bad.size(), t2), 0u);

    // The symbol table linking to a section that does not exist, or to itself.
    for (uint32_t link : {2u, 99u, 0xFFFFFFFFu}) {
        Bytes b = ElfWith({{"main", 0x00100000}});
        fixtures::PutWord(b, field(2, 6), link, 1);
        SymbolTable t3;
        EXPECT_LE(ReadELFSymbols(b.data(), b.size(), t3), 1u);
    }
    // Huge sizes and offsets, tiny entry sizes.
    for (auto [f, v] :
         std::vector<std::pair<int, uint32_t>>{{5, 0xFFFFFFF0}, {4, 0xFFFFFFF0}, {9, 1}, {9, 0xFFFFFFFF}}) {
        Bytes b = ElfWith({{"main", 0x00100000}});
        fixtures::PutWord(b, field(2, f), v, 1);
        SymbolTable t3;
        EXPECT_LE(ReadELFSymbols(b.data(), b.size(), t3), 1u);
    }
}

TEST(SymbolText, ReadsBothFormsAndComments) {
    const char* text = "\xEF\xBB\xBF# emulator map\r\n"
                       "80010000 main\r\n"
                       "  0x80010040\tInit_Hw   // trailing\n"
                       "; semicolon comment\n"
                       "// slash comment\n"
                       "\n"
                       "func_80020000 = 0x80020000; // type:func\n"
                       "D_80030000=0x80030000;\n"
                       "noSemicolon = 80030010\n"
                       "8003002c last";
    SymbolTable t;
    SymbolFileReport r = ReadSymbolText(text, t);
    t.Finish();
    EXPECT_EQ(r.loaded, 6u);
    EXPECT_EQ(r.badLines, 0u);
    using P = std::pair<uint32_t, std::string>;
    EXPECT_EQ(Listed(t), (std::vector<P>{{0x80010000, "main"},
                                         {0x80010040, "Init_Hw"},
                                         {0x80020000, "func_80020000"},
                                         {0x80030000, "D_80030000"},
                                         {0x80030010, "noSemicolon"},
                                         {0x8003002C, "last"}}));
}

TEST(SymbolText, ReportsBadLinesByNumberAndKeepsTheRest) {
    struct Case {
        const char* line;
        const char* reason;
    } const cases[] = {
        {"8001G000 main", "bad address \"8001G000\""},
        {"123456789 main", "bad address \"123456789\""},
        {"80010000", "missing name after the address"},
        {"80010000 main extra", "unexpected text after the name"},
        {"main 80010000", "bad address \"main\""},
        {"= 0x80010000;", "missing name before \"=\""},
        {"main =", "missing address after \"=\""},
        {"main = 0x8001zz00;", "bad address \"0x8001zz00\""},
        {"main = 0x80010000; junk", "unexpected text after \";\""},
        {"two words = 0x80010000;", "bad name \"two words\""},
        {"80001010 a=b", "a name may not hold '='"},
        {"80001010 a = b", "bad name \"80001010 a\""},
        {"80010000 ma\x01in", "control character in the line"},
    };
    std::string text = "80000000 first\n";
    for (const Case& c : cases)
        text += std::string(c.line) + "\n";
    text += "80000004 last\n";
    SymbolTable t;
    SymbolFileReport r = ReadSymbolText(text, t);
    EXPECT_EQ(r.loaded, 2u);
    ASSERT_EQ(r.badLines, std::size(cases));
    ASSERT_EQ(r.errors.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(r.errors[i].line, i + 2) << cases[i].line;
        EXPECT_EQ(r.errors[i].reason, cases[i].reason) << cases[i].line;
    }
    EXPECT_EQ(r.errors[0].Describe(), "line 2: bad address \"8001G000\"");
}

TEST(SymbolText, CountsEveryBadLineButKeepsOnlyTheFirstReports) {
    std::string junk;
    for (int i = 0; i < 500; ++i)
        junk += "zz\n";
    SymbolTable t;
    SymbolFileReport r = ReadSymbolText(junk, t);
    EXPECT_EQ(r.badLines, 500u);
    EXPECT_EQ(r.errors.size(), kMaxReportedErrors);
    EXPECT_EQ(r.loaded, 0u);
}

TEST(SymbolText, LoadsFromAFileAndReportsAnUnreadableOne) {
    fixtures::TempDir dir;
    std::string path =
        dir.write("game.sym", Bytes{'8', '0', '0', '1', '0', '0', '0', '0', ' ', 'm', 'a', 'i', 'n', '\n'});
    SymbolTable t;
    SymbolFileReport r;
    std::string error;
    ASSERT_TRUE(LoadSymbolFile(path, t, r, error));
    t.Finish();
    EXPECT_EQ(t.Find("main"), 0x80010000u);
    EXPECT_FALSE(LoadSymbolFile(dir.path("missing.sym").string(), t, r, error));
    EXPECT_EQ(error, "Unable to open file (LoadSymbols,1).");
    EXPECT_FALSE(LoadSymbolFile(dir.dir().string(), t, r, error)); // a folder
}

TEST(AddressExpr, NamesNumbersAndTerms) {
    SymbolTable t;
    t.Add(0x00100000, "main");
    t.Add(0x00200000, "cafe"); // spelled like a number: the name wins, 0x or $ gives the number
    t.Finish();
    struct Case {
        const char* text;
        uint32_t address;
    } const ok[] = {
        {"main", 0x00100000},
        {"main+10", 0x00100010},
        {" main + 10 - 4 ", 0x0010000C},
        {"80080000+D2AC", 0x8008D2AC},
        {"0x80080000", 0x80080000},
        {"cafe", 0x00200000},
        {"cafe+4", 0x00200004},
        {"0xcafe", 0xCAFE},
        {"$cafe", 0xCAFE},
        {"CAFE", 0xCAFE},
        {"$80000000+4", 0x80000004},
        {"main-0x100000", 0},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"0+0x10+20", 0x30},
    };
    for (const Case& c : ok) {
        uint32_t a = 1;
        std::string error;
        EXPECT_TRUE(ParseAddressExpr(c.text, &t, a, error)) << c.text << ": " << error;
        EXPECT_EQ(a, c.address) << c.text;
    }
    struct Bad {
        const char* text;
        const char* error;
    } const bad[] = {
        {"", "No address given."},
        {"   ", "No address given."},
        {"nosuch+4", "Unknown name \"nosuch\"."},
        {"MAIN+4", "Unknown name \"MAIN\"."},
        {"main+", "Missing number after \"+\"."},
        {"main+-4", "Missing number after \"+\"."},
        {"+4", "Missing name or number before \"+\"."},
        {"main+zz", "\"zz\" is not a hex number."},
        {"main+main", "\"main\" is not a hex number."},
        {"main 10", "Expected \"+\" or \"-\" before \"10\"."},
        {"123456789", "\"123456789\" has more than 8 hex digits."},
        {"main+123456789", "\"123456789\" has more than 8 hex digits."},
        {"0-4", "Address out of range."},
        {"FFFFFFFF+1", "Address out of range."},
        {"0x", "Unknown name \"0x\"."},
    };
    for (const Bad& b : bad) {
        uint32_t a = 7;
        std::string error;
        EXPECT_FALSE(ParseAddressExpr(b.text, &t, a, error)) << b.text;
        EXPECT_EQ(error, b.error) << b.text;
        EXPECT_EQ(a, 7u) << b.text;
    }
    uint32_t a = 0;
    std::string error;
    EXPECT_TRUE(ParseAddressExpr("80000000+4", nullptr, a, error));
    EXPECT_EQ(a, 0x80000004u);
    EXPECT_FALSE(ParseAddressExpr("main", nullptr, a, error));
    // The clash is told to the caller, which warns of it.
    std::string clash;
    EXPECT_TRUE(ParseAddressExpr("cafe", &t, a, error, &clash));
    EXPECT_EQ(clash, "cafe");
    clash.clear();
    EXPECT_TRUE(ParseAddressExpr("0xcafe", &t, a, error, &clash));
    EXPECT_EQ(clash, "");
}
