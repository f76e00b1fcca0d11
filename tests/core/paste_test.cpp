// Pasted blocks: the four line forms, where each line lands, and refusal of the whole block.
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/codes/Paste.h"
#include "core/image/Settings.h"
#include "fixtures/CoreTest.h"
#include "fixtures/Fixtures.h"

#include "asm/Assemble.h"

#include <gtest/gtest.h>

namespace {

class PasteTest : public fixtures::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Use(769, 0x1000);
    }
    static void Use(uint32_t mode, uint32_t size) {
        SelectBuiltinMode(mode, Image.Mode);
        fixtures::PutImage(fixtures::Bytes(size, 0));
    }
    static uint32_t Asm(uint32_t address, const char* text, uint32_t cpu = CPU_R5900) {
        char t[256];
        std::snprintf(t, sizeof t, "%s", text);
        const AsmResult r = Assemble(address, t, cpu);
        EXPECT_EQ(r.result, 1) << text;
        return r.word;
    }
    using W = std::vector<std::pair<uint32_t, uint32_t>>;
    static W Writes(const PasteResult& r) {
        W w;
        for (const WordWrite& x : r.writes) {
            EXPECT_TRUE(x.mark);
            w.emplace_back(x.position, x.word);
        }
        return w;
    }
};

TEST_F(PasteTest, LineFormsAndWhereTheyLand) {
    const std::string block = "# copied from a listing\r\n"
                              "00000200 24040001  ADDIU a0, zero, 1\r\n"
                              "\r\n"
                              "beq zero, zero, 110\n" // the row after the listing line
                              "   // a note\n"
                              "0000ABCD\n"
                              "300: j 200\n"
                              "\taddiu a1, zero, 2  \n"
                              "310:DEADBEEF\n"
                              "00000400\t11112222\n"; // a listing line without its text
    PasteResult r = ParsePaste(Image, block, 0x100, ImageWords(Image));
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(Writes(r), (W{{0x200, 0x24040001},
                            {0x204, Asm(0x204, "beq zero, zero, 110")},
                            {0x208, 0x0000ABCD},
                            {0x300, Asm(0x300, "j 200")},
                            {0x304, Asm(0x304, "addiu a1, zero, 2")},
                            {0x310, 0xDEADBEEF},
                            {0x400, 0x11112222}}));
    // A listing with names pastes back: its label lines are no instructions. A byte-order mark
    // before the first line is not part of it.
    r = ParsePaste(Image,
                   "\xEF\xBB\xBFquick_sort:\r\n00000200 00A6102A  SLT       $v0,$a1,$a2\r\n"
                   "loop.1:\r\n00000204 1040005F  BEQZ      $v0,00000384\r\n",
                   0, ImageWords(Image));
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(Writes(r), (W{{0x200, 0x00A6102A}, {0x204, 0x1040005F}}));
    // Without an address the first line goes to the start row.
    r = ParsePaste(Image, "addiu a0, zero, 1\n12345678", 0x20, ImageWords(Image));
    EXPECT_EQ(Writes(r), (W{{0x20, 0x24040001}, {0x24, 0x12345678}}));
    EXPECT_TRUE(ParsePaste(Image, "\n# only comments\n\n", 0, ImageWords(Image)).writes.empty());
}

TEST_F(PasteTest, AddressesMeanWhatTheAddressCellMeans) {
    Use(771, 0x1000); // N64 RAM: addresses carry 0x80000000
    PasteResult r =
        ParsePaste(Image, "80000010: addiu a0, zero, 1\n80000100 00000001 junk", 0, ImageWords(Image));
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(Writes(r), (W{{0x10, 0x24040001}, {0x100, 1}}));

    // N64 ROM: image offset 0 shows as 0x40 and a branch assembles at the shown address.
    Use(770, 0x1000);
    Image.Mode.ByteOrder = BO_BE32;
    r = ParsePaste(Image, "140: beq zero, zero, 150\nbeq zero, zero, 150", 0, ImageWords(Image));
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(Writes(r), (W{{0x100, 0x10000003}, {0x104, 0x10000002}}));
}

