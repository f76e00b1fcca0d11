// Listing and cheat-code export.
#include "fixtures/CoreProbes.h"
#include "core/search/AsmSearch.h"
#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/WordAccess.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "fixtures/CoreTest.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

using fixtures::Bytes;
using fixtures::Section;
using fixtures::TempDir;

namespace {

class Export : public fixtures::CoreTest {
  protected:
    Export() : CoreTest(Shown::Captioned) {}

    std::string Out(const std::string& name = "out.txt") const { return dir.path(name).string(); }
    std::string Text(const std::string& name = "out.txt") const { return fixtures::ReadText(dir.path(name)); }
};

// Code sections listed out of file order, one overlapping another, one at address 0, one running
// past the end of the file (over the section table), and a data section between them.
Bytes MixedElf() {
    Bytes data(0x1300, 0);
    const uint32_t words[][2] = {{0x1000, 0x11111111}, {0x1004, 0x22222222}, {0x1008, 0x33333333},
                                 {0x1010, 0xDDDDDDDD}, {0x1100, 0x44444444}, {0x1104, 0x55555555},
                                 {0x1200, 0x66666666}};
    for (auto& w : words)
        fixtures::PutWord(data, w[0], w[1], 1);
    return fixtures::MakeElf(0x00100000,
                             {{0, 0, 0, 0, 0},
                              {1, 0x6, 0x00200000, 0x1100, 8},
                              {1, 0x6, 0x00100000, 0x1000, 8},
                              {1, 0x2, 0x00500000, 0x1010, 8}, // data: never listed
                              {1, 0x6, 0x00300000, 0x1004, 8}, // its first word belongs to section 2
                              {1, 0x6, 0x00000000, 0x1200, 4}, // a code section at address 0
                              {1, 0x6, 0x00400000, 0x1410, 0x100}},
                             data);
}

} // namespace

TEST_F(Export, CodeLinesOfAnEditedWord) {
    struct Case {
        uint32_t mode, position, value, format;
        const char* expected;
    } cases[] = {
        {769, 0x00100000, 0x27BDFFF0, CODES_PS2, "20100000 27BDFFF0\r\n"},
        {775, 0x00010000, 0x24020001, CODES_PS1, "80010000 0001\r\n80010002 2402\r\n"},
        {771, 0x00000400, 0x3C048000, CODES_N64, "81000400 3C04\r\n81000402 8000\r\n"},
        // Any format from any mode; the value is the word, whatever the image's byte order.
        {772, 0x00000400, 0x3C048000, CODES_PS1, "80000400 8000\r\n80000402 3C04\r\n"},
        {772, 0x00000400, 0x3C048000, CODES_PS2, "A0000400 3C048000\r\n"},
        {769, 0x00000004, 0x12345678, 0x1234, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_TRUE(NewImage(Image, c.mode, 0x00110000));
        ASSERT_TRUE(CommitWord(Image, c.position, c.value));
        ASSERT_EQ(PrintDisFile(Image, Out().c_str(), 1, c.format), 1);
        EXPECT_EQ(Text(), c.expected);
    }
    EXPECT_TRUE(messages.empty());
}

// The listing and the page both show branch targets in the address column's space (masked), as
// the list does.
TEST_F(Export, ListingAndPageLines) {
    ASSERT_TRUE(NewImage(Image, 771, 0x10));
    CommitWord(Image, 4, 0x10000003); // BEQZ $zero, 4 words on
    CommitWord(Image, 8, 0x03E00008);
    ASSERT_EQ(PrintDisFile(Image, Out().c_str(), 0, CODES_LISTING), 1);
    EXPECT_EQ(Text(), "80000000 00000000  NOP\r\n"
                      "80000004 10000003  BEQZ      $zero,80000014\r\n"
                      "80000008 03E00008  JR        $ra\r\n"
                      "8000000C 00000000  NOP\r\n");
    ASSERT_EQ(PrintDisPage(Image, Out().c_str(), 4, 2, CODES_LISTING), 1);
    EXPECT_EQ(Text(), "80000004 10000003  BEQZ      $zero,80000014\r\n"
                      "80000008 03E00008  JR        $ra\r\n");
    ASSERT_EQ(PrintDisPage(Image, Out().c_str(), 4, 1, CODES_N64), 1);
    EXPECT_EQ(Text(), "81000004 1000\r\n81000006 0003\r\n");
}

TEST_F(Export, ElfListingHoldsOnlyCodeSectionWordsInFileOrder) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    ASSERT_TRUE(OpenImage(Image, dir.write("m.elf", MixedElf()), 0));
    ASSERT_EQ(PrintDisFile(Image, Out().c_str(), 0, CODES_PS2), 1);
    EXPECT_EQ(Text(), "20100000 11111111\r\n"
                      "20100004 22222222\r\n"
                      "20300004 33333333\r\n"
                      "20200000 44444444\r\n"
                      "20200004 55555555\r\n"
                      "20000000 66666666\r\n"
                      "20400000 00000004\r\n" // the last section's words up to the end of the file
                      "20400004 00000000\r\n");
    // Only the edited word, at its virtual address.
    ASSERT_TRUE(CommitWord(Image, 0x00300004, 0xABCD0123));
    ASSERT_EQ(PrintDisFile(Image, Out().c_str(), 1, CODES_PS2), 1);
    EXPECT_EQ(Text(), "20300004 ABCD0123\r\n");
}

