// vorpane-cli headers: the header viewer's rows.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using fixtures::Bytes;
using fixtures::RunCli;
using fixtures::TempDir;

TEST(CliHeaders, ElfHeaderProgramHeaderAndSections) {
    TempDir dir;
    std::string elf = dir.write(
        "h.elf", fixtures::MakeElf(0x00100008,
                                   {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x10}, {3, 0, 0, 0x110, 4}},
                                   Bytes(0x114, 0)));
    const std::string elfHeader = "[ELF Header]\n"
                                  "e_ident\t464C457F\n"
                                  "e_type\t0002\n"
                                  "e_machine\t0008\n"
                                  "e_version\t00000001\n"
                                  "e_entry\t00100008\n"
                                  "e_phoff\t00000034\n"
                                  "e_shoff\t00000114\n"
                                  "e_flags\t20924001\n"
                                  "e_ehsize\t0034\n"
                                  "e_phentsize\t0020\n"
                                  "e_phnum\t0001\n"
                                  "e_shentsize\t0028\n"
                                  "e_shnum\t0003\n"
                                  "e_shstrndx\t0000\n";
    const std::string programHeader = "[Program Header]\n"
                                      "p_type\t00000001\n"
                                      "p_offset\t00000000\n"
                                      "p_vaddr\t00000000\n"
                                      "p_paddr\t00000000\n"
                                      "p_filesz\t00000000\n"
                                      "p_memsz\t00000000\n"
                                      "p_flags\t00000005\n"
                                      "p_align\t00000010\n";
    auto section = [](const char* i, const char* type, const char* flags, const char* addr,
                      const char* offset, const char* size) {
        return std::string("Section\t") + i + "\nsh_name\t0000000" + i + "\nsh_type\t" + type +
               "\nsh_flags\t" + flags + "\nsh_addr\t" + addr + "\nsh_offset\t" + offset + "\nsh_size\t" +
               size +
               "\nsh_link\t00000000\nsh_info\t00000000\nsh_addralign\t00000004\nsh_entsize\t00000000\n\t\n";
    };
    auto r = RunCli({"headers", "--mode", "ps2-elf", elf});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, elfHeader + programHeader + "[Segment Headers]\n" +
                         section("0", "00000000", "00000000", "00000000", "00000000", "00000000") +
                         section("1", "00000001", "00000006", "00100000", "00000100", "00000010") +
                         section("2", "00000003", "00000000", "00000000", "00000110", "00000004"));

    // e_ident is read as one word in the mode's byte order.
    auto be = RunCli({"headers", "--mode", "ps2-elf", "--byte-order", "be", elf});
    EXPECT_EQ(be.status, 0) << be.err;
    EXPECT_NE(be.out.find("e_ident\t7F454C46\n"), std::string::npos) << be.out;

    // No section headers: the choice is there with no rows.
    std::string bare = dir.write("n.elf", fixtures::MakeElf(0, {}, Bytes(0x100, 0)));
    auto n = RunCli({"headers", "--mode", "ps2-elf", bare});
    EXPECT_EQ(n.status, 0) << n.err;
    const std::string tail = "\n[Segment Headers]\n";
    ASSERT_GT(n.out.size(), tail.size());
    EXPECT_EQ(n.out.substr(n.out.size() - tail.size()), tail);
}

TEST(CliHeaders, N64RomHeaderInEveryLayout) {
    TempDir dir;
    Bytes be = fixtures::MakeN64Rom("ABCDEFGHIJKLMNOPQRST", {0x03E00008}, 4);
    be[0x18] = 0, be[0x19] = 0, be[0x1A] = 0, be[0x1B] = 1, be[0x1F] = 0; // Unknown = 0x0000000100000000
    const std::string expected = "[N64 ROM Header]\n"
                                 "PI_BSB_DOM1\t80371240\n"
                                 "ClockRate\t0000000F\n"
                                 "PC\t80000400\n"
                                 "Release\t00001449\n"
                                 "CRC1\t12345678\n"
                                 "CRC2\t9ABCDEF0\n"
                                 "Unknown\t100000000\n"
                                 "Image Name\tABCDEFGHIJKLMNOPQRST\n" // all 20 characters, nothing after
                                 "Unknown2\t00000000\n"
                                 "Manufacturer ID\t0000004E\n"
                                 "Cartridge ID\t534D\n"
                                 "Country Code\t4500\n";
    for (uint32_t order : {4u, 2u, 1u}) {
        SCOPED_TRACE(order);
        std::string rom = dir.write("rom", fixtures::ConvertBigEndianLayout(be, order));
        auto r = RunCli({"headers", "--mode", "n64-rom", rom});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
    }
    // A short name ends at its first zero byte.
    Bytes shortName = be;
    shortName[0x24] = 0;
    auto s = RunCli({"headers", "--mode", "n64-rom", dir.write("rom", shortName)});
    EXPECT_NE(s.out.find("Image Name\tABCD\nUnknown2"), std::string::npos) << s.out;
}

TEST(CliHeaders, RawModesHaveNoHeaders) {
    TempDir dir;
    std::string raw = dir.write("raw", Bytes(16, 0));
    auto r = RunCli({"headers", "--mode", "ps2-ram", raw});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("No headers"), std::string::npos) << r.err;
}
