// vorpane-cli asm, run as a separate program.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct CliRun {
    int status;
    std::string out, err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CliRun Cli(const std::string& args, const std::string& input = "") {
    const char* cli = std::getenv("VORPANE_CLI");
    if (!cli) return {-1, "", "VORPANE_CLI not set"};
    fixtures::TempDir dir;
    std::string in = dir.write("in.txt", fixtures::Bytes(input.begin(), input.end()));
    std::string cmd = Quote(cli) + " asm " + args + " <" + Quote(in) + " >" +
                      Quote(dir.path("out").string()) + " 2>" + Quote(dir.path("err").string());
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, fixtures::ReadText(dir.path("out")),
            fixtures::ReadText(dir.path("err"))};
}

} // namespace

TEST(CliAsm, BatchFromStandardInput) {
    const std::string input =
        "00100000 BEQ ZERO,ZERO,00100008\n"
        "0x80010000    addiu sp,sp,fff0\r\n" // leading blanks of the text are typed text
        "00100000 BEQ ZERO,ZERO,00100004\n"
        "0 FOO A0\n"
        "0 ADDIU A0,A0,1,2\n"
        "0 JR RA" +
        std::string(300, ' ') +
        "XYZ\n" // cut at 255 like the editor
        "00000010\n"
        "nowhere JR RA\n"
        "\n"
        "0 JR RA";
    CliRun r = Cli("--cpu r5900", input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "10000001\n"
                     "27BDFFF0\n"
                     "10000000\n" // the next word
                     "error: Unrecognized OP: FOO\n"
                     "error:\n"
                     "03E00008\n"
                     "error: Unrecognized OP: \n"
                     "error:\n"
                     "03E00008\n"); // the blank line is skipped, as dis skips it
    EXPECT_EQ(r.err, "vorpane-cli asm: line 8: not an address: 'nowhere' (not a hexadecimal number)\n");

    r = Cli("--cpu 2", "80010000 BGEZAL A0,80010100\n80010000 RFE\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0491003F\n42000010\n");
}

TEST(CliAsm, LinesOnTheCommandLine) {
    CliRun r = Cli("--cpu r4300i --at 80000000 'SQRT.D F0,F2' 'BC1T 80000010' 'C.EQ.D F2,F4'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "46201004\n45010003\n46241032\n");

    r = Cli("--cpu 0x101 -- 'JR RA'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "03E00008\n");

    r = Cli("--cpu 8 'JR RA'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "error:\n");

    for (const char* bad : {"'JR RA'", "--cpu r9999 'JR RA'", "--cpu r5900 --at xyz 'JR RA'",
                            "--cpu r5900 --bogus 'JR RA'", "--cpu"}) {
        r = Cli(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_NE(r.err.find("vorpane-cli asm --cpu CPU"), std::string::npos) << bad; // the usage follows
    }
}

// A jump target the word cannot hold is encoded as described and reported on standard error.
TEST(CliAsm, JumpTargetsTheWordCannotHoldAreReported) {
    CliRun r = Cli("--cpu r5900 --at 100000 'j 10000000' 'j 100000'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "08000000\n08040000\n");
    EXPECT_EQ(r.err, "vorpane-cli asm: jump target 10000000 encoded as 00000000\n");
}