TEST_F(Export, PageRowsAtTheEdges) {
    // ELF: every row is written, 0 outside the code sections.
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    Bytes data(0x1008, 0);
    fixtures::PutWord(data, 0x1000, 0x27BDFFF0, 1);
    fixtures::PutWord(data, 0x1004, 0x03E00008, 1);
    ASSERT_TRUE(OpenImage(
        Image, dir.write("p.elf", fixtures::MakeElf(0, {{1, 0x6, 0x00100000, 0x1000, 8}}, data)), 0));
    ASSERT_EQ(PrintDisPage(Image, Out().c_str(), 0x00100000, 3, CODES_LISTING), 1);
    EXPECT_EQ(Text(), "00100000 27BDFFF0  ADDIU     $sp,$sp,FFF0\r\n"
                      "00100004 03E00008  JR        $ra\r\n"
                      "00100008 00000000  NOP\r\n");

    // RAW: the rows stop with the image, a last partial word included.
    ASSERT_TRUE(NewImage(Image, 769, 14));
    CommitWord(Image, 8, 0x03E00008);
    Image.ELFData[12] = 0x01, Image.ELFData[13] = 0x02;
    ASSERT_EQ(PrintDisPage(Image, Out().c_str(), 8, 30, CODES_PS2), 1);
    EXPECT_EQ(Text(), "20000008 03E00008\r\n2000000C 00000201\r\n");
    ASSERT_EQ(PrintDisPage(Image, Out().c_str(), 16, 30, CODES_PS2), 1);
    EXPECT_EQ(Text(), "");
    // An unaligned start never reads past the buffer.
    ASSERT_EQ(PrintDisPage(Image, Out().c_str(), 13, 2, CODES_PS2), 1);
    EXPECT_EQ(Text(), "2000000D 00000002\r\n");
    EXPECT_TRUE(messages.empty());
}

TEST_F(Export, NoMarkedWordGivesAnEmptyFile) {
    ASSERT_TRUE(NewImage(Image, 769, 0x100));
    CommitWord(Image, 0x10, 0x24020001);
    ClearMarks(Image); // as a save leaves them
    std::string p = dir.write("out.txt", Bytes{'o', 'l', 'd'});
    for (uint32_t format : {CODES_LISTING, CODES_PS2, CODES_PS1, CODES_N64}) {
        ASSERT_EQ(PrintDisFile(Image, p.c_str(), 1, format), 1);
        EXPECT_TRUE(std::filesystem::exists(p));
        EXPECT_EQ(Text(), "");
    }
}

// A file that cannot be created, or whose writing fails, is not reported written and leaves no
// file behind; an existing file keeps its old contents.
TEST_F(Export, FailuresLeaveNoPartialFile) {
    ASSERT_TRUE(NewImage(Image, 769, 0x10000));
    SearchMIPS(Image, SEARCH_VALUE, 0, 0); // every word is a hit
    struct Op {
        const char* name;
        std::function<int(const char*)> run;
    } ops[] = {
        {"PrintDisFile", [](const char* p) { return PrintDisFile(Image, p, 0, CODES_LISTING); }},
        {"PrintDisPage", [](const char* p) { return PrintDisPage(Image, p, 0, 0x4000, CODES_LISTING); }},
        {"PrintResults", [](const char* p) { return PrintResults(Image, p); }},
    };
    std::string notDir = dir.write("plain", Bytes{1});
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        messages.clear();
        EXPECT_EQ(op.run((notDir + "/out.txt").c_str()), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], std::string("Error: Unable to open file (") + op.name + ",1).");

        for (bool existing : {false, true}) {
            std::string p = Out(existing ? "old.txt" : "new.txt");
            if (existing) dir.write("old.txt", Bytes{'o', 'l', 'd'});
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) { // a child limited to 4 KiB per file
                signal(SIGXFSZ, SIG_IGN);
                rlimit lim{4096, 4096};
                setrlimit(RLIMIT_FSIZE, &lim);
                std::string shown;
                SetMessageSink([&](const std::string& t, const std::string&) { shown += t; });
                int r = op.run(p.c_str());
                _exit(r == 0 && shown == std::string("Unable to write file (") + op.name + ",2)." ? 0 : 1);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write must be reported";
            if (existing)
                EXPECT_EQ(Text("old.txt"), "old");
            else
                EXPECT_FALSE(std::filesystem::exists(p));
        }
        EXPECT_EQ(fixtures::ListDir(dir.dir()), (std::vector<std::string>{"old.txt", "plain"}));
        std::filesystem::remove(dir.path("old.txt"));
    }
}

