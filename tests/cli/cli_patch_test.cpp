// vorpane-cli patch: edits as the editor commits them, saved images and exported codes.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {
const std::vector<uint32_t> kRam = {0, 0, 0, 0};
// A ROM reaching into its boot segment (ROM 0x1000 on, loaded at the header's 80000400).
const std::vector<uint32_t> kRom(0x3F4, 0);
} // namespace

// One --set and one --asm in each mode; the saved file keeps the layout of the one read.
TEST(CliPatch, EditsSaveAndCodesInEveryMode) {
    Bytes elfData(0x100, 0);
    struct Case {
        const char* mode;
        Bytes file;
        uint32_t first;  // address of the first of two patched words
        uint32_t fileAt; // file offset of that word
        uint32_t order;  // byte order of the file's words
        const char* codes;
        const char* expected;
    } cases[] = {
        {"ps2-elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0xF0, 16}}, elfData), 0x00100004,
         0xF4, 1, "ps2", "20100004 3C048000\r\n20100008 03E00008\r\n"},
        {"ps2-ram", fixtures::WordsToBytes(kRam, 1), 0x4, 0x4, 1, "ps1",
         "80000004 8000\r\n80000006 3C04\r\n80000008 0008\r\n8000000A 03E0\r\n"},
        // Codes address RAM: the ROM's words at their boot segment addresses.
        {"n64-rom", fixtures::MakeN64Rom("PATCH", kRom, 4), 0x1004, 0x1004, 4, "n64",
         "81000404 3C04\r\n81000406 8000\r\n81000408 03E0\r\n8100040A 0008\r\n"},
        {"n64-rom", fixtures::MakeN64Rom("PATCH", kRom, 2), 0x1004, 0x1004, 2, "ps2",
         "A0000404 3C048000\r\nA0000408 03E00008\r\n"},
        {"n64-rom", fixtures::MakeN64Rom("PATCH", kRom, 1), 0x1004, 0x1004, 1, "text",
         "00001004 3C048000  LUI       $a0,8000\r\n00001008 03E00008  JR        $ra\r\n"},
        {"n64-ram-le", fixtures::WordsToBytes(kRam, 1), 0x80000004, 0x4, 1, "n64",
         "81000004 3C04\r\n81000006 8000\r\n81000008 03E0\r\n8100000A 0008\r\n"},
        {"n64-ram-be", fixtures::WordsToBytes(kRam, 4), 0x80000004, 0x4, 4, "n64",
         "81000004 3C04\r\n81000006 8000\r\n81000008 03E0\r\n8100000A 0008\r\n"},
        {"n64-pj64", fixtures::MakePj64Save(kRam), 0x80000004, 0x75C + 4, 1, "ps2",
         "A0000004 3C048000\r\nA0000008 03E00008\r\n"},
        {"ps1-ram", fixtures::WordsToBytes(kRam, 1), 0x80000004, 0x4, 1, "text",
         "80000004 3C048000  LUI       $a0,8000\r\n80000008 03E00008  JR        $ra\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.codes);
        std::string image = dir.write("image", c.file);
        std::string out = dir.path("patched").string(), codes = dir.path("codes.txt").string();
        char set[32], asmEdit[32];
        std::snprintf(set, sizeof set, "%X=3C048000", c.first);
        std::snprintf(asmEdit, sizeof asmEdit, "%X=jr ra", c.first + 4);
        auto r = RunCli({"patch", "--mode", c.mode, image, "--set", set, "--asm", asmEdit, "-o", out,
                         "--codes", c.codes, "--codes-out", codes});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fixtures::ReadText(codes), c.expected);
        Bytes want = c.file;
        fixtures::PutWord(want, c.fileAt, 0x3C048000, c.order);
        fixtures::PutWord(want, c.fileAt + 4, 0x03E00008, c.order);
        EXPECT_EQ(fixtures::ReadFile(out), want);
        EXPECT_EQ(fixtures::ReadFile(image), c.file); // the input is only read
        // Codes alone go to standard output.
        auto s =
            RunCli({"patch", "--mode", c.mode, image, "--set", set, "--asm", asmEdit, "--codes", c.codes});
        EXPECT_EQ(s.status, 0) << s.err;
        EXPECT_EQ(s.out, c.expected);
    }
}

