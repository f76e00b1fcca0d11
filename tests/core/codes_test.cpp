// Pnach output, reading code lists and applying them to the image in force, and the round trip
// from every code export back to the same edits.
#include "core/codes/CheatDatabase.h"
#include "core/codes/CodeList.h"
#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "core/codes/Pnach.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "fixtures/CoreTest.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using fixtures::Bytes;
using fixtures::TempDir;

namespace {

class Codes : public fixtures::CoreTest {
  protected:
    // A RAW image of `words` in the mode's byte order, fresh marks.
    static void RawImage(uint32_t modeCmd, const std::vector<uint32_t>& words) {
        fixtures::FreshImage(modeCmd, words);
    }

    // A PS2 ELF whose one code section maps 0x00100000 to file offset 0x100, 0x40 bytes.
    void ElfImage() {
        Bytes data(0x200, 0);
        for (uint32_t i = 0; i < 16; ++i)
            fixtures::PutWord(data, 0x100 + 4 * i, 0x11111111 * (i % 15 + 1), 1);
        SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
        ASSERT_TRUE(
            OpenImage(Image,
                      dir.write("game.elf",
                                fixtures::MakeElf(
                                    0x00100000, {{0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x40}}, data)),
                      0));
    }

    static CodeList Read(const std::string& text, uint32_t language) {
        return ReadCodeList(text.data(), text.size(), language);
    }
};

std::vector<std::string> Notes(const CodeList& l) {
    std::vector<std::string> v;
    for (const CodeNote& n : l.skipped)
        v.push_back(n.text);
    return v;
}

} // namespace

TEST_F(Codes, PnachCrcXorsLittleEndianWordsAndLeavesOutATrailingPartialWord) {
    const Bytes file = {0x7F, 'E', 'L', 'F', 0x01, 0x02, 0x03, 0x04, 0xF0, 0x00, 0x00, 0x80, 0xAA, 0xBB};
    // 0x464C457F ^ 0x04030201 = 0x424F477E; ^ 0x800000F0 = 0xC24F478E; the last two bytes are left out.
    EXPECT_EQ(PnachCRC(file.data(), file.size()), 0xC24F478Eu);
    EXPECT_EQ(PnachCRC(file.data(), 3), 0u);
    uint32_t crc = 0;
    ASSERT_TRUE(PnachCRCOfFile(dir.write("g.elf", file), crc));
    EXPECT_EQ(crc, 0xC24F478Eu);
    EXPECT_FALSE(PnachCRCOfFile(dir.path("missing.elf").string(), crc));
    EXPECT_FALSE(PnachCRCOfFile(dir.dir().string(), crc));
    EXPECT_EQ(PnachFileName(0x0A1B2C3D), "0A1B2C3D.pnach");
    // A disc serial as the ELF's name gives the name current emulators look for first.
    EXPECT_EQ(PnachFileName(0x0A1B2C3D, "/cd/SLUS_209.46"), "SLUS-20946_0A1B2C3D.pnach");
    EXPECT_EQ(PnachFileName(0x0A1B2C3D, "scps_150.12"), "SCPS-15012_0A1B2C3D.pnach");
    for (const char* other : {"game.elf", "SLUS_209.4", "SLUS-209.46", "SLU1_209.46", "SLUS_2O9.46"})
        EXPECT_EQ(PnachFileName(0x0A1B2C3D, other), "0A1B2C3D.pnach") << other;
}

TEST_F(Codes, PnachFileCarriesTheHeaderAndOneLinePerWord) {
    uint32_t crc = 0xC24F478E;
    EXPECT_EQ(Written([&](AtomicWriter& out) {
                  PutPnachHeader(out, PnachImageName("/games/SLUS_200.02"), 2, &crc);
                  PutPnachLine(out, 0x00100000, 0x27BDFFF0);
                  PutPnachLine(out, 0x001FFFFC, 0x0000000A);
              }),
              "// SLUS_200.02: 2 words\r\ngametitle=SLUS_200.02\r\n// CRC C24F478E\r\n[SLUS_200.02]\r\n"
              "patch=1,EE,00100000,word,27BDFFF0\r\npatch=1,EE,001FFFFC,word,0000000A\r\n");
    // Outside an ELF mode no title or CRC; a name with a line break cannot start a line of its own.
    EXPECT_EQ(Written([&](AtomicWriter& out) {
                  PutPnachHeader(out, PnachImageName("dump\npatch=1.bin"), 1, nullptr);
              }),
              "// dump_patch=1.bin: 1 word\r\n[dump_patch=1.bin]\r\n");
    EXPECT_EQ(PnachImageName("plain"), "plain");
}

