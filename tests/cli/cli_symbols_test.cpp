// vorpane-cli with names: --symbols, names and expressions in address arguments, list --labels and
// the refs verb.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using fixtures::RunCli;
using fixtures::TempDir;

namespace {

// main calls func2, builds its address with a LUI pair split by another instruction, holds it as a
// pointer and branches to it.
const std::vector<uint32_t> kCode = {
    0x0C040005, // 00100000 JAL func2
    0x00000000, // 00100004 NOP
    0x3C040010, // 00100008 LUI a0,0010
    0x24A50001, // 0010000C ADDIU a1,a1,1 (between the pair)
    0x8C820014, // 00100010 LW v0,0014(a0)
    0x03E00008, // 00100014 JR ra   (func2)
    0x00000000, // 00100018 NOP
    0x00100014, // 0010001C pointer to func2
    0x1000FFFC, // 00100020 BEQZ zero,func2
};

class CliSymbols : public ::testing::Test {
  protected:
    void SetUp() override {
        elf = dir.write("t.elf", fixtures::ElfWithCode(kCode, {{"main", 0x00100000}, {"func2", 0x00100014}}));
        std::string text =
            "# names for the fixture\n00100008 setup\nbroken line here\ndata_end = 0x00100020; // end\n";
        syms = dir.write("t.sym", fixtures::Bytes(text.begin(), text.end()));
    }
    TempDir dir;
    std::string elf, syms;
};

} // namespace

TEST_F(CliSymbols, RefsListsEveryKindWithTabAndCrLf) {
    auto r = RunCli({"refs", "--mode", "ps2-elf", "--addr", "func2", elf});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "00100000 0C040005  JAL       00100014\tjump\r\n"
                     "00100008 3C040010  LUI       $a0,0010\thi\r\n"
                     "00100010 8C820014  LW        $v0,0014,($a0)\tload\r\n"
                     "0010001C 00100014  DSLLV     $zero,$s0,$zero\tpointer\r\n"
                     "00100020 1000FFFC  BEQZ      $zero,00100014\tbranch\r\n");
    EXPECT_EQ(r.err, "5 references\n");
    // The same by number, by expression, and into a file.
    EXPECT_EQ(RunCli({"refs", "--mode", "ps2-elf", "--addr", "00100014", elf}).out, r.out);
    EXPECT_EQ(RunCli({"refs", "--mode", "ps2-elf", "--addr", "main+14", elf}).out, r.out);
    std::string out = dir.path("refs.txt").string();
    ASSERT_EQ(RunCli({"refs", "--mode", "ps2-elf", "--addr", "func2", "-o", out, elf}).status, 0);
    EXPECT_EQ(fixtures::ReadText(out), r.out);
}

TEST_F(CliSymbols, ListWithLabelsTakesElfNamesAndSymbolFiles) {
    auto plain = RunCli({"list", "--mode", "ps2-elf", "--symbols", syms, elf});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out.find("main"), std::string::npos); // without --labels the described text
    EXPECT_EQ(plain.out, RunCli({"list", "--mode", "ps2-elf", elf}).out);

    auto r = RunCli({"list", "--mode", "ps2-elf", "--labels", "--symbols", syms, "--from", "setup-8",
                     "--rows", "3", elf});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "main:\r\n00100000 0C040005  JAL       func2\r\n"
                     "00100004 00000000  NOP\r\n"
                     "setup:\r\n00100008 3C040010  LUI       $a0,0010\r\n");
    EXPECT_EQ(r.err.rfind(syms + ": line 3: ", 0), 0u) << r.err; // the bad line, the rest loaded
}