// A link is followed (the linked file replaced, the link kept); a device is written in place.
TEST_F(Export, LinksAndDevices) {
    ASSERT_TRUE(NewImage(Image, 769, 8));
    CommitWord(Image, 4, 0x12345678);
    std::string real = dir.write("real.txt", Bytes{'x'});
    chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, dir.path("link.txt"));
    ASSERT_EQ(PrintDisFile(Image, Out("link.txt").c_str(), 1, CODES_PS2), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.txt")));
    EXPECT_EQ(Text("real.txt"), "20000004 12345678\r\n");
    struct stat st;
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_EQ(PrintDisFile(Image, "/dev/null", 0, CODES_LISTING), 1);
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(fixtures::ListDir(dir.dir()), (std::vector<std::string>{"link.txt", "real.txt"}));
}

// Large exports are formatted in pieces on several threads; the text is the word-by-word listing.
TEST_F(Export, LargeExportsMatchTheWordByWordListing) {
    auto reference = [](uint32_t changedOnly, uint32_t format, bool results) {
        std::vector<char> text;
        AtomicWriter w;
        w.AttachMemory(&text);
        const ModeRecord& m = Image.Mode;
        for (uint64_t o = 0; o + 4 <= Image.ELFSize; o += 4) {
            uint32_t a = (m.VirtualOffset + uint32_t(o)) | m.AddressMask;
            if (m.FileType == FT_ELF && !MapELF32Offset(Image, uint32_t(o), a)) continue;
            if ((changedOnly && !IsMarked(Image, uint32_t(o))) || (results && !IsResult(Image, uint32_t(o))))
                continue;
            PutExportLine(Image, w, format, a, LoadWord(Image.ELFData.data(), uint32_t(o), m.ByteOrder), a);
        }
        w.Flush();
        return std::string(text.begin(), text.end());
    };
    uint32_t x = 12345;
    auto next = [&] { return x = x * 1664525u + 1013904223u; };

    ASSERT_TRUE(NewImage(Image, 772, 0x90000)); // big-endian words, mask 80000000
    for (uint32_t o = 0; o < Image.ELFSize; o += 4)
        StoreImageWord(Image, o, next());
    for (uint32_t o = 0; o < Image.ELFSize; o += 4 * 997)
        SetMark(Image, o);
    for (auto [changedOnly, format] : {std::pair{0u, CODES_LISTING}, {1u, CODES_PS1}, {0u, CODES_N64}}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(PrintDisFile(Image, Out().c_str(), changedOnly, format), 1);
        EXPECT_EQ(Text(), reference(changedOnly, format, false));
    }
    SearchMIPS(Image, SEARCH_MASKED, 0, 0x00010000); // about half of the words: enough for threads
    ASSERT_GT(Image.rescount, 0x10000u);
    ASSERT_EQ(PrintResults(Image, Out().c_str()), 1);
    EXPECT_EQ(Text(), reference(0, CODES_LISTING, true));

    // Code sections that start off a word boundary, span many pieces and leave gaps between them.
    Bytes data(0xA0000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(next() >> 24);
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    ASSERT_TRUE(OpenImage(Image,
                          dir.write("big.elf", fixtures::MakeElf(0x00100000,
                                                                 {{1, 0x6, 0x00100002, 0x1002, 0x50000},
                                                                  {1, 0x2, 0x00500000, 0x51002, 0x100},
                                                                  {1, 0x6, 0x00800000, 0x60000, 0x30001}},
                                                                 data)),
                          0));
    ASSERT_EQ(PrintDisFile(Image, Out().c_str(), 0, CODES_LISTING), 1);
    EXPECT_EQ(Text(), reference(0, CODES_LISTING, false));
    EXPECT_TRUE(messages.empty());
}