TEST_F(Codes, EveryPlainWriteFormReadsAsItsWrite) {
    struct Case {
        uint32_t language;
        const char* line;
        CodeWrite write;
    } cases[] = {
        {CPU_R5900, "00100003 000000AB", {1, 0x00100003, 0xAB, 1, false}},
        {CPU_R5900, "10100002 0000BEEF", {1, 0x00100002, 0xBEEF, 2, false}},
        {CPU_R5900, "2ffffffc 27bdfff0", {1, 0x0FFFFFFC, 0x27BDFFF0, 4, false}},
        {CPU_R5900, "  20100000\t27BDFFF0  // stack", {1, 0x00100000, 0x27BDFFF0, 4, false}},
        {CPU_R5900, "patch=1,EE,00100001,byte,7F", {1, 0x00100001, 0x7F, 1, false}},
        {CPU_R5900, "patch=0, ee, 100002, short, 0x1234 // note", {1, 0x00100002, 0x1234, 2, false}},
        {CPU_R5900, "PATCH=2,EE,20100000,WORD,27BDFFF0", {1, 0x20100000, 0x27BDFFF0, 4, false}},
        {CPU_R5900, "patch=1,EE,10100002,extended,0000BEEF", {1, 0x00100002, 0xBEEF, 2, false}},
        {CPU_R3000, "80010000 0001", {1, 0x010000, 0x0001, 2, false}},
        {CPU_R3000, "30010003 00FF", {1, 0x010003, 0xFF, 1, false}},
        {CPU_R4300, "80000400 0012", {1, 0x000400, 0x12, 1, true}},
        {CPU_R4300, "81000402 8000", {1, 0x000402, 0x8000, 2, true}},
        {CPU_R4300, "A0000401 00FF", {1, 0x000401, 0xFF, 1, true}},
        {CPU_R4300, "A1000400 3C04", {1, 0x000400, 0x3C04, 2, true}},
        // A PS2 code reads the same in every mode.
        {CPU_R4300, "20100000 27BDFFF0", {1, 0x00100000, 0x27BDFFF0, 4, false}},
        // The PS1 emulators' 32-bit write, which a PS2 list reads as a hook.
        {CPU_R3000, "90029524 00000001", {1, 0x029524, 0x00000001, 4, false}},
    };
    for (const Case& c : cases) {
        CodeList l = Read(c.line, c.language);
        EXPECT_EQ(Notes(l), std::vector<std::string>()) << c.line;
        ASSERT_EQ(l.writes.size(), 1u) << c.line;
        EXPECT_EQ(l.writes[0], c.write) << c.line;
    }
}

TEST_F(Codes, LinesThatAreNotPlainWritesAreReportedWithTheirReason) {
    struct Case {
        uint32_t language;
        const char* line;
        const char* note;
    } cases[] = {
        {CPU_R5900, "D0100000 00000001", "code type D is a condition"},
        {CPU_R5900, "E0020001 00100000", "code type E is a condition"},
        {CPU_R5900, "30100000 00000001", "code type 3 is an increment or decrement"},
        {CPU_R5900, "40100000 00050001", "code type 4 is a repeater"},
        {CPU_R5900, "60100000 00000001", "code type 6 is a pointer write"},
        {CPU_R5900, "90100000 0C04A000", "code type 9 is a hook"},
        {CPU_R5900, "B0100000 00000001", "code type B is not a plain write"},
        {CPU_R5900, "00100000 00000100", "value 00000100 does not fit an 8-bit write"},
        {CPU_R5900, "10100001 00000001", "address 00100001 of a 16-bit write is not aligned"},
        {CPU_R5900, "20100002 00000001", "address 00100002 of a 32-bit write is not aligned"},
        {CPU_R5900, "patch=1,EE,D0100000,extended,00000001", "code type D is a condition"},
        {CPU_R5900, "patch=1,IOP,00100000,word,00000001", "patch for the IOP processor"},
        {CPU_R5900, "patch=1,EE,00100000,float,1", "patch type float is not read"},
        {CPU_R5900, "patch=1,EE,00100004,double,1", "address 00100004 of a 64-bit write is not aligned"},
        {CPU_R5900, "patch=1,EE,00100000,bytes,0A0", "not a pnach patch line"},
        {CPU_R5900, "90100000 0C04A000", "code type 9 is a hook"},
        {CPU_R3000, "patch=1,EE,00100000,word,1", "a pnach line applies to the PS2 processor"},
        {CPU_R4300, "patch=1,EE,00100000,extended,20100000", "a pnach line applies to the PS2 processor"},
        {CPU_R3000, "C2010000 0010", "code type C2 is a copy"},
        {CPU_R3000, "D4000000 FFFE", "code type D4 is a button condition"},
        {CPU_R3000, "E0010000 0001", "code type E0 is a condition"},
        {CPU_R5900, "patch=1,EE,00100000,byte,1FF", "value 000001FF does not fit an 8-bit write"},
        {CPU_R5900, "patch=1,EE,00100000,word", "not a pnach patch line"},
        {CPU_R5900, "patch=x,EE,00100000,word,1", "not a pnach patch line"},
        {CPU_R5900, "patch=1,EE,00100000,word,123456789", "not a pnach patch line"},
        {CPU_R5900, "gsaspectratio=16:9", "setting gsaspectratio is not a patch"},
        {CPU_R5900, "abcdefghijklmnopqrstuvwxyz=1", "not a patch"}, // long names are not echoed
        {CPU_R5900, "patch=1,E\x01E,00100000,word,1", "not a pnach patch line"},
        {CPU_R5900, "1A2B-3C4D-5E6F7", "encrypted code"},
        {CPU_R5900, "Infinite health", "not a code line"},
        {CPU_R5900, "20100000 27BDFFF0 extra", "not a code line"},
        {CPU_R5900, "2010000 27BDFFF0", "not a code line"},
        {CPU_R5900, "80010000 0001", "a code with a 4-digit value is read only in a PS1 or N64 mode"},
        {CPU_R3000, "D0010000 0001", "code type D0 is a condition"},
        {CPU_R3000, "50000402 0000", "code type 50 is a slide (a repeated write)"},
        {CPU_R3000, "10010000 0001", "code type 10 is an increment or decrement"},
        {CPU_R3000, "30010000 0100", "value 00000100 does not fit an 8-bit write"},
        {CPU_R3000, "80010001 0001", "address 00010001 of a 16-bit write is not aligned"},
        {CPU_R4300, "D0000400 0001", "code type D0 is a condition"},
        {CPU_R4300, "DE000400 0000", "code type DE is a boot entry point"},
        {CPU_R4300, "F1000400 2400", "code type F1 is a write made once at boot"},
        {CPU_R4300, "EE000000 0000", "code type EE is an Expansion Pak switch"},
        {CPU_R4300, "50000402 0000", "code type 50 is a repeater"},
        {CPU_R4300, "88000400 0001", "code type 88 is a button write"},
        {CPU_R4300, "30000400 0001", "code type 30 is not a plain write"},
    };
    for (const Case& c : cases) {
        CodeList l = Read(std::string("// header\n") + c.line, c.language);
        EXPECT_TRUE(l.writes.empty()) << c.line;
        EXPECT_EQ(Notes(l), std::vector<std::string>{std::string("line 2: ") + c.note + "; not applied"})
            << c.line;
    }
}

