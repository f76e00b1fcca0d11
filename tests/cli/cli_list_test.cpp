// vorpane-cli list, run as a separate program on fixture files of every built-in mode.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

namespace {

// ADDIU $sp,$sp,FFF0; BEQZ $zero,+3 words; JR $ra: the same text on all three processors.
const std::vector<uint32_t> kCode = {0x27BDFFF0, 0x10000003, 0x03E00008};

std::string Line(uint32_t a, const char* rest) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X ", a);
    return b + std::string(rest) + "\r\n";
}

// The listing of kCode at address `a`, whose branch target carries the same high bits.
std::string CodeListing(uint32_t a) {
    char beqz[64];
    std::snprintf(beqz, sizeof beqz, "10000003  BEQZ      $zero,%08X", a + 0x14);
    return Line(a, "27BDFFF0  ADDIU     $sp,$sp,FFF0") + Line(a + 4, beqz) +
           Line(a + 8, "03E00008  JR        $ra");
}

struct ModeFile {
    const char* mode;
    Bytes file;
    std::string listing;
};

std::vector<ModeFile> EveryMode() {
    Bytes elfData(0x100, 0);
    for (size_t i = 0; i < kCode.size(); ++i)
        fixtures::PutWord(elfData, 0xF0 + 4 * i, kCode[i], 1);
    const std::vector<uint32_t> ram = kCode;
    Bytes pj64 = fixtures::MakePj64Save(ram);
    return {
        // Only the code section is listed, at its virtual address.
        {"ps2-elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0xF0, 12}}, elfData),
         CodeListing(0x00100000)},
        {"ps2-ram", fixtures::WordsToBytes(ram, 1), CodeListing(0)},
        {"n64-rom", fixtures::MakeN64Rom("TEST ROM", ram, 4), CodeListing(0x40)},
        {"n64-rom", fixtures::MakeN64Rom("TEST ROM", ram, 2), CodeListing(0x40)},
        {"n64-rom", fixtures::MakeN64Rom("TEST ROM", ram, 1), CodeListing(0x40)},
        {"n64-ram-le", fixtures::WordsToBytes(ram, 1), CodeListing(0x80000000)},
        {"n64-ram-be", fixtures::WordsToBytes(ram, 4), CodeListing(0x80000000)},
        {"n64-pj64", pj64, CodeListing(0x80000000)},
        {"ps1-ram", fixtures::WordsToBytes(ram, 1), CodeListing(0x80000000)},
    };
}

} // namespace

TEST(CliList, WholeImageInEveryMode) {
    TempDir dir;
    for (const ModeFile& m : EveryMode()) {
        SCOPED_TRACE(m.mode);
        std::string image = dir.write("image", m.file);
        std::string out = dir.path("out.txt").string();
        auto r = RunCli({"list", "--mode", m.mode, "-o", out, image});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fixtures::ReadText(out), m.listing);
        EXPECT_EQ(r.out, "");
        auto s = RunCli({"list", "--mode", m.mode, image});
        EXPECT_EQ(s.status, 0) << s.err;
        EXPECT_EQ(s.out, m.listing);
    }
}

TEST(CliList, PageRows) {
    TempDir dir;
    // RAW: rows stop with the image; targets are shown in the address column's space.
    std::string raw = dir.write("raw", fixtures::WordsToBytes(kCode, 4));
    auto r = RunCli({"list", "--mode", "n64-ram-be", "--from", "0x80000004", "--rows", "10", raw});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Line(0x80000004, "10000003  BEQZ      $zero,80000014") +
                         Line(0x80000008, "03E00008  JR        $ra"));
    // ELF: rows past the code section read 0 and are all written.
    Bytes data(0x100, 0);
    fixtures::PutWord(data, 0xF8, 0x03E00008, 1);
    std::string elf = dir.write("e.elf", fixtures::MakeElf(0, {{1, 0x6, 0x00100000, 0xF0, 12}}, data));
    auto e = RunCli({"list", "--mode", "ps2-elf", "--from", "100008", "--rows", "2", elf});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.out, Line(0x00100008, "03E00008  JR        $ra") + Line(0x0010000C, "00000000  NOP"));
}

