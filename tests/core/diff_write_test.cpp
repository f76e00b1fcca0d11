// The lines of a diff, written straight from its offsets, against the changed-words export of the
// same words once marked; and another file read in the mode of the image in force.
#include "core/Diff.h"
#include "core/ELFIO.h"
#include "core/Export.h"
#include "core/Modes.h"
#include "core/TextWriter.h"
#include "core/misc.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using fixtures::Bytes;

namespace {

class DiffWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetState();
        LoadSettings();
        Settings = Defaults;
    }
    std::string Written(const std::function<void(TextWriter&)>& put) {
        TextWriter out;
        std::string path = dir.path("out.txt").string();
        EXPECT_TRUE(out.Create(path));
        put(out);
        EXPECT_TRUE(out.Commit());
        return fixtures::ReadText(path);
    }
    // The diff's lines in `format`, and the same words marked and exported as changes.
    void ExpectSameAsMarkedExport(const DiffResult& d, uint32_t format) {
        std::string diff = Written([&](TextWriter& out) { WriteDiff(Image, out, d, format); });
        ClearMarks(Image);
        for (uint32_t o : d.offsets)
            SetMark(Image, o);
        EXPECT_EQ(diff, Written([&](TextWriter& out) { WriteDisFile(Image, out, 1, format); }));
    }
    fixtures::TempDir dir;
};

} // namespace

// Enough differing words that the listing is formatted in pieces on several threads.
TEST_F(DiffWrite, ManyWordsAreWrittenInOrderInEveryFormat) {
    std::vector<uint32_t> oldWords(0x10000), newWords;
    for (uint32_t i = 0; i < oldWords.size(); ++i)
        oldWords[i] = i * 0x9E3779B9u;
    newWords = oldWords;
    for (uint32_t i = 0; i < newWords.size(); ++i)
        if (i % 3 != 1) newWords[i] ^= 0x00010000;
    SelectBuiltinMode(769);
    ASSERT_TRUE(OpenImage(Image, dir.write("new", fixtures::WordsToBytes(newWords, 1)), 0));
    std::vector<uint8_t> other;
    uint32_t size = LoadComparedFile(Image, dir.write("old", fixtures::WordsToBytes(oldWords, 1)), other);
    ASSERT_EQ(size, 0x40000u);
    DiffResult d = DiffWithImage(Image, other.data(), size);
    ASSERT_EQ(d.offsets.size(), 0xAAABu);
    for (uint32_t format : {CODES_LISTING, CODES_PS2, CODES_PNACH})
        ExpectSameAsMarkedExport(d, format);
}

// In an ELF mode the lines carry the address of the section each word lies in.
TEST_F(DiffWrite, ElfWordsCarryTheirSectionsAddresses) {
    Bytes oldData(0x300, 0), newData(0x300, 0);
    for (uint32_t o : {0x100u, 0x13Cu, 0x200u, 0x280u})
        fixtures::PutWord(newData, o, o, 1);
    const std::vector<fixtures::Section> sections = {
        {0, 0, 0, 0, 0}, {1, 0x6, 0x00100000, 0x100, 0x40}, {1, 0x6, 0x00200000, 0x200, 0x40}};
    SelectBuiltinMode(768);
    ASSERT_TRUE(OpenImage(Image, dir.write("new.elf", fixtures::MakeElf(0x00100000, sections, newData)), 0));
    std::vector<uint8_t> other;
    uint32_t size = LoadComparedFile(
        Image, dir.write("old.elf", fixtures::MakeElf(0x00100000, sections, oldData)), other);
    DiffResult d = DiffWithImage(Image, other.data(), size);
    EXPECT_EQ(Written([&](TextWriter& out) { WriteDiff(Image, out, d, CODES_PS2); }),
              "20100000 00000100\r\n2010003C 0000013C\r\n20200000 00000200\r\n"); // 0x280: no code section
    ExpectSameAsMarkedExport(d, CODES_LISTING);
    // The image in force keeps its own headers.
    EXPECT_EQ(Image.segmentCount, 3);
}