// Multi-line codes as published lists hold them: the lines after a repeater, a copy or a pointer
// write are its parameters, and a condition governs the lines after it.
TEST_F(Codes, ParameterLinesAndGovernedLinesAreNeverApplied) {
    struct Case {
        uint32_t language;
        const char* text;
        std::vector<std::string> notes;
        std::vector<uint32_t> writeLines;
    } cases[] = {
        {CPU_R5900, "40100100 00000001\n00000200 00000000\n20100000 00000001",
         {"lines 1-2: code type 4 is a repeater; not applied"}, {3}},
        {CPU_R5900, "patch=1,EE,61D8AA68,extended,00000000\npatch=1,EE,00000001,extended,0000005F",
         {"lines 1-2: code type 6 is a pointer write; not applied"}, {}},
        // Two levels: the second offset on a third line.
        {CPU_R5900, "602829D8 0000FFFF\n00010002 0000071C\n0000FB20 00000000\n10100000 00000001",
         {"lines 1-3: code type 6 is a pointer write; not applied"}, {4}},
        {CPU_R5900, "50100000 00000010\n00200000 00000000", {"lines 1-2: code type 5 is a copy; not applied"}, {}},
        // The 32-bit increment takes a second line, the 8-bit one does not.
        {CPU_R5900, "30400000 00100000\n00000001 00000000\n30000005 0012AC29\n00100000 00000001",
         {"lines 1-2: code type 3 is an increment or decrement; not applied",
          "line 3: code type 3 is an increment or decrement; not applied"},
         {4}},
        // Comments between a code and its parameter line do not count; a title ends an unfinished code.
        {CPU_R5900, "40100100 00000001\n// values\n00000200 00000000\nInfinite HP\n40100100 00000001\n\nAmmo\n"
                    "20100000 00000001",
         {"lines 1-3: code type 4 is a repeater; not applied", "line 4: not a code line; not applied",
          "line 5: code type 4 is a repeater; not applied", "line 7: not a code line; not applied"},
         {8}},
        // D governs the next line, E as many as it counts, C the rest of the cheat.
        {CPU_R5900, "D0100000 0000000A\n20100000 00000001\n20100004 00000001",
         {"line 1: code type D is a condition; not applied",
          "line 2: under the condition on line 1; not applied"},
         {3}},
        {CPU_R5900, "E0020001 00100000\n00100000 00000001\n20100004 00000001\n20100008 00000001",
         {"line 1: code type E is a condition; not applied", "line 2: under the condition on line 1; not applied",
          "line 3: under the condition on line 1; not applied"},
         {4}},
        {CPU_R5900, "C0100000 12345678\n20100000 00000001\n[Other]\n20100004 00000001",
         {"line 1: code type C is a condition; not applied", "line 2: under the condition on line 1; not applied"},
         {4}},
        // A repeater under a condition is reported once, with its parameter line.
        {CPU_R5900, "D0100000 00000001\n40100100 00000001\n00000200 00000000\n20100000 00000001",
         {"line 1: code type D is a condition; not applied", "lines 2-3: code type 4 is a repeater; not applied"},
         {4}},
        {CPU_R3000, "D00B8C48 0000\n800B8C48 0064\n300B8C4A 0001",
         {"line 1: code type D0 is a condition; not applied", "line 2: under the condition on line 1; not applied"},
         {3}},
        {CPU_R3000, "50000A02 0001\n800B8C48 0064\n800B8C50 0001",
         {"lines 1-2: code type 50 is a slide (a repeated write); not applied"}, {3}},
        {CPU_R3000, "C00B8C48 0001\n800B8C48 0064\n800B8C50 0001",
         {"line 1: code type C0 is a condition; not applied", "line 2: under the condition on line 1; not applied",
          "line 3: under the condition on line 1; not applied"},
         {}},
        {CPU_R4300, "D0064F7D 0010\n81064F78 0001\n50000402 0000\n80064F80 0063\n81064F78 0002",
         {"line 1: code type D0 is a condition; not applied", "line 2: under the condition on line 1; not applied",
          "lines 3-4: code type 50 is a repeater; not applied"},
         {5}},
    };
    for (const Case& c : cases) {
        CodeList l = Read(c.text, c.language);
        EXPECT_EQ(Notes(l), c.notes) << c.text;
        std::vector<uint32_t> lines;
        for (const CodeWrite& w : l.writes)
            lines.push_back(w.line);
        EXPECT_EQ(lines, c.writeLines) << c.text;
    }
}