TEST_F(PasteTest, AnyBadLineRefusesTheWholeBlock) {
    char bogus[] = "bogus a0";
    const std::string asmMessage = Assemble(0x108, bogus, CPU_R5900).message;
    struct Case {
        std::string block;
        uint32_t start;
        size_t line;
        std::string error;
    } cases[] = {
        {"addiu a0, zero, 1\n\n# x\nbogus a0\n12345678", 0x100, 4, "\"bogus a0\": " + asmMessage},
        {"FFC: 00000001\n00000002", 0, 2, "past the image end"}, // the next row is past the end
        {"00001000 00000001", 0, 1, "past the image end"},
        {"12345678\n12345678", 0xFFC, 2, "past the image end"},
        // Four bytes at an odd address would change two words.
        {"00000FFE 00000001", 0, 1, "Address 00000FFE is not word-aligned."},
        {"nop\n00000106: lui a1,1234", 0x100, 2, "Address 00000106 is not word-aligned."},
        // A word is 8 digits; a shorter one says so rather than "Unrecognized OP".
        {"1234567", 0, 1, "1234567 is taken as a word only with 8 hex digits (01234567)"},
        {"100: 1", 0, 1, "1 is taken as a word only with 8 hex digits (00000001)"},
    };
    for (const Case& c : cases) {
        PasteResult r = ParsePaste(Image, c.block, c.start, ImageWords(Image));
        EXPECT_FALSE(r.ok) << c.block;
        EXPECT_TRUE(r.writes.empty()) << c.block;
        EXPECT_EQ(r.line, c.line) << c.block;
        EXPECT_EQ(r.error, c.error) << c.block;
    }
    // The line is quoted as it was typed; the assembler's message upper-cases it.
    EXPECT_EQ(ParsePaste(Image, "  [snap1.bin]\nbogus a0", 0, ImageWords(Image)).Message(),
              "Line 1: \"[snap1.bin]\": Unrecognized OP: [SNAP1.BIN]");
}

// Lines copied as codes are told from listing, instruction and word lines by a line that only a code
// list has, or in a PS2 mode by pairs that cannot all be listing lines of the image.
TEST_F(PasteTest, CodeBlocksAreToldFromListings) {
    struct Case {
        uint32_t mode;
        const char* block;
        bool codes;
    } cases[] = {
        {769, "// snap1.bin: 1 word\r\n[snap1.bin]\r\npatch=1,EE,00000100,word,00000063\r\n", true},
        {769, "patch=1,EE,00000100,byte,00000063", true},
        {769, "gametitle=Game", true},
        {769, "[Infinite lives]", true},
        {769, "20000100 00000063\r\n00000104 00000001\r\n", true}, // 20000100 is no row
        {769, "00000101 00000063", true},                          // an 8-bit write off a word
        {769, "00000100 00000063\r\n00000104 00000001", false},   // listing lines without their text
        {769, "20000100 00000063\r\nnop", false},                 // a listing line is then refused
        {769, "00000100 24040001  ADDIU a0, zero, 1", false},
        {769, "addiu a0, zero, 1\n0000ABCD\n300: j 200", false},
        {775, "80000100 0063\r\n80000102 0001", true}, // PS1
        {771, "81000100 0063 // lives", true},           // N64
        {771, "80000100 00000063", false},                // an N64 listing line
        {771, "A0000100 00000063", false},                // only PS2 codes lead with their type
    };
    for (const Case& c : cases) {
        Use(c.mode, 0x1000);
        EXPECT_EQ(IsCodeBlock(Image, c.block, ImageWords(Image)), c.codes) << c.block;
    }
}

TEST_F(PasteTest, ElfAddressesMapThroughCodeSections) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    fixtures::TempDir dir;
    // A code section at the top of the address space and one at 0.
    auto path = dir.write("a.elf", fixtures::MakeElf(0x00100000,
                                                     {{0, 0, 0, 0, 0},
                                                      {1, 6, 0x00100000, 0x1000, 0x10},
                                                      {1, 6, 0xFFFFFFF0, 0x1100, 0x10},
                                                      {1, 6, 0, 0x1200, 0x10}},
                                                     fixtures::Bytes(0x2000, 0)));
    SetMessageSink([](const std::string&, const std::string&) {});
    ASSERT_TRUE(OpenImage(Image, path, 0));
    SetMessageSink({});
    PasteResult r = ParsePaste(Image, "0010000C: j 00100000", 0, ImageWords(Image));
    ASSERT_TRUE(r.ok) << r.Message();
    EXPECT_EQ(Writes(r), (W{{0x0010000C, Asm(0x0010000C, "j 00100000")}}));
    r = ParsePaste(Image, "0010000C: j 00100000\n00000000", 0, ImageWords(Image));
    EXPECT_EQ(r.Message(), "Line 2: no code section holds 00100010");
    // The row after the top of the address space is not address 0.
    EXPECT_TRUE(ParsePaste(Image, "00000000 00000001", 0x00100000, ImageWords(Image)).ok);
    r = ParsePaste(Image, "FFFFFFFC 00000001\n00000002", 0, ImageWords(Image));
    EXPECT_EQ(r.Message(), "Line 2: past the image end");
}

} // namespace