TEST(CliPatch, ScriptLines) {
    TempDir dir;
    std::string image = dir.write("ram", fixtures::WordsToBytes(std::vector<uint32_t>(8, 0), 1));
    std::string text = "# cheat: infinite lives\r\n"
                       "\r\n"
                       "80000000 2402FFFF\r\n"
                       "  80000004\t:  addiu v0,v0,1\r\n" // the text after the colon, leading blanks included
                       "0x80000008 :jr ra\n"
                       "8000000C 0x1234";
    std::string p = dir.write("edits.txt", Bytes(text.begin(), text.end()));
    auto r = RunCli({"patch", "--mode", "n64-ram-le", image, "--set", "80000000=1", "--script", p, "--set",
                     "80000010=AABBCCDD", "--codes", "ps2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "A0000000 2402FFFF\r\n" // the script's edit came after the first --set
                     "A0000004 24420001\r\n"
                     "A0000008 03E00008\r\n"
                     "A000000C 00001234\r\n"
                     "A0000010 AABBCCDD\r\n");
}

// A refused edit stops everything and writes nothing, naming the edit (and the script line).
TEST(CliPatch, RefusalsWriteNothing) {
    TempDir dir;
    std::string image = dir.write("ram", fixtures::WordsToBytes(kRam, 1));
    std::string elf =
        dir.write("e.elf", fixtures::MakeElf(0, {{1, 0x6, 0x00100000, 0x100, 8}}, Bytes(0x108, 0)));
    std::string bad = "80000000 24020001\n80000004 :frob v0\n";
    std::string script = dir.write("bad.txt", Bytes(bad.begin(), bad.end()));
    std::string badWord = "80000000 12345678x\n";
    std::string script2 = dir.write("bad2.txt", Bytes(badWord.begin(), badWord.end()));
    std::string out = dir.path("patched").string(), codes = dir.path("codes.txt").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--mode", "n64-ram-le", image, "--script", script}, 1, script + ":2: Unrecognized OP: FROB"},
        {{"--mode", "n64-ram-le", image, "--script", script2},
         1,
         script2 + ":1: the word is not a hexadecimal number"},
        {{"--mode", "n64-ram-le", image, "--set", "80000010=1"}, 1, "Address 80000010 is outside the image."},
        {{"--mode", "ps2-elf", elf, "--set", "100008=1"},
         1,
         "Address 00100008 is outside every code section."},
        {{"--mode", "ps2-elf", elf, "--asm", "0=nop"}, 1, "Address 00000000 is outside every code section."},
        {{"--mode", "n64-ram-le", image, "--set", "80000000"}, 2, "--set needs ADDR=WORD"},
        {{"--mode", "n64-ram-le", image, "--set", "80000000=xyz"}, 2, "not a hexadecimal number: 'xyz'"},
        {{"--mode", "n64-ram-le", image, "--codes", "gameshark"}, 2, "unknown code format 'gameshark'"},
        {{"--mode", "n64-ram-le", image, "--script", dir.path("none.txt").string()},
         1,
         "Unable to open script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"patch"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", out, "--codes", "ps2", "--codes-out", codes});
        auto r = RunCli(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(codes));
    }
    // A save that fails leaves the codes file unwritten too.
    auto r = RunCli({"patch", "--mode", "n64-ram-le", image, "--set", "80000000=1", "-o",
                     dir.path("no/dir/out").string(), "--codes", "ps2", "--codes-out", codes});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Unable to open file (SaveFile,1)."), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(codes));
    EXPECT_EQ(fixtures::ListDir(dir.dir()),
              (std::vector<std::string>{"bad.txt", "bad2.txt", "e.elf", "ram"}));
}

// The word a J the encoding cannot hold gives is stored, and standard error says what was encoded.
TEST(CliPatch, JumpTargetsTheWordCannotHoldAreReported) {
    TempDir dir;
    std::string image = dir.write("ram", fixtures::WordsToBytes(std::vector<uint32_t>(4, 0), 1));
    std::string out = dir.path("out").string();
    auto r = RunCli({"patch", "--mode", "ps2-ram", image, "--asm", "00000004=j 100002", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("jump target 00100002 encoded as 00100000"), std::string::npos) << r.err;
    EXPECT_EQ(fixtures::ReadFile(out), fixtures::WordsToBytes({0, 0x08040000, 0, 0}, 1));
}