// Which lines a condition governs, as the engine that runs the list skips them: PCSX2's (and PS2rd's
// for raw lists) counts lines, a pnach's typed lines outside it; a D or E line with a test or size
// the engine does not know tests nothing.
TEST_F(Codes, ConditionsGovernTheLinesTheirEngineWouldSkip) {
    auto ext = [](const char* address, const char* value) {
        return std::string("patch=1,EE,") + address + ",extended," + value + "\n";
    };
    // A published widescreen pnach's shape: its D line's size field is 8, so it tests nothing.
    std::string widescreen = "gametitle=Game\n[Widescreen]\n" + ext("D0A567F8", "3F7851EB") +
                             "patch=1,EE,0032B6A0,word,3C013F40\n// the rest\n";
    for (uint32_t i = 0; i < 12; ++i) {
        char address[9];
        std::snprintf(address, sizeof address, "%08X", 0x2032B710 + 4 * i);
        widescreen += ext(address, "3F400000");
    }
    std::vector<uint32_t> widescreenWrites = {4};
    for (uint32_t i = 6; i < 18; ++i)
        widescreenWrites.push_back(i);
    const std::string noTest = ": not a test the engine runs; the lines after it are applied";
    struct Case {
        std::string text;
        std::vector<std::string> notes;
        std::vector<uint32_t> writeLines;
    } cases[] = {
        {widescreen, {"line 3" + noTest}, widescreenWrites},
        {"D0100000 00800001\n20100000 00000001", {"line 1" + noTest}, {2}},      // test 8
        {"E2010001 00100000\n20100000 00000001", {"line 1" + noTest}, {2}},      // size 2
        {"E0010001 80100000\n20100000 00000001", {"line 1" + noTest}, {2}},      // test 8
        {"D0100000 00710001\n20100000 00000001", {"line 1: code type D is a condition; not applied",
                                                   "line 2: under the condition on line 1; not applied"}, {}},
        // An E line counting 0 governs one line, as D does.
        {"E0000001 00100000\n20100000 00000001\n20100004 00000001",
         {"line 1: code type E is a condition; not applied", "line 2: under the condition on line 1; not applied"},
         {3}},
        // In a pnach the count goes to the extended lines, past a typed one.
        {ext("D0100000", "02000001") + "patch=1,EE,00100010,word,00000001\n" + ext("20100000", "1") +
             ext("20100004", "1") + ext("20100008", "1"),
         {"line 1: code type D is a condition; not applied", "line 3: under the condition on line 1; not applied",
          "line 4: under the condition on line 1; not applied"},
         {2, 5}},
        {ext("E0010001", "00100000") + "patch=1,EE,00100010,bytes,0102\npatch=1,EE,00100018,double,1\n" +
             "patch=1,EE,00100014,short,1\n" + ext("20100000", "1"),
         {"line 1: code type E is a condition; not applied", "line 5: under the condition on line 1; not applied"},
         {2, 2, 3, 3, 4}},
        // PCSX2 has no C type; a raw list's C governs the rest of its cheat (above).
        {ext("C0100000", "00000001") + ext("20100000", "1"), {"line 1" + noTest}, {2}},
        // A typed line between a code and its parameter line is neither.
        {ext("40000100", "00010001") + "patch=1,EE,00000010,word,00000001\n" + ext("00000200", "0") +
             ext("20000004", "1"),
         {"lines 1-3: code type 4 is a repeater; not applied"}, {2, 4}},
    };
    for (const Case& c : cases) {
        CodeList l = Read(c.text, CPU_R5900);
        EXPECT_EQ(Notes(l), c.notes) << c.text;
        std::vector<uint32_t> lines;
        for (const CodeWrite& w : l.writes)
            lines.push_back(w.line);
        EXPECT_EQ(lines, c.writeLines) << c.text;
    }
    // The repeater around the typed line takes two lines, not three.
    RawImage(769, std::vector<uint32_t>(0x100, 0));
    ApplyResult r = ApplyCodeList(Image, Read(cases[std::size(cases) - 1].text, CPU_R5900));
    EXPECT_EQ(r.Report(), "lines 1-3: code type 4 is a repeater; not applied\n2 writes applied, 2 lines skipped");
}

TEST_F(Codes, PnachDoubleAndBytesWriteTheirBytesInOrder) {
    CodeList l = Read("patch=1,EE,00100008,double,3FF0000000000001\npatch=1,EE,00100011,bytes,0A0bFF", CPU_R5900);
    EXPECT_EQ(Notes(l), std::vector<std::string>());
    EXPECT_EQ(l.writes, (std::vector<CodeWrite>{{1, 0x00100008, 0x00000001, 4, false},
                                                {1, 0x0010000C, 0x3FF00000, 4, false},
                                                {2, 0x00100011, 0x0A, 1, false},
                                                {2, 0x00100012, 0x0B, 1, false},
                                                {2, 0x00100013, 0xFF, 1, false}}));
}

// The big-endian forms are typed lines too: the same bytes, most significant first in memory.
TEST_F(Codes, PnachBigEndianLinesWriteTheirBytesReversed) {
    CodeList l = Read("patch=1,EE,00100000,beword,11223344\npatch=1,EE,00100006,beshort,AABB\n"
                      "patch=1,EE,00100010,bedouble,0102030405060708",
                      CPU_R5900);
    EXPECT_EQ(Notes(l), std::vector<std::string>());
    EXPECT_EQ(l.writes, (std::vector<CodeWrite>{{1, 0x00100000, 0x44332211, 4, false},
                                                {2, 0x00100006, 0xBBAA, 2, false},
                                                {3, 0x00100010, 0x04030201, 4, false},
                                                {3, 0x00100014, 0x08070605, 4, false}}));
}

