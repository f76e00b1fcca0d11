// vorpane-cli under the ways scripts go wrong: full disks, stray bytes, misaligned or misplaced
// edits, outputs over inputs, files the mode cannot read, options in any order.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {
// Status of vorpane-cli with standard output on `device`.
int StatusWithStdout(const std::vector<std::string>& args, const char* device,
                     const std::string& input = "") {
    return RunCli(args, input, device).status;
}

const std::vector<uint32_t> kWords = {0x27BDFFF0, 0x3C048000, 0x03E00008, 0};
} // namespace

// A write error on standard output fails every verb, however little it printed.
TEST(CliFaults, FullStandardOutputFails) {
    TempDir dir;
    std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    std::string elf =
        dir.write("a.elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x100, 16}}, Bytes(0x110, 0)));
    const std::vector<std::vector<std::string>> runs = {
        {"asm", "--cpu", "r5900", "jr ra"},
        {"dis", "--cpu", "r5900", "0:03E00008"},
        {"--help"},
        {"list", "--help"},
        {"list", "--mode", "ps2-ram", raw},
        {"list", "--mode", "ps2-ram", "-o", "-", raw},
        {"search", "--mode", "ps2-ram", "--kind", "value32", "--value", "03E00008", raw},
        {"headers", "--mode", "ps2-elf", elf},
        {"patch", "--mode", "ps2-ram", raw, "--set", "0=0", "--codes", "ps2"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front() + " " + args.back());
        EXPECT_EQ(StatusWithStdout(args, "/dev/full"), 1);
        EXPECT_EQ(StatusWithStdout(args, "/dev/null"), 0);
    }
    EXPECT_EQ(StatusWithStdout({"dis", "--cpu", "r5900"}, "/dev/full", "0 0\n"), 1);
    auto r = RunCli({"asm", "--cpu", "r5900", "jr ra"});
    EXPECT_EQ(r.out, "03E00008\n");
}

// Each refused edit names its reason, and no output is written.
TEST(CliFaults, EditsThatNoExportedLineWouldShowAreRefused) {
    TempDir dir;
    std::string ps1 = dir.write("ps1", fixtures::WordsToBytes(std::vector<uint32_t>(0x20, 0), 1));
    Bytes data(0x120, 0);
    std::string odd =
        dir.write("odd.elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x101, 16}}, data));
    std::string shortText =
        dir.write("short.elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x100, 6}}, data));
    std::string beyond =
        dir.write("beyond.elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x100, 0x10000}}, data));
    std::string tail = dir.write("tail", Bytes(10, 0));
    struct Case {
        std::string image, mode, set, message;
    } cases[] = {
        {ps1, "ps1-ram", "80000002=12345678", "Address 80000002 is not word-aligned."},
        {odd, "ps2-elf", "00100000=12345678", "lies at file offset 00000101, which is not word-aligned"},
        {shortText, "ps2-elf", "00100004=12345678", "its word runs past the end of its code section"},
        {beyond, "ps2-elf", "00108000=12345678",
         "Address 00108000 is in a code section, but its word lies past the end of the file."},
        {beyond, "ps2-elf", "00400000=0", "Address 00400000 is outside every code section."},
        {tail, "ps2-ram", "00000008=0",
         "Address 00000008 is inside the image, but its word runs past the end of the image."},
        {tail, "ps2-ram", "00000010=0", "Address 00000010 is outside the image."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        std::string out = dir.path("out").string(), codes = dir.path("codes").string();
        auto r = RunCli({"patch", "--mode", c.mode, c.image, "--set", c.set, "-o", out, "--codes", "ps1",
                         "--codes-out", codes});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(codes));
    }
    // The aligned word of the same image is patched and exported.
    auto r = RunCli({"patch", "--mode", "ps1-ram", ps1, "--set", "80000004=12345678", "--codes", "ps1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "80000004 5678\r\n80000006 1234\r\n");
}

// One output failing leaves every target as it was.
TEST(CliFaults, AFailedOutputPutsNoneInPlace) {
    TempDir dir;
    std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    std::string out = dir.write("out", Bytes{1, 2, 3});
    auto r = RunCli({"patch", "--mode", "ps2-ram", raw, "--set", "0=0", "-o", out, "--codes", "ps2",
                     "--codes-out", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fixtures::ReadFile(out), (Bytes{1, 2, 3}));
    EXPECT_EQ(fixtures::ListDir(dir.dir()), (std::vector<std::string>{"out", "ram"}));
    std::string fresh = dir.path("fresh").string();
    r = RunCli({"patch", "--mode", "ps2-ram", raw, "--set", "0=0", "-o", fresh, "--codes", "ps2",
                "--codes-out", dir.path("no/such/codes").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

TEST(CliFaults, LinesWithANulByteAreRefused) {
    std::string input = "0 jr ra\n0 jr ra";
    input += '\0';
    input += "junk\n0 jr ra\n";
    auto r = RunCli({"asm", "--cpu", "r5900"}, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "03E00008\nerror:\n03E00008\n");
    EXPECT_EQ(r.err, "vorpane-cli asm: line 2: contains a NUL byte\n");

    TempDir dir;
    std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    std::string script = "0 :jr ra\n4 :jr ra";
    script += '\0';
    script += "junk\n";
    std::string path = dir.write("script", Bytes(script.begin(), script.end()));
    std::string out = dir.path("out").string();
    r = RunCli({"patch", "--mode", "ps2-ram", raw, "--script", path, "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, path + ":2: contains a NUL byte\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A ROM of no known layout is read only when the byte order is given.
TEST(CliFaults, UnknownRomLayoutFailsUnlessTheByteOrderIsGiven) {
    TempDir dir;
    Bytes rom = fixtures::MakeN64Rom("NOLAYOUT", kWords, 4);
    rom[0] = 0x12; // no layout's detection word
    std::string path = dir.write("rom", rom);
    for (const char* verb : {"list", "headers"}) {
        SCOPED_TRACE(verb);
        auto r = RunCli({verb, "--mode", "n64-rom", path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("Couldn't read N64 header.", 0), 0u) << r.err;
        // The words can be read in a given order, but there is no header to show.
        r = RunCli({verb, "--byte-order", "be", "--mode", "n64-rom", path});
        EXPECT_EQ(r.status, std::string(verb) == "list" ? 0 : 1) << r.err;
        if (std::string(verb) == "headers") {
            EXPECT_EQ(r.out, "");
        }
    }
    auto r = RunCli({"list", "--mode", "n64-rom", "--byte-order", "be", "--from", "40", "--rows", "1", path});
    EXPECT_EQ(r.out, "00000040 27BDFFF0  ADDIU     $sp,$sp,FFF0\r\n");
}

// Overrides apply after the mode, wherever they stand.
TEST(CliFaults, OptionsInAnyOrder) {
    TempDir dir;
    std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    const std::string want = "00100000 27BDFFF0  ADDIU     SP,SP,FFF0\r\n";
    for (auto args : std::vector<std::vector<std::string>>{
             {"list", "--virtual-offset", "00100000", "--regs", "upper", "--mode", "ps2-ram"},
             {"list", "--mode", "ps2-ram", "--regs", "upper", "--virtual-offset", "00100000"},
             {"list", "--virtual-offset", "00100000", "--from", "00100000", "--mode", "ps2-ram", "--rows",
              "1", "--regs", "upper"}}) {
        args.push_back(raw);
        auto r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, want.size()), want);
    }
    // An option that takes one value, given twice, is wrong usage rather than "the last one wins".
    std::string out = dir.path("out").string();
    for (auto args : std::vector<std::vector<std::string>>{
             {"list", "--virtual-offset", "10", "--mode", "ps2-ram", "--virtual-offset", "20", raw},
             {"list", "--mode", "ps2-ram", "--mode", "ps1-ram", raw},
             {"patch", "--mode", "ps2-ram", raw, "-o", out, "-o", out + "2"},
             {"patch", "--mode", "ps2-ram", raw, "--codes", "ps2", "--codes", "ps1"}}) {
        auto r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(" may be given once"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fixtures::ListDir(dir.dir()) == std::vector<std::string>{"ram"});
    // Edits made but nowhere to go: said, not silent.
    auto r = RunCli({"patch", "--mode", "ps2-ram", raw, "--set", "0=0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "no -o or --codes given: nothing written\n");
}

TEST(CliFaults, AnOutputThatIsTheInputIsRefused) {
    TempDir dir;
    Bytes image = fixtures::WordsToBytes(kWords, 1);
    std::string raw = dir.write("ram", image);
    std::filesystem::create_hard_link(raw, dir.path("link"));
    std::string script = dir.write("script", Bytes{'0', ' ', '0', '\n'});
    const std::string link = dir.path("link").string(), dotted = dir.dir().string() + "/./ram";
    const std::vector<std::vector<std::string>> runs = {
        {"list", "--mode", "ps2-ram", "-o", raw, raw},
        {"list", "--mode", "ps2-ram", "-o", link, raw},
        {"search", "--mode", "ps2-ram", "--kind", "value32", "--value", "0", "-o", dotted, raw},
        {"patch", "--mode", "ps2-ram", raw, "--set", "0=0", "-o", raw},
        {"patch", "--mode", "ps2-ram", raw, "--set", "0=0", "--codes", "ps2", "--codes-out", link},
        {"patch", "--mode", "ps2-ram", raw, "--script", script, "--codes", "text", "--codes-out", script},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.back());
        auto r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
        EXPECT_EQ(fixtures::ReadFile(raw), image);
    }
    EXPECT_EQ(fixtures::ReadText(script), "0 0\n");
}

TEST(CliFaults, MessagesSayWhatIsWrong) {
    TempDir dir;
    std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"patch", "--mode", "ps2-ram", raw, "--set", "123456789=0"},
         2,
         "more than 8 hex digits: '123456789'"},
        {{"patch", "--mode", "ps2-ram", raw, "--set", "0=0x123456789"}, 2, "more than 8 hex digits"},
        {{"list", "--mode", "ps2-ram", "--virtual-offset", "FFFFFFFFF", raw}, 2, "more than 8 hex digits"},
        {{"list", "--mode", "ps2-ram", "--from", "12G", "--rows", "1", raw}, 2, "not a hexadecimal number"},
        {{"list", "--mode", "ps2-ram", dir.path("missing").string()},
         1,
         "Unable to open file (LoadFile,1).\n  " + dir.path("missing").string() +
             ": No such file or directory\n"},
        {{"list", "--mode", "ps2-ram", "-o", dir.dir().string(), raw},
         1,
         "Unable to open file (PrintDisFile,1).\n  " + dir.dir().string() + ": is a directory\n"},
        {{"list", "--mode", "ps2-ram", dir.dir().string()},
         1,
         "Unable to open file (LoadFile,1).\n  " + dir.dir().string() + ": is a directory\n"},
        // Every text input that is a directory, and an empty address where one is needed.
        {{"patch", "--mode", "ps2-ram", raw, "--paste", dir.dir().string(), "--at", "0", "-o", raw + "2"},
         1,
         "Unable to open paste " + dir.dir().string() + "\n  " + dir.dir().string() + ": is a directory\n"},
        {{"patch", "--mode", "ps2-ram", raw, "--script", dir.dir().string()}, 1, ": is a directory\n"},
        {{"patch", "--mode", "ps2-ram", raw, "--apply-codes", dir.dir().string()}, 1, ": is a directory\n"},
        {{"list", "--mode", "ps2-ram", raw, "--symbols", dir.dir().string()}, 1, ": is a directory\n"},
        {{"patch", "--mode", "ps2-ram", raw, "--set", "=1", "--codes", "ps2"},
         2,
         "--set address is not a hexadecimal number: ''"},
        {{"patch", "--mode", "ps2-ram", raw, "--asm", "=nop", "--codes", "ps2"},
         2,
         "--asm address is not a hexadecimal number: ''"},
        {{"search", "--mode", "ps2-ram", "--kind", "li16", "--value", "1", "--mask", "FF", raw},
         2,
         "--mask is for the value32 and masked kinds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(CliFaults, DashMeansStandardStreams) {
    TempDir dir;
    std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    auto r = RunCli({"list", "--mode", "ps2-ram", "-o", "-", "--from", "0", "--rows", "1", raw});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "00000000 27BDFFF0  ADDIU     $sp,$sp,FFF0\r\n");
    EXPECT_FALSE(std::filesystem::exists("-"));
    r = RunCli({"patch", "--mode", "ps2-ram", raw, "--script", "-", "--codes", "ps2", "--codes-out", "-"},
               "4 :jr ra\n# comment\n8 0\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "20000004 03E00008\r\n20000008 00000000\r\n");
    r = RunCli({"patch", "--mode", "ps2-ram", raw, "--set", "0=0", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), 16u);
    r = RunCli({"patch", "--mode", "ps2-ram", raw, "--set", "0=0", "-o", "-", "--codes", "ps2"});
    EXPECT_EQ(r.status, 2);
}

TEST(CliFaults, AutoModeReadsTheFile) {
    TempDir dir;
    Bytes data(0x110, 0);
    fixtures::PutWord(data, 0x100, 0x03E00008, 1);
    std::string elf =
        dir.write("a.elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x100, 4}}, data));
    std::string v64 = dir.write("rom.v64", fixtures::MakeN64Rom("AUTO", kWords, 2));
    std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    auto r = RunCli({"list", "--mode", "auto", elf});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "00100000 03E00008  JR        $ra\r\n");
    r = RunCli({"headers", "--mode", "auto", v64});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("[N64 ROM Header]\n", 0), 0u);
    r = RunCli({"list", "--mode", "auto", raw});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("vorpane-cli list: cannot tell the mode of " + raw + "; give --mode\n", 0), 0u)
        << r.err;
}

// A cut ELF or a dump given in the ELF mode fails at open in every verb, and as diff's OLD.
TEST(CliFaults, CutOrForeignElfFilesAreRefused) {
    TempDir dir;
    Bytes data(0x200, 0);
    Bytes elf = fixtures::MakeElf(0x00100000, {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x40}}, data);
    std::string whole = dir.write("whole.elf", elf);
    std::string cut = dir.write("cut.elf", Bytes(elf.begin(), elf.begin() + 51));
    std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"headers", "--mode", "ps2-elf", cut},
             {"list", "--mode", "ps2-elf", cut},
             {"search", "--mode", "ps2-elf", "--kind", "value32", "--value", "0", cut},
             {"refs", "--mode", "ps2-elf", "--addr", "00100000", cut}}) {
        auto r = RunCli(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Couldn't find ELF header (LoadELF32,1).\n  file ends at 0x33, the ELF header needs 0x34\n");
    }
    auto r = RunCli({"diff", "--mode", "ps2-elf", raw, whole});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Couldn't find ELF header (LoadELF32,1).\n");
}

// Symbols come from standard input or a FIFO as every other text input does, mark and all.
TEST(CliFaults, SymbolsFromStandardInputAndFifos) {
    TempDir dir;
    std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    auto r = RunCli({"list", "--mode", "ps2-ram", "--symbols", "-", "--labels", "--from", "0", "--rows", "1", raw},
                    "\xEF\xBB\xBF" "00000000 start\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "start:\r\n00000000 27BDFFF0  ADDIU     $sp,$sp,FFF0\r\n");
    std::string fifo = dir.path("names").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo) << "00000004 second\n"; });
    r = RunCli({"list", "--mode", "ps2-ram", "--symbols", fifo, "--labels", "--from", "4", "--rows", "1", raw});
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("second:\r\n", 0), 0u) << r.out;
}

// An output named through a symbolic link is written to the file the link names, whole or dangling,
// and the link stays; a target that cannot be made is named in the failure.
TEST(CliFaults, OutputThroughALinkGoesToItsTarget) {
    TempDir dir;
    const std::string raw = dir.write("ram", fixtures::WordsToBytes(kWords, 1));
    namespace fs = std::filesystem;
    fs::create_directory(dir.path("sub"));
    dir.write("sub/old.txt", Bytes{'x'});
    fs::create_symlink("sub/old.txt", dir.path("whole"));
    fs::create_symlink("sub/new.txt", dir.path("dangling"));
    fs::create_symlink("dangling", dir.path("chain"));
    for (const char* link : {"whole", "chain"}) {
        auto r = RunCli({"list", "--mode", "ps2-ram", raw, "-o", dir.path(link).string()});
        ASSERT_EQ(r.status, 0) << link << ": " << r.err;
        EXPECT_TRUE(fs::is_symlink(dir.path(link))) << link;
    }
    const std::string listing = RunCli({"list", "--mode", "ps2-ram", raw}).out;
    EXPECT_EQ(fixtures::ReadText(dir.path("sub/old.txt").string()), listing);
    EXPECT_EQ(fixtures::ReadText(dir.path("sub/new.txt").string()), listing);
    EXPECT_EQ(fixtures::ListDir(dir.path("sub")), (std::vector<std::string>{"new.txt", "old.txt"}));

    fs::create_symlink("gone/x.txt", dir.path("nowhere"));
    fs::create_symlink("loop", dir.path("loop"));
    for (const char* link : {"nowhere", "loop"}) {
        auto r = RunCli({"list", "--mode", "ps2-ram", raw, "-o", dir.path(link).string()});
        EXPECT_EQ(r.status, 1) << link;
        EXPECT_TRUE(fs::is_symlink(dir.path(link))) << link;
        EXPECT_NE(r.err.find(std::string(link) == "loop" ? "Too many levels of symbolic links"
                                                         : dir.path("gone/x.txt").string()),
                  std::string::npos)
            << r.err;
    }
}
