// --cop2 full, the switch for the whole of coprocessor 2, on the verbs that decode and assemble.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <string>

using fixtures::RunCli;
using fixtures::TempDir;

TEST(CliCop2, DisAndAsmReadTheSwitch) {
    auto off = RunCli({"dis", "--cpu", "r5900", "0:4BE1634A"});
    EXPECT_EQ(off.out, "00000000 4BE1634A  Unknown Instruction. WTF!?\n");
    auto on = RunCli({"dis", "--cop2", "full", "--cpu", "r5900", "0:4BE1634A"});
    EXPECT_EQ(on.out, "00000000 4BE1634A  VMADDz.xyzw VF13,VF12,VF1z\n");
    auto gte = RunCli({"dis", "--cpu", "r3000", "--cop2", "full", "0:4A180001"});
    EXPECT_EQ(gte.out, "00000000 4A180001  RTPS      1,0\n");

    EXPECT_EQ(RunCli({"asm", "--cpu", "r3000", "RTPS 1,0"}).status, 1);
    auto a = RunCli({"asm", "--cpu", "r3000", "--cop2", "full", "RTPS 1,0"});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, "4A180001\n");

    for (const char* verb : {"dis", "asm"}) {
        auto bad = RunCli({verb, "--cpu", "r5900", "--cop2", "vu0"});
        EXPECT_EQ(bad.status, 2) << verb;
        EXPECT_NE(bad.err.find("--cop2"), std::string::npos) << bad.err;
    }
}

TEST(CliCop2, ModeVerbsReadTheSwitch) {
    TempDir dir;
    const std::string image = dir.write("ram", fixtures::WordsToBytes({0x4A180001, 0x4A280030}, 1));
    auto off = RunCli({"list", "--mode", "ps1-ram", image});
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_NE(off.out.find("Unknown Instruction"), std::string::npos);
    auto on = RunCli({"list", "--mode", "ps1-ram", "--cop2", "full", image});
    ASSERT_EQ(on.status, 0) << on.err;
    EXPECT_NE(on.out.find("4A180001  RTPS      1,0\r\n"), std::string::npos) << on.out;
    EXPECT_NE(on.out.find("4A280030  RTPT      1,0\r\n"), std::string::npos) << on.out;

    const std::string out = dir.path("out").string();
    auto p =
        RunCli({"patch", "--mode", "ps1-ram", "--cop2", "full", image, "--asm", "80000004=NCLIP", "-o", out});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(fixtures::ReadFile(out), fixtures::WordsToBytes({0x4A180001, 0x4B400006}, 1));
}