TEST_F(Codes, CommentsBlankLinesAndPnachHeadersPassSilentlyAndEncryptionStopsRawCodes) {
    CodeList l =
        Read("// comment\r\n# another\r\n\r\n   \t\r\ngametitle=Game\r\n[Infinite HP]\r\nauthor=me\r\n"
             "description=x=y\r\ncomment=none\r\n20100000 00000001\r\nBEEFC0DE 00000000\r\n"
             "2A4C1F33 91E6A2B0\r\npatch=1,EE,00100004,word,00000002",
             CPU_R5900);
    ASSERT_EQ(l.writes.size(), 2u);
    EXPECT_EQ(l.writes[0].line, 10u);
    EXPECT_EQ(l.writes[1], (CodeWrite{13, 0x00100004, 2, 4, false}));
    EXPECT_EQ(Notes(l), (std::vector<std::string>{
                            "line 11: code BEEFC0DE starts encrypted codes; not applied",
                            "line 12: encrypted code; not applied",
                        }));
    EXPECT_TRUE(Read("", CPU_R5900).writes.empty());
    EXPECT_TRUE(Read("", CPU_R5900).skipped.empty());
    // A byte-order mark (a list saved by a Windows editor) is no part of line 1.
    EXPECT_EQ(Read("\xEF\xBB\xBF" "20100000 00000001", CPU_R5900).writes.size(), 1u);
    // Bytes that are no text at all are a line like any other.
    std::string junk("\0\xFF\x80\n20100000 00000001", 21);
    CodeList j = Read(junk, CPU_R5900);
    EXPECT_EQ(j.writes.size(), 1u);
    EXPECT_EQ(Notes(j), std::vector<std::string>{"line 1: not a code line; not applied"});
}

TEST_F(Codes, ByteAndHalfWritesChangeOnlyTheirBytesInTheImagesByteOrder) {
    struct Case {
        uint32_t mode;
        const char* codes;
        uint32_t word; // the word at position 4 after the writes, from 0x11223344
    } cases[] = {
        {769, "00000004 000000AA\n10000006 0000BBCC", 0xBBCC33AA}, // little-endian console
        {775, "30000005 00AA\n80000006 BBCC", 0xBBCCAA44},
        {771, "80000004 00AA\n81000006 BBCC", 0xAA22BBCC}, // big-endian console, LE image
        {772, "A0000007 00AA\nA1000004 BBCC", 0xBBCC33AA}, // big-endian image
    };
    for (const Case& c : cases) {
        RawImage(c.mode, {0x01020304, 0x11223344, 0x55667788});
        ApplyResult r = ApplyCodeList(Image, Read(c.codes, Image.Mode.Language));
        EXPECT_EQ(r.Report(), "2 writes applied, 0 lines skipped") << c.codes;
        EXPECT_EQ(WordAtPosition(Image, 4), c.word) << c.codes;
        EXPECT_EQ(WordAtPosition(Image, 0), 0x01020304u);
        EXPECT_EQ(WordAtPosition(Image, 8), 0x55667788u);
        EXPECT_TRUE(IsMarked(Image, 4));
        EXPECT_FALSE(IsMarked(Image, 0));
        EXPECT_FALSE(IsMarked(Image, 8));
        ASSERT_EQ(r.changed.size(), 1u);
        EXPECT_EQ(r.changed[0].position, 4u);
        EXPECT_EQ(r.changed[0].before, 0x11223344u);
        EXPECT_EQ(r.changed[0].after, c.word);
        EXPECT_EQ(Image.eModified, 1);
    }
}

TEST_F(Codes, WritesOutsideTheImageAreReportedInLineOrderWithTheOthers) {
    RawImage(775, {0, 0, 0});
    Image.ELFSize = 10; // the last word holds two real bytes
    ApplyResult r = ApplyCodeList(Image, Read("80000008 1111\n10000000 0001\n8000000A 2222\n30000009 0033\n"
                                              "80FFFFFE 4444\n80000000 5555\n80000002 6666\n80000000 7777",
                                              CPU_R3000));
    EXPECT_EQ(r.Report(), "line 2: code type 10 is an increment or decrement; not applied\n"
                          "line 3: address 0000000A is outside the image; not applied\n"
                          "line 5: address 00FFFFFE is outside the image; not applied\n"
                          "5 writes applied, 3 lines skipped");
    ASSERT_EQ(r.changed.size(), 2u);
    EXPECT_EQ(r.changed[0].position, 0u);
    EXPECT_EQ(r.changed[0].before, 0u); // the first write's before, the last write's after
    EXPECT_EQ(r.changed[0].after, 0x66667777u);
    EXPECT_EQ(r.changed[1].position, 8u);
    EXPECT_EQ(r.changed[1].after, 0x00003311u); // byte 9 is lane 1 of the word at 8
    EXPECT_EQ(Image.ELFData[10], 0);            // padding past the image stays as it was

    // An N64 ROM whose layout was not recognised cannot be written.
    SelectBuiltinMode(ModeCommand(MODE_N64_ROM), Image.Mode);
    ApplyResult u = ApplyCodeList(Image, Read("80000040 0001", CPU_R4300));
    EXPECT_EQ(u.Report(),
              "line 1: the image's byte order is not known; not applied\n0 writes applied, 1 line skipped");
    EXPECT_TRUE(u.changed.empty());
}

TEST_F(Codes, InAnElfModeAddressesMapThroughTheCodeSections) {
    ElfImage();
    ApplyResult r = ApplyCodeList(Image, Read("patch=1,EE,00100004,word,AABBCCDD\n00100009 000000EE\n"
                                              "20100040 00000001\n200FFFFC 00000001",
                                              CPU_R5900));
    EXPECT_EQ(r.Report(), "line 3: address 00100040 is in no code section; not applied\n"
                          "line 4: address 000FFFFC is in no code section; not applied\n"
                          "2 writes applied, 2 lines skipped");
    EXPECT_EQ(GetELF32Word(Image, 0x00100004), 0xAABBCCDDu);
    EXPECT_EQ(GetELF32Word(Image, 0x00100008), 0x3333EE33u);
    EXPECT_TRUE(IsMarked(Image, 0x104));
    EXPECT_TRUE(IsMarked(Image, 0x108));
    ASSERT_EQ(r.changed.size(), 2u);
    EXPECT_EQ(r.changed[0].position, 0x00100004u);
    EXPECT_EQ(r.changed[1].position, 0x00100008u);
}

