// vorpane-cli dis, run as a separate program.
#include "disasm/Disassemble.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

using fixtures::RunCli;

TEST(CliDis, PairsFromTheCommandLine) {
    auto r = RunCli({"dis", "--cpu", "r4300i", "80001000:50800002", "0x0:0", "0:0x42000018", "0:42000010"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "80001000 50800002  BEQL      $a0,$zero,8000100C\n"
                     "00000000 00000000  NOP\n"
                     "00000000 42000018  ERET\n"
                     "00000000 42000010  Unknown Instruction. WTF!?\n");
    r = RunCli({"dis", "--regs", "numbered", "--cpu", "0x102", "0:27BDFFE0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "00000000 27BDFFE0  ADDIU     R29,R29,FFE0\n");
    r = RunCli({"dis", "--cpu", "3", "0:0"});
    EXPECT_EQ(r.out, "00000000 00000000  Unknown Instruction. WTF!?\n");
}

TEST(CliDis, WrongUsageExitsWithTwo) {
    for (auto args : std::vector<std::vector<std::string>>{{"dis", "0:0"},
                                                           {"dis", "--cpu", "r5900", "0:zz"},
                                                           {"dis", "--cpu", "r5900", "00100000"},
                                                           {"dis", "--cpu", "r5900", "0:123456789"},
                                                           {"dis", "--cpu", "mips"},
                                                           {"dis", "--cpu", "1", "--regs", "521"},
                                                           {"dis", "--cpu", "1", "--mode", "ps2-elf"},
                                                           {"dis", "--cpu"}}) {
        auto r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("vorpane-cli dis: ", 0), 0u) << r.err;
    }
    auto help = RunCli({"dis", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("vorpane-cli dis --cpu CPU", 0), 0u);
}

TEST(CliDis, BatchSkipsBadLinesAndReportsThem) {
    const std::string input = "00100000 27BDFFE0\n"
                              "\n"
                              "  0x80001000\t0x50000003 \r\n"
                              "zz 1\n"
                              "00100000\n"
                              "1 2 3\n"
                              "00100000 50400007"; // no final line end
    auto r = RunCli({"dis", "--cpu", "r5900"}, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "00100000 27BDFFE0  ADDIU     $sp,$sp,FFE0\n"
                     "80001000 50000003  BEQZL     $zero,80001010\n"
                     "00100000 50400007  BEQZL     $v0,00100020\n");
    for (const char* line : {"line 4:", "line 5:", "line 6:"})
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line 2:"), std::string::npos);
}

// A large batch gives exactly what the library gives, word for word.
TEST(CliDis, BatchMatchesTheLibrary) {
    const DisOptions defaults{517, 8, 0}; // the command line's defaults
    std::mt19937 rng(7);
    std::string input, want;
    char text[128], line[200];
    for (int i = 0; i < 20000; ++i) {
        uint32_t address = rng() & ~3u, word = rng();
        std::snprintf(line, sizeof line, "%08X %08X\n", address, word);
        input += line;
        DisassembleLen(address, word, text, 1, defaults);
        std::snprintf(line, sizeof line, "%08X %08X  %s\n", address, word, text);
        want += line;
    }
    auto r = RunCli({"dis", "--cpu", "1"}, input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == want) << r.out.size() << " bytes, expected " << want.size();
}