TEST_F(CliSymbols, PatchTakesNamesInAddressesAndTargets) {
    std::string script = dir.write("edits.txt", fixtures::Bytes{});
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("data_end-4 00000001\n", f);
        std::fclose(f);
    }
    std::string paste = dir.write("block.txt", fixtures::Bytes{'n', 'o', 'p', '\n'});
    auto r = RunCli({"patch", "--mode", "ps2-elf", elf, "--symbols", syms, "--asm", "main+4=jal func2",
                     "--asm", "main+18=j func2-14", // a target as Go To takes it
                     "--script", script, "--paste", paste, "--at", "setup", "--codes", "ps2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "20100004 0C040005\r\n20100008 00000000\r\n20100018 08040000\r\n2010001C 00000001\r\n");
}

TEST_F(CliSymbols, BadNamesAndFilesAreReported) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err; // a piece of standard error
    } cases[] = {
        {{"refs", "--mode", "ps2-elf", "--addr", "nowhere", elf}, 2, "--addr: Unknown name \"nowhere\"."},
        {{"refs", "--mode", "ps2-elf", elf}, 2, "--addr is required"},
        {{"refs", "--mode", "ps2-elf", "--addr", "main", "--symbols", dir.path("none.sym").string(), elf},
         1,
         "Unable to open file (LoadSymbols,1)."},
        {{"list", "--mode", "ps2-ram", "--from", "main", "--rows", "1", elf}, 2, "not a hexadecimal number"},
        {{"patch", "--mode", "ps2-elf", elf, "--asm", "main=j nowhere"},
         1,
         "Unrecognized argument 'nowhere'"},
        {{"refs", "--mode", "ps2-elf", "--addr", "main", "-o", syms, "--symbols", syms, elf}, 2, ""},
    };
    for (const Case& c : cases) {
        auto r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    auto help = RunCli({"refs", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("vorpane-cli refs --mode MODE", 0), 0u);
    EXPECT_NE(RunCli({"--help"}).out.find("vorpane-cli refs"), std::string::npos);
    EXPECT_NE(RunCli({"list", "--help"}).out.find("--labels"), std::string::npos);
}

namespace {

std::string WriteText(const TempDir& dir, const std::string& name, const std::string& text) {
    return dir.write(name, fixtures::Bytes(text.begin(), text.end()));
}

} // namespace

// Real libraries name Sinf and sinf, _Exit and _exit apart: each name goes to its own address.
TEST_F(CliSymbols, NamesAreCaseSensitiveInEveryAddressArgument) {
    std::string names = WriteText(dir, "case.sym", "00100008 Setup\n00100010 setup\n");
    auto from = [&](const std::string& name) {
        return RunCli({"list", "--mode", "ps2-elf", "--symbols", names, "--from", name, "--rows", "1", elf}).out;
    };
    EXPECT_EQ(from("Setup").substr(0, 8), "00100008");
    EXPECT_EQ(from("setup").substr(0, 8), "00100010");
    auto upper = RunCli({"refs", "--mode", "ps2-elf", "--addr", "FUNC2", elf});
    EXPECT_EQ(upper.status, 2);
    EXPECT_NE(upper.err.find("Unknown name \"FUNC2\""), std::string::npos) << upper.err;
    auto r = RunCli({"patch", "--mode", "ps2-elf", elf, "--symbols", names, "--asm", "main=jal setup", "--asm",
                     "main+4=JAL Setup", "--codes", "ps2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "20100000 0C040004\r\n20100004 0C040002\r\n");
}

TEST_F(CliSymbols, SymbolsConvertsAndMergesTheFormsAndReportsMovedNames) {
    std::string splat = WriteText(dir, "symbol_addrs.txt",
                                  "main = 0x00100000; // type:func size:0x14\n"
                                  "gTable = 0x00100100; // type:u32 size:0x20\n"
                                  "D_00100200 = 0x00100200; // ignore:true\n");
    std::string pj64 = WriteText(dir, "game.pj64", "00100018,code,func2\n");
    auto r = RunCli({"symbols", "--mode", "ps2-elf", elf, "--symbols", splat, "--symbols", pj64, "--to", "pcsx2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "00100000 main,14\n"
                     "00100018 func2\n"
                     "00100100 gTable\n00100100 .dbl:20\n");
    EXPECT_EQ(r.err, pj64 + ": line 1: \"func2\" is 00100018 here and 00100014 before; the later one holds the name\n"
                            "3 names\n");

    // Into a file, in every form; a form that cannot hold a name leaves it out and says so.
    std::string spaced = WriteText(dir, "spaced.txt", "00100040,code,has space\n");
    for (const char* to : {"text", "linker", "splat", "armips", "armips2", "ghidra", "pj64"}) {
        std::string out = dir.path(std::string("out.") + to).string();
        auto w = RunCli({"symbols", "--mode", "ps2-elf", elf, "--symbols", spaced, "--to", to, "-o", out});
        ASSERT_EQ(w.status, 0) << to << w.err;
        EXPECT_NE(w.err.find("1 name left out"), std::string::npos) << to << w.err;
        // What was written reads back as the same names.
        auto back = RunCli({"symbols", "--mode", "ps2-elf", elf, "--symbols", out, "--to", "text"});
        EXPECT_EQ(back.out, "00100000 main\n00100014 func2\n") << to;
    }
    EXPECT_EQ(fixtures::ReadText(dir.path("out.linker")), "main = 0x00100000;\nfunc2 = 0x00100014;\n");
    EXPECT_EQ(fixtures::ReadText(dir.path("out.ghidra")), "main 0x00100000 f\nfunc2 0x00100014 f\n");

    // A forced form reads the lines its way.
    std::string pairs = WriteText(dir, "pairs.txt", "00100040 shaped,10\n");
    auto forced = RunCli({"symbols", "--mode", "ps2-elf", elf, "--symbols", pairs, "--symbols-format", "ghidra",
                          "--to", "text"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_NE(forced.err.find(pairs + ": line 1: bad address \"shaped,10\""), std::string::npos) << forced.err;
}

TEST_F(CliSymbols, FindFunctionsNamesCalledCodeAndPrologues) {
    // A PS1 RAM image: main calls a leaf, and a second function follows main's return.
    const std::vector<uint32_t> ram = {
        0x27BDFFE8, // 80000000 ADDIU sp,sp,-18
        0x0C000010, // 80000004 JAL 80000040
        0x00000000, // 80000008
        0x03E00008, // 8000000C JR ra
        0x27BD0018, // 80000010 ADDIU sp,sp,18
        0x00000000, // 80000014 padding
        0x27BDFFE0, // 80000018 ADDIU sp,sp,-20
        0x03E00008, // 8000001C JR ra
        0x27BD0020, // 80000020
        0, 0, 0, 0, 0, 0, 0,
        0x03E00008, // 80000040 leaf: JR ra
        0x00000000, // 80000044
    };
    std::string image = dir.write("ram.bin", fixtures::WordsToBytes(ram, 1));
    std::string names = WriteText(dir, "ram.sym", "80000018 second\n");
    auto r = RunCli({"symbols", "--mode", "ps1-ram", image, "--symbols", names, "--find-functions", "--to", "splat"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "func_80000000 = 0x80000000; // type:func size:0x18\n"
                     "second = 0x80000018;\n"
                     "func_80000040 = 0x80000040; // type:func size:0x8\n");
    EXPECT_EQ(r.err, "2 functions found\n3 names\n");
    // Without the option no name is invented.
    EXPECT_EQ(RunCli({"symbols", "--mode", "ps1-ram", image, "--to", "text"}).out, "");
}

TEST_F(CliSymbols, SymbolsRefusesWrongUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"symbols", "--mode", "ps2-elf", elf}, "--to is required"},
        {{"symbols", "--mode", "ps2-elf", elf, "--to", "auto"}, "unknown symbol file form 'auto'"},
        {{"symbols", "--mode", "ps2-elf", elf, "--to", "nocash"}, "unknown symbol file form 'nocash'"},
        {{"symbols", "--mode", "ps2-elf", elf, "--to", "text", "--to", "pcsx2"}, "--to given twice"},
        {{"symbols", "--mode", "ps2-elf", elf, "--to", "text", "--symbols-format", "x"},
         "unknown symbol file form 'x'"},
        {{"symbols", "--mode", "ps2-elf", elf, "--to", "text", "-o", elf}, ""},
    };
    for (const Case& c : cases) {
        auto r = RunCli(c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(RunCli({"symbols", "--help"}).out.rfind("vorpane-cli symbols --mode MODE", 0), 0u);
}