// Every export's lines, read back in the mode they were written from, give the same edits.
TEST_F(Codes, EveryCodeExportReadsBackToTheSameEdits) {
    struct Case {
        uint32_t mode, format;
    } cases[] = {{769, CODES_PS2}, {768, CODES_PS2}, {775, CODES_PS1},   {771, CODES_N64},
                 {772, CODES_N64}, {773, CODES_N64}, {769, CODES_PNACH}, {768, CODES_PNACH}};
    const std::vector<uint32_t> edits = {0x27BDFFF0, 0x00000000, 0xFFFFFFFF, 0x3C048000};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " format " << c.format);
        std::vector<uint32_t> positions;
        if (c.mode == 768) {
            ElfImage();
            positions = {0x00100000, 0x00100010, 0x00100014, 0x0010003C};
        } else {
            std::vector<uint32_t> words(64);
            for (uint32_t i = 0; i < 64; ++i)
                words[i] = 0x01010101 * i;
            RawImage(c.mode, words);
            positions = {0x0, 0x10, 0x14, 0xFC};
        }
        const Bytes original = Image.ELFData;
        for (size_t i = 0; i < positions.size(); ++i)
            ASSERT_TRUE(CommitWord(Image, positions[i], edits[i]));
        const Bytes edited = Image.ELFData;
        const std::vector<uint8_t> marks = Image.ModData;
        std::string text = Written([&](AtomicWriter& out) { WriteDisFile(Image, out, 1, c.format); });

        Image.ELFData = original;
        MakeEditMarks(Image);
        ApplyResult r = ApplyCodeList(Image, Read(text, Image.Mode.Language));
        uint32_t lines = c.format == CODES_PS1 || c.format == CODES_N64 ? 8 : 4;
        EXPECT_EQ(r.Report(), std::to_string(lines) + " writes applied, 0 lines skipped");
        EXPECT_EQ(Image.ELFData, edited);
        EXPECT_EQ(Image.ModData, marks);
        ASSERT_EQ(r.changed.size(), positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            EXPECT_EQ(r.changed[i].position, positions[i]);
            EXPECT_EQ(r.changed[i].after, edits[i]);
        }
    }
}

// An N64 emulator's cheat database, in the form its files keep: sections per game, cheats with
// their codes on one line, notes and options on lines of their own.
TEST_F(Codes, CheatDatabasesGiveEachCheatsCodesNamedByTheirPlace) {
    const std::string db = "; cheats\r\n"
                           "[635A2BFF-8B022326-C:45]\r\n"
                           "Name=Super Mario 64 (U)\r\n"
                           "Cheat0=\"Infinite Lives\",8033B21D 0064\r\n"
                           "Cheat0_N=Never runs out\r\n"
                           "Cheat1=\"Have 120 Stars\\Both\",8020770C 0078, 8020770D 0001,D033AFA1 0020,8033B177 0001\r\n"
                           "Cheat2=\"Level Select\",8033B249 ????\r\n"
                           "Cheat2_O=$01 Bob-omb,$02 Whomp\r\n"
                           "\r\n"
                           "[12345678-9ABCDEF0-C:45]\r\n"
                           "Name=Other Game (E)\r\n"
                           "Cheat0=\"Infinite Lives\",80100000 0001\r\n";
    EXPECT_TRUE(LooksLikeCheatDatabase(db));
    EXPECT_EQ(ReadCheatDatabase("\xEF\xBB\xBF" + db.substr(8)).size(), 4u); // a mark before the first section
    EXPECT_FALSE(LooksLikeCheatDatabase("[Infinite Lives]\n8033B21D 0064\n[12345678-9ABCDEF0]\n"));
    std::vector<CheatEntry> all = ReadCheatDatabase(db);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1].title, "Have 120 Stars\\Both");
    EXPECT_EQ(all[1].game, "Super Mario 64 (U)");
    EXPECT_EQ(all[1].line, 6u);
    EXPECT_EQ(all[3].crc1, 0x12345678u);

    CodeList stars = ReadCheatCodes(all[1], CPU_R4300);
    EXPECT_EQ(stars.writes, (std::vector<CodeWrite>{{1, 0x20770C, 0x78, 1, true}, {2, 0x20770D, 0x01, 1, true}}));
    EXPECT_EQ(Notes(stars), (std::vector<std::string>{
                                "line 6 (code 3): code type D0 is a condition; not applied",
                                "line 6 (code 4): under the condition on line 6 (code 3); not applied"}));
    EXPECT_EQ(Notes(ReadCheatCodes(all[2], CPU_R4300)),
              std::vector<std::string>{"line 7: its value is an option the emulator asks for; not applied"});

    // An N64 ROM's header picks its game; a RAM image has no CRC and sees every game's cheats.
    RawImage(772, {0, 0, 0, 0});
    EXPECT_EQ(CheatsForImage(all, Image).size(), 4u);
    // Each line names the cheat as --cheat picks it.
    EXPECT_EQ(CheatListText({&all[0], &all[3]}),
              "Infinite Lives#1 (Super Mario 64 (U))\nInfinite Lives#2 (Other Game (E))\n");
    SelectBuiltinMode(ModeCommand(MODE_N64_ROM), Image.Mode);
    ASSERT_TRUE(OpenImage(Image, dir.write("g.z64", fixtures::MakeN64Rom("GAME", {0, 0}, 1)), 0));
    std::vector<const CheatEntry*> mine = CheatsForImage(all, Image);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]->game, "Other Game (E)");
    EXPECT_EQ(CheatListText(mine), "Infinite Lives\n");
}

