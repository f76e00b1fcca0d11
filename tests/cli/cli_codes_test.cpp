// vorpane-cli codes in and out: pnach output, patch --apply-codes and the diff verb.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {

std::vector<uint32_t> Counting(uint32_t n) {
    std::vector<uint32_t> w(n);
    for (uint32_t i = 0; i < n; ++i)
        w[i] = 0x1000 + i;
    return w;
}

std::string Hex8(uint32_t v) {
    char t[9];
    std::snprintf(t, sizeof t, "%08X", v);
    return t;
}

// The XOR of the file's little-endian words, worked out here on the bytes as written.
uint32_t Crc(const Bytes& b) {
    uint32_t c = 0;
    for (size_t i = 0; i + 4 <= b.size(); i += 4)
        c ^= uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24;
    return c;
}

Bytes Elf(uint32_t word4) {
    Bytes data(0x200, 0);
    fixtures::PutWord(data, 0x104, word4, 1);
    return fixtures::MakeElf(0x00100000, {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x40}}, data);
}

} // namespace

TEST(CliCodes, PatchWritesPnachInPs2ModesAndRefusesItElsewhere) {
    TempDir dir;
    Bytes elf = Elf(0);
    std::string game = dir.write("SLUS_209.46", elf),
                ram = dir.write("ram.bin", fixtures::WordsToBytes(Counting(8), 1));
    auto r = RunCli({"patch", "--mode", "ps2-elf", game, "--set", "100004=24020001", "--codes", "pnach"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "// SLUS_209.46: 1 word\r\ngametitle=SLUS_209.46\r\n// CRC " + Hex8(Crc(elf)) +
                         "\r\n[SLUS_209.46]\r\npatch=1,EE,00100004,word,24020001\r\n");
    r = RunCli({"patch", "--mode", "ps2-ram", ram, "--set", "1C=0", "--codes", "pnach"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "// ram.bin: 1 word\r\n[ram.bin]\r\npatch=1,EE,0000001C,word,00000000\r\n");
    // The processor decides, not the file type: an N64 dump read with the R5900 may have them.
    r = RunCli(
        {"patch", "--mode", "n64-ram-le", "--cpu", "r5900", ram, "--set", "80000000=0", "--codes", "pnach"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string codes = dir.path("codes.pnach").string();
    for (const char* mode : {"ps1-ram", "n64-ram-le", "n64-ram-be", "n64-pj64"}) {
        SCOPED_TRACE(mode);
        r = RunCli({"patch", "--mode", mode, ram, "--codes", "pnach", "--codes-out", codes});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("pnach codes need a PS2 (r5900) processor mode"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(codes));
}

TEST(CliCodes, PatchAppliesCodeListsAndReportsTheSkippedLines) {
    TempDir dir;
    std::string image = dir.write("ram.bin", fixtures::WordsToBytes(Counting(8), 1));
    std::string first = "20000004 DEADBEEF\r\nE0020000 00000010\r\n";
    std::string list = dir.write("a.txt", Bytes(first.begin(), first.end()));
    std::string out = dir.path("out.bin").string();
    // In order with the other edits; the second list comes from standard input.
    auto r = RunCli({"patch", "--mode", "ps2-ram", image, "--apply-codes", list, "--set", "8=1",
                     "--apply-codes", "-", "-o", out, "--codes", "ps2"},
                    "patch=1,EE,00000008,short,0000BEEF\n2000F000 00000000\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "20000004 DEADBEEF\r\n20000008 0000BEEF\r\n");
    EXPECT_EQ(r.err, list + ": line 2: code type E is a condition; not applied\n" + list +
                         ": 1 write applied, 1 line skipped\n"
                         "standard input: line 2: address 0000F000 is outside the image; not applied\n"
                         "standard input: 1 write applied, 1 line skipped\n");
    std::vector<uint32_t> want = Counting(8);
    want[1] = 0xDEADBEEF, want[2] = 0x0000BEEF;
    EXPECT_EQ(fixtures::ReadFile(out), fixtures::WordsToBytes(want, 1));

    // A list that cannot be read writes nothing; two lists from standard input are wrong usage.
    std::filesystem::remove(out);
    r = RunCli({"patch", "--mode", "ps2-ram", image, "--apply-codes", dir.path("none").string(), "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Unable to open codes"), std::string::npos) << r.err;
    r = RunCli({"patch", "--mode", "ps2-ram", image, "--apply-codes", "-", "--script", "-", "-o", out});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliCodes, DiffInEveryModeAndFormat) {
    TempDir dir;
    std::vector<uint32_t> oldWords = Counting(8), newWords = oldWords;
    newWords[1] = 0x3C048000, newWords[7] = 0x03E00008;
    struct Case {
        const char* mode;
        Bytes oldFile, newFile;
        std::vector<std::pair<const char*, std::string>> outputs; // --codes, expected
    } cases[] = {
        {"ps2-elf",
         Elf(0x1000),
         Elf(0x3C048000),
         {{"text", "00100004 3C048000  LUI       $a0,8000\r\n"},
          {"ps2", "20100004 3C048000\r\n"},
          // The emulator picks the file by the unpatched game's CRC: OLD's.
          {"pnach", "// old: 1 word\r\ngametitle=old\r\n// CRC " + Hex8(Crc(Elf(0x1000))) +
                        "\r\n[old]\r\npatch=1,EE,00100004,word,3C048000\r\n"}}},
        {"ps2-ram",
         fixtures::WordsToBytes(oldWords, 1),
         fixtures::WordsToBytes(newWords, 1),
         {{"", "00000004 3C048000  LUI       $a0,8000\r\n0000001C 03E00008  JR        $ra\r\n"},
          {"pnach", "// old: 2 words\r\n[old]\r\npatch=1,EE,00000004,word,3C048000\r\n"
                    "patch=1,EE,0000001C,word,03E00008\r\n"}}},
        {"ps1-ram",
         fixtures::WordsToBytes(oldWords, 1),
         fixtures::WordsToBytes(newWords, 1),
         {{"ps1", "80000004 8000\r\n80000006 3C04\r\n8000001C 0008\r\n8000001E 03E0\r\n"}}},
        {"n64-rom",
         fixtures::MakeN64Rom("DIFF", oldWords, 2), // another layout reads as the same ROM
         fixtures::MakeN64Rom("DIFF", newWords, 4),
         {{"text", "00000044 3C048000  LUI       $a0,8000\r\n0000005C 03E00008  JR        $ra\r\n"}}},
        {"n64-ram-le",
         fixtures::WordsToBytes(oldWords, 1),
         fixtures::WordsToBytes(newWords, 1),
         {{"ps2", "A0000004 3C048000\r\nA000001C 03E00008\r\n"}}},
        {"n64-ram-be",
         fixtures::WordsToBytes(oldWords, 4),
         fixtures::WordsToBytes(newWords, 4),
         {{"n64", "81000004 3C04\r\n81000006 8000\r\n8100001C 03E0\r\n8100001E 0008\r\n"}}},
        {"n64-pj64",
         fixtures::MakePj64Save(oldWords),
         fixtures::MakePj64Save(newWords),
         {{"", "80000004 3C048000  LUI       $a0,8000\r\n8000001C 03E00008  JR        $ra\r\n"}}},
    };
    for (const Case& c : cases) {
        std::string oldPath = dir.write("old", c.oldFile), newPath = dir.write("new", c.newFile);
        for (const auto& [codes, expected] : c.outputs) {
            SCOPED_TRACE(std::string(c.mode) + " " + codes);
            std::vector<std::string> args = {"diff", "--mode", c.mode, oldPath, newPath};
            if (*codes) args.insert(args.end(), {"--codes", codes});
            auto r = RunCli(args);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, expected);
            size_t n = std::string(c.mode) == "ps2-elf" ? 1 : 2;
            EXPECT_EQ(r.err, std::to_string(n) + (n == 1 ? " word differs\n" : " words differ\n"));
        }
    }
}

TEST(CliCodes, DiffSizesEqualFilesAndFaults) {
    TempDir dir;
    std::string small = dir.write("small", fixtures::WordsToBytes(Counting(2), 1));
    std::string big = dir.write("big", fixtures::WordsToBytes({0x1000, 0, 0x1002}, 1));
    auto r = RunCli({"diff", "--mode", "ps2-ram", small, big, "--codes", "ps2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "20000004 00000000\r\n");
    EXPECT_EQ(r.err, "Sizes differ (00000008 and 0000000C bytes); the first 00000008 bytes compared.\n"
                     "1 word differs\n");
    r = RunCli({"diff", "--mode", "ps2-ram", small, small});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "0 words differ\n");

    std::string out = dir.path("out.txt").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--mode", "ps2-ram", dir.path("none").string(), big}, 1, "Unable to open file (LoadFile,1)."},
        {{"--mode", "ps2-ram", small, dir.path("none").string()}, 1, "Unable to open file (LoadFile,1)."},
        {{"--mode", "ps2-ram", dir.write("empty", {}), big}, 1, "The image is empty: "},
        {{"--mode", "ps2-ram", small}, 2, "OLD and NEW are both needed"},
        {{"--mode", "ps2-ram", small, big, big}, 2, "only one IMAGE"},
        {{"--mode", "ps1-ram", small, big, "--codes", "pnach"}, 2, "pnach codes need a PS2"},
        {{"--mode", "ps2-ram", small, big, "--codes", "xyz"}, 2, "unknown code format 'xyz'"},
        {{"--mode", "ps2-ram", small, big, "-o", small}, 2, "is the input file"},
        {{small, big}, 2, "--mode is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"diff"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (std::find(args.begin(), args.end(), "-o") == args.end()) args.insert(args.end(), {"-o", out});
        r = RunCli(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    EXPECT_EQ(fixtures::ReadFile(small), fixtures::WordsToBytes(Counting(2), 1));
}

// The codes diff writes, applied to OLD by patch, give NEW back.
TEST(CliCodes, DiffCodesApplyBackToTheNewImage) {
    TempDir dir;
    std::vector<uint32_t> oldWords = Counting(16), newWords = oldWords;
    newWords[0] = 0xFFFFFFFF, newWords[6] = 0, newWords[15] = 0x27BDFFF0;
    struct Case {
        const char *mode, *codes;
        uint32_t order;
    } cases[] = {{"ps2-ram", "ps2", 1},    {"ps2-ram", "pnach", 1},  {"ps1-ram", "ps1", 1},
                 {"n64-ram-be", "n64", 4}, {"n64-ram-le", "n64", 1}, {"ps2-elf", "pnach", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.codes);
        Bytes oldFile = fixtures::WordsToBytes(oldWords, c.order),
              newFile = fixtures::WordsToBytes(newWords, c.order);
        if (std::string(c.mode) == "ps2-elf") oldFile = Elf(0x1000), newFile = Elf(0x3C048000);
        std::string oldPath = dir.write("old", oldFile), newPath = dir.write("new", newFile);
        std::string codes = dir.path("codes").string(), out = dir.path("out").string();
        auto r = RunCli({"diff", "--mode", c.mode, oldPath, newPath, "--codes", c.codes, "-o", codes});
        ASSERT_EQ(r.status, 0) << r.err;
        r = RunCli({"patch", "--mode", c.mode, oldPath, "--apply-codes", codes, "-o", out});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(", 0 lines skipped"), std::string::npos) << r.err;
        EXPECT_EQ(fixtures::ReadFile(out), newFile);
    }
}

// Lines as published lists hold them: a repeater's and a pointer write's parameter lines, a pnach
// line in a PS1 mode; text inputs through a FIFO and with a byte-order mark.
TEST(CliCodes, ParameterLinesPnachOutsidePs2AndTextInputs) {
    TempDir dir;
    const Bytes zeros(0x300, 0);
    std::string image = dir.write("ram.bin", zeros), out = dir.path("out.bin").string();
    struct Case {
        const char* mode;
        std::string codes, report;
    } cases[] = {
        {"ps2-ram", "40100100 00000001\r\n00000200 00000000\r\n",
         "lines 1-2: code type 4 is a repeater; not applied\nL: 0 writes applied, 2 lines skipped\n"},
        {"ps2-ram", "patch=1,EE,61D8AA68,extended,00000000\npatch=1,EE,00000001,extended,0000005F\n",
         "lines 1-2: code type 6 is a pointer write; not applied\nL: 0 writes applied, 2 lines skipped\n"},
        {"ps1-ram", "patch=1,EE,00000001,byte,5F\n",
         "line 1: a pnach line applies to the PS2 processor; not applied\nL: 0 writes applied, 1 line skipped\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        std::string list = dir.write("L", Bytes(c.codes.begin(), c.codes.end()));
        auto r = RunCli({"patch", "--mode", c.mode, image, "--apply-codes", list, "-o", out});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string want = c.report;
        want.replace(want.find("L: "), 3, list + ": ");
        EXPECT_EQ(r.err, list + ": " + want);
        EXPECT_EQ(fixtures::ReadFile(out), zeros);
    }

    // A FIFO is read to its end, as a pipe is; the byte-order mark a Windows editor writes is skipped.
    std::string fifo = dir.path("fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo) << "\xEF\xBB\xBF" "20000004 11223344\n"; });
    std::string script = "\xEF\xBB\xBF" "8 55667788\n";
    auto r = RunCli({"patch", "--mode", "ps2-ram", image, "--apply-codes", fifo, "--script",
                     dir.write("s", Bytes(script.begin(), script.end())), "--codes", "ps2"});
    writer.join();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "20000004 11223344\r\n20000008 55667788\r\n");
}

// An N64 emulator's cheat database: the titles listed without --cheat, one cheat applied with it;
// in the N64 ROM mode the ROM's CRCs pick the game.
TEST(CliCodes, CheatDatabasesApplyOneNamedCheat) {
    TempDir dir;
    const std::string text = "[635A2BFF-8B022326-C:45]\r\n"
                             "Name=Super Mario 64 (U)\r\n"
                             "Cheat0=\"Infinite Lives\",80000005 0064\r\n"
                             "Cheat1=\"Have 120 Stars\",81000008 0078,D0000001 0020,80000009 0001\r\n"
                             "[12345678-9ABCDEF0-C:45]\r\n"
                             "Name=Other Game (E)\r\n"
                             "Cheat0=\"Infinite Lives\",81000402 0001\r\n"
                             "Cheat17=\"Max\\Clutch\",81000404 0002\r\n"
                             "Cheat18=\"Max\\Clutch\",81000406 0003\r\n";
    std::string db = dir.write("Project64.cht", Bytes(text.begin(), text.end()));
    std::string ram = dir.write("ram.bin", Bytes(0x20, 0));
    auto r = RunCli({"patch", "--mode", "n64-ram-be", ram, "--apply-codes", db, "--codes", "n64"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, db + ": a cheat database; give --cheat with one of these names:\n"
                          "Infinite Lives#1 (Super Mario 64 (U))\nHave 120 Stars (Super Mario 64 (U))\n"
                          "Infinite Lives#2 (Other Game (E))\nMax\\Clutch#1 (Other Game (E))\n"
                          "Max\\Clutch#2 (Other Game (E))\nnothing applied\n");
    r = RunCli({"patch", "--mode", "n64-ram-be", ram, "--apply-codes", db, "--cheat", "Have 120 Stars", "--codes",
                "n64"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "81000008 0078\r\n8100000A 0000\r\n");
    EXPECT_EQ(r.err, db + ": line 4 (code 2): code type D0 is a condition; not applied\n" + db +
                         ": line 4 (code 3): under the condition on line 4 (code 2); not applied\n" + db +
                         ": 1 write applied, 2 lines skipped\n");
    r = RunCli({"patch", "--mode", "n64-ram-be", ram, "--apply-codes", db, "--cheat", "Infinite Lives"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is in 2 games"), std::string::npos) << r.err;
    r = RunCli({"patch", "--mode", "n64-ram-be", ram, "--apply-codes", db, "--cheat", "Infinite Lives#2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, db + ": line 7: address 00000402 is outside the image; not applied\n" + db +
                         ": 0 writes applied, 1 line skipped\nno -o or --codes given: nothing written\n");

    // MakeN64Rom's header holds CRCs 12345678 and 9ABCDEF0, and the entry point 80000400.
    std::string rom = dir.write("game.z64", fixtures::MakeN64Rom("GAME", std::vector<uint32_t>(0x3F4, 0), 4));
    r = RunCli({"patch", "--mode", "n64-rom", rom, "--apply-codes", db, "--cheat", "Infinite Lives", "--codes",
                "n64"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "81000400 0000\r\n81000402 0001\r\n");
    EXPECT_EQ(RunCli({"patch", "--mode", "n64-rom", rom, "--cheat", "x", "--codes", "n64"}).status, 2);

    // Two cheats of one title in the ROM's game: the error names the game and lists both.
    r = RunCli({"patch", "--mode", "n64-rom", rom, "--apply-codes", db, "--cheat", "Max\\Clutch", "--codes", "n64"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, db + ": cheat 'Max\\Clutch' is 2 entries of Other Game (E); name one:\n"
                          "Max\\Clutch#1 (Cheat17)\nMax\\Clutch#2 (Cheat18)\n");
    EXPECT_EQ(r.out, "");
    for (const char* name : {"Max\\Clutch#2", "Cheat18"}) {
        r = RunCli({"patch", "--mode", "n64-rom", rom, "--apply-codes", db, "--cheat", name, "--codes", "n64"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "81000404 0000\r\n81000406 0003\r\n") << name;
    }
}

// Project64's current file and Mupen64Plus's database are databases too: listed, picked by the
// ROM's header, their codes named by their own lines.
TEST(CliCodes, EveryN64DatabaseFormAppliesANamedCheat) {
    TempDir dir;
    const struct {
        const char* file;
        std::string text;
        const char* notes;
    } forms[] = {
        {"Super Mario 64 (U).cht",
         "[635A2BFF-8B022326-C:45]\r\nName=Super Mario 64 (U)\r\n\r\n$Infinite Lives\r\n80000005 0064\r\n\r\n"
         "[12345678-9ABCDEF0-C:45]\r\nName=Other Game (E)\r\n\r\n$Infinite Lives\r\nNote=Player one\r\n"
         "81000402 0001\r\n\r\n$Moon Jump\r\nD0000401 0020\r\n81000404 0002\r\n",
         ": line 15: code type D0 is a condition; not applied\n"},
        {"mupencheat.txt",
         "crc 635A2BFF-8B022326-C:45\ngn Super Mario 64 (U)\n cn Infinite Lives\n  80000005 0064\n\n"
         "crc 12345678-9ABCDEF0-C:45\ngn Other Game (E)\n cn Infinite Lives\n  cd Player one\n  81000402 0001\n"
         " cn Moon Jump\n  D0000401 0020\n  81000404 0002\n",
         ": line 12: code type D0 is a condition; not applied\n"},
    };
    std::string ram = dir.write("ram.bin", Bytes(0x20, 0));
    std::string rom = dir.write("game.z64", fixtures::MakeN64Rom("GAME", std::vector<uint32_t>(0x3F4, 0), 4));
    for (const auto& f : forms) {
        SCOPED_TRACE(f.file);
        std::string db = dir.write(f.file, Bytes(f.text.begin(), f.text.end()));
        auto r = RunCli({"patch", "--mode", "n64-ram-be", ram, "--apply-codes", db, "--codes", "n64"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, db + ": a cheat database; give --cheat with one of these names:\n"
                              "Infinite Lives#1 (Super Mario 64 (U))\nInfinite Lives#2 (Other Game (E))\n"
                              "Moon Jump (Other Game (E))\nnothing applied\n");
        r = RunCli({"patch", "--mode", "n64-rom", rom, "--apply-codes", db, "--cheat", "Infinite Lives", "--codes",
                    "n64"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "81000400 0000\r\n81000402 0001\r\n");
        r = RunCli({"patch", "--mode", "n64-rom", rom, "--apply-codes", db, "--cheat", "Cheat1", "--codes", "n64"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), db + f.notes);
    }
}