TEST(CliList, SectionEndsWithTheAddressSpace) {
    // A hostile section placed at FFFFFFF8 with four words: the two that would lie past FFFFFFFF
    // have no address, so the listing, its page and patch all stop at FFFFFFFC.
    TempDir dir;
    Bytes data(0x110, 0);
    for (uint32_t i = 0; i < 4; ++i)
        fixtures::PutWord(data, 0x100 + 4 * i, 0x24020001 + i, 1);
    std::string elf = dir.write("w.elf", fixtures::MakeElf(0, {{1, 0x6, 0xFFFFFFF8, 0x100, 16}}, data));
    const std::string both = Line(0xFFFFFFF8, "24020001  ADDIU     $v0,$zero,0001") +
                             Line(0xFFFFFFFC, "24020002  ADDIU     $v0,$zero,0002");
    auto whole = RunCli({"list", "--mode", "ps2-elf", elf});
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, both);
    auto s = RunCli({"search", "--mode", "ps2-elf", "--kind", "value32", "--value", "24020003", elf});
    EXPECT_EQ(s.out.find("00000000"), std::string::npos) << s.out;
    auto p = RunCli({"patch", "--mode", "ps2-elf", elf, "--set", "0=0", "-o", dir.path("p.elf").string()});
    EXPECT_EQ(p.status, 1);
}

TEST(CliList, BadInputWritesNothing) {
    TempDir dir;
    std::string raw = dir.write("raw", fixtures::WordsToBytes(kCode, 1));
    std::string elf =
        dir.write("e.elf", fixtures::MakeElf(0, {{1, 0x6, 0x00100000, 0x100, 12}}, Bytes(0x10C)));
    std::string out = dir.path("out.txt").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"lisst", "--mode", "ps2-ram", raw}, 2, "unknown verb"},
        {{"list", "--mode", "ps3-ram", raw}, 2, "unknown mode 'ps3-ram'"},
        {{"list", raw}, 2, "--mode is required"},
        {{"list", "--mode", "ps2-ram"}, 2, "no IMAGE"},
        {{"list", "--mode", "ps2-ram", "--from", "12G", "--rows", "2", raw}, 2, "not a hexadecimal number"},
        {{"list", "--mode", "ps2-ram", "--from", "0", raw}, 2, "--from and --rows go together"},
        {{"list", "--mode", "ps2-ram", "--from", "0", "--rows", "x", raw}, 2, "decimal row count"},
        {{"list", "--mode", "ps2-ram", "--virtual-offset", "zz", raw}, 2, "not a hexadecimal number"},
        {{"list", "--mode", "ps2-ram", dir.path("missing").string()}, 1, "Unable to open file (LoadFile,1)."},
        {{"list", "--mode", "ps2-ram", "--from", "C", "--rows", "1", raw},
         1,
         "Address 0000000C is outside the image."},
        {{"list", "--mode", "ps2-elf", "--from", "10000C", "--rows", "1", elf},
         1,
         "Address 0010000C is outside every code section."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"-o", out});
        auto r = RunCli(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // A failed export is a failure.
    auto r = RunCli({"list", "--mode", "ps2-ram", "-o", dir.path("no/such/dir.txt").string(), raw});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Unable to open file (PrintDisFile,1).\n  " + dir.path("no/such/dir.txt").string() +
                         ": No such file or directory\n");
}

// A name that reads as a hex number too is the name where an address is taken, with one warning;
// 0x or $ gives the number.
TEST(CliList, ANameThatReadsAsANumberIsTheName) {
    TempDir dir;
    std::string raw = dir.write("raw", fixtures::WordsToBytes({0, 0, 0, 0x03E00008, 0}, 4));
    const std::string sym = "0000000C face\n";
    std::string syms = dir.write("syms", fixtures::Bytes(sym.begin(), sym.end()));
    auto r = RunCli({"list", "--mode", "n64-ram-be", "--address-mask", "0", "--symbols", syms, "--from",
                     "face", "--rows", "1", raw});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("0000000C 03E00008"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "vorpane-cli: 'face' is a name and a hexadecimal number: read as the name (0x or $ for "
                     "the number)\n");
    auto n = RunCli({"list", "--mode", "n64-ram-be", "--address-mask", "0", "--symbols", syms, "--from", "$4",
                     "--rows", "1", raw});
    ASSERT_EQ(n.status, 0) << n.err;
    EXPECT_EQ(n.out.rfind("00000004 00000000", 0), 0u) << n.out;
}