// The emulators' other database forms give the same cheats, picked and named alike, each code
// named by the file line it stands on.
TEST_F(Codes, EveryN64DatabaseFormGivesTheSameCheats) {
    const struct Form {
        const char* name;
        std::string text;
        std::vector<std::string> keys, starsNotes;
        const char* optionNote;
    } forms[] = {
        {"Project64's file",
         "[635A2BFF-8B022326-C:45]\r\nName=Super Mario 64 (U)\r\n\r\n$Infinite Lives\r\nNote=Never runs out\r\n"
         "80000005 0064\r\n\r\n$Have 120 Stars\r\n81000008 0078\r\nD0000001 0020\r\n80000009 0001\r\n\r\n"
         "[12345678-9ABCDEF0-C:45]\r\nName=Other Game (E)\r\n\r\n$Level Select\r\n80000402 ????\r\n"
         "0001 Bob-omb\r\n0002 Whomp\r\n",
         {"Cheat0", "Cheat1", "Cheat0"},
         {"line 10: code type D0 is a condition; not applied", "line 11: under the condition on line 10; not applied"},
         "line 17: its value is an option the emulator asks for; not applied"},
        {"Mupen64Plus's database",
         "// Mupen64Plus cheats\ncrc 635A2BFF-8B022326-C:45\ngn Super Mario 64 (U)\n cn Infinite Lives\n"
         "  cd Never runs out\n  80000005 0064\n cn Have 120 Stars\n  81000008 0078\n  D0000001 0020\n"
         "  80000009 0001\n\ncrc 12345678-9ABCDEF0-C:45\ngn Other Game (E)\n cn Level Select\n"
         "  80000402 ???? 0001:\"Bob-omb\",0002:\"Whomp\"\n",
         {"Cheat0", "Cheat1", "Cheat0"},
         {"line 9: code type D0 is a condition; not applied", "line 10: under the condition on line 9; not applied"},
         "line 15: its value is an option the emulator asks for; not applied"},
        {"Project64's old form",
         "[635A2BFF-8B022326-C:45]\nName=Super Mario 64 (U)\nCheat0=\"Infinite Lives\",80000005 0064\n"
         "Cheat0_N=Never runs out\nCheat3=\"Have 120 Stars\",81000008 0078,D0000001 0020,80000009 0001\n"
         "[12345678-9ABCDEF0-C:45]\nName=Other Game (E)\nCheat0=\"Level Select\",80000402 00??\n"
         "Cheat0_O=$01 Bob-omb,$02 Whomp\n",
         {"Cheat0", "Cheat3", "Cheat0"},
         {"line 5 (code 2): code type D0 is a condition; not applied",
          "line 5 (code 3): under the condition on line 5 (code 2); not applied"},
         "line 8: its value is an option the emulator asks for; not applied"},
    };
    const std::string rom = dir.write("g.z64", fixtures::MakeN64Rom("GAME", {0, 0}, 1));
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(LooksLikeCheatDatabase(f.text));
        const std::vector<CheatEntry> all = ReadCheatDatabase(f.text);
        ASSERT_EQ(all.size(), 3u);
        std::vector<std::string> keys;
        for (const CheatEntry& e : all)
            keys.push_back(e.key);
        EXPECT_EQ(keys, f.keys);
        EXPECT_EQ(all[1].game, "Super Mario 64 (U)");
        EXPECT_EQ(all[2].crc2, 0x9ABCDEF0u);

        CodeList stars = ReadCheatCodes(all[1], CPU_R4300);
        EXPECT_EQ(stars.writes.size(), 1u);
        EXPECT_EQ(Notes(stars), f.starsNotes);
        EXPECT_EQ(Notes(ReadCheatCodes(all[2], CPU_R4300)), std::vector<std::string>{f.optionNote});

        RawImage(772, {0, 0});
        EXPECT_EQ(CheatListText(CheatsForImage(all, Image)),
                  "Infinite Lives (Super Mario 64 (U))\nHave 120 Stars (Super Mario 64 (U))\n"
                  "Level Select (Other Game (E))\n");
        SelectBuiltinMode(ModeCommand(MODE_N64_ROM), Image.Mode);
        ASSERT_TRUE(OpenImage(Image, rom, 0));
        std::vector<const CheatEntry*> mine = CheatsForImage(all, Image);
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0]->title, "Level Select");
    }
    // The other consoles' lists are code lists, not databases.
    EXPECT_FALSE(LooksLikeCheatDatabase("[Lives]\r\npatch=1,EE,2012A4C0,extended,000003E7\r\n"));
    EXPECT_FALSE(LooksLikeCheatDatabase("[Lives]\nType = Gameshark\n8009C6E4 03E7\n"));
}

// Mupen64Plus's engine: an option is a code like any other for the codes around it, a chain of
// tests guards the one code after it, and an 8-bit write stores its value's low byte.
TEST_F(Codes, N64CheatsReadAsTheEmulatorRunsThem) {
    const std::string db = "[11111111-22222222-C:45]\nName=Game\n"
                           "Cheat0=\"Option Under A Test\",D0000500 0001,80000600 00??,80000700 0005\n"
                           "Cheat1=\"Repeated Option\",50000202 0001,80000600 00??,80000700 0005\n"
                           "Cheat2=\"Low Byte\",80000005 FFFF\n"
                           "Cheat3=\"Chain\",D0000500 0001,D1000502 0002,80000600 0003,80000700 0004\n"
                           "Cheat4=\"Button Test\",D8000500 0001,80000600 0003,80000700 0004\n";
    const std::vector<CheatEntry> all = ReadCheatDatabase(db);
    ASSERT_EQ(all.size(), 5u);
    struct Case {
        std::vector<std::string> notes;
        std::vector<uint32_t> writeCodes;
    } cases[] = {
        {{"line 3 (code 1): code type D0 is a condition; not applied",
          "line 3 (code 2): under the condition on line 3 (code 1); not applied"},
         {3}},
        {{"line 4 (codes 1-2): code type 50 is a repeater; not applied"}, {3}},
        {{"line 5: value 0000FFFF: its low byte FF written, as the emulator does"}, {1}},
        {{"line 6 (code 1): code type D0 is a condition; not applied",
          "line 6 (code 2): code type D1 is a condition; not applied",
          "line 6 (code 3): under the condition on line 6 (code 2); not applied"},
         {4}},
        {{"line 7 (code 1): code type D8 is a button condition; not applied",
          "line 7 (code 2): under the condition on line 7 (code 1); not applied"},
         {3}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CodeList l = ReadCheatCodes(all[i], CPU_R4300);
        EXPECT_EQ(Notes(l), cases[i].notes) << all[i].title;
        std::vector<uint32_t> codes;
        for (const CodeWrite& w : l.writes)
            codes.push_back(w.line);
        EXPECT_EQ(codes, cases[i].writeCodes) << all[i].title;
    }
    RawImage(772, {0x11223344, 0x55667788});
    ApplyResult r = ApplyCodeList(Image, ReadCheatCodes(all[2], CPU_R4300));
    EXPECT_EQ(r.Report(), "line 5: value 0000FFFF: its low byte FF written, as the emulator does\n"
                          "1 write applied, 0 lines skipped");
    EXPECT_EQ(WordAtPosition(Image, 4), 0x55FF7788u);
}

// One game may hold two cheats of one title: a title, TITLE#N or the key picks one, and a name
// that could mean several lists them by the names that pick each.
TEST(CheatPick, ByTitleNumberOrKey) {
    const std::vector<CheatEntry> all = ReadCheatDatabase(
        "[C43E23A7-40B1681A-C:45]\nName=Baseball (U)\n"
        "Cheat0=\"Infinite Lives\",80000001 0001\n"
        "Cheat16=\"Max\\Clutch\",810E2BF4 4170\n"
        "Cheat17=\"Max\\Clutch\",810E2BF8 4170\n"
        "[12345678-9ABCDEF0-C:45]\nName=Other (E)\n"
        "Cheat0=\"Infinite Lives\",80000002 0001\n");
    ASSERT_EQ(all.size(), 4u);
    const std::vector<const CheatEntry*> game = {&all[0], &all[1], &all[2]}, every = {&all[0], &all[1], &all[2], &all[3]};
    struct Case {
        const std::vector<const CheatEntry*>* among;
        const char* name;
        const CheatEntry* picked;
        const char* why;
    } cases[] = {
        {&game, "Max\\Clutch#2", &all[2], ""},
        {&game, "Max\\Clutch#1", &all[1], ""},
        {&game, "Cheat17", &all[2], ""},
        {&game, "Infinite Lives", &all[0], ""},
        {&game, "Max\\Clutch", nullptr,
         "cheat 'Max\\Clutch' is 2 entries of Baseball (U); name one:\nMax\\Clutch#1 (Cheat16)\nMax\\Clutch#2 (Cheat17)"},
        {&game, "Max\\Clutch#3", nullptr, "no cheat 'Max\\Clutch#3': 2 cheats are titled 'Max\\Clutch'"},
        {&game, "Max\\Clutch#0", nullptr, "no cheat titled 'Max\\Clutch#0'"},
        {&game, "Max\\Clutch#", nullptr, "no cheat titled 'Max\\Clutch#'"},
        {&game, "Cheat1", nullptr, "no cheat titled 'Cheat1'"},
        {&every, "Infinite Lives#2", &all[3], ""},
        {&every, "Cheat0", nullptr,
         "cheat 'Cheat0' is in 2 games (Baseball (U), Other (E)): apply it to the N64 ROM, whose header picks the "
         "game, or name one:\nInfinite Lives#1 (Cheat0 of Baseball (U))\nInfinite Lives#2 (Cheat0 of Other (E))"},
    };
    for (const Case& c : cases) {
        std::string why = "stale";
        EXPECT_EQ(FindCheat(*c.among, c.name, why), c.picked) << c.name;
        EXPECT_EQ(why, c.picked ? "" : c.why) << c.name;
    }
    EXPECT_EQ(CheatListText(game), "Infinite Lives\nMax\\Clutch#1\nMax\\Clutch#2\n");

    // A label that is another cheat's title falls back to the key, so every label picks its cheat.
    const std::vector<CheatEntry> odd = ReadCheatDatabase("[12345678-9ABCDEF0-C:45]\nCheat0=\"X\",80000001 0001\n"
                                                          "Cheat1=\"X\",80000001 0002\nCheat2=\"X#1\",80000001 0003\n");
    const std::vector<const CheatEntry*> oddAll = {&odd[0], &odd[1], &odd[2]};
    const std::vector<std::string> labels = CheatLabels(oddAll);
    EXPECT_EQ(labels, (std::vector<std::string>{"Cheat0", "X#2", "X#1"}));
    for (size_t i = 0; i < labels.size(); ++i) {
        std::string why;
        EXPECT_EQ(FindCheat(oddAll, labels[i], why), oddAll[i]) << labels[i];
    }
}
