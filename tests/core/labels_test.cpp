// The image's symbol set: names read at open and from files, the labelled listing, names that
// assemble, and references written with their kinds.
#include "core/names/SymbolForms.h"
#include "core/image/Edit.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/search/ImageRefs.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Messages.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"

#include "fixtures/CoreTest.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using fixtures::TempDir;

namespace {

// main (00100000) calls func2 (00100010), builds its address with a LUI pair, holds it as a pointer
// at 00100018 (named "a0", which reads as a register) and branches to it from 0010001C.
class Labels : public fixtures::CoreTest {
  protected:
    Labels() : CoreTest(Shown::Text) {}
    void SetUp() override {
        CoreTest::SetUp();
        SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
        ASSERT_TRUE(OpenImage(
            Image,
            dir.write("t.elf", fixtures::ElfWithCode(
                                   fixtures::CallerCode(0x00100000, true),
                                   {{"main", 0x00100000}, {"func2", 0x00100010}, {"a0", 0x00100018, 0x11}})),
            0));
        ReadImageSymbols(Image);
    }

    std::string Listing(uint32_t format) {
        std::vector<char> text;
        AtomicWriter w;
        w.AttachMemory(&text);
        WriteDisFile(Image, w, 0, format);
        w.Flush();
        return std::string(text.begin(), text.end());
    }
};

} // namespace

TEST_F(Labels, ListingWithLabelsNamesRowsAndTargetsAndPlainListingIsUnchanged) {
    ASSERT_EQ(Image.Symbols.size(), 3u);
    const std::string plain = Listing(CODES_LISTING);
    EXPECT_EQ(plain.substr(0, 44), "00100000 0C040004  JAL       00100010\r\n00100");
    EXPECT_EQ(plain.find("main"), std::string::npos);
    const std::string labelled = Listing(CODES_LABELS);
    EXPECT_EQ(labelled.substr(0, 47), "main:\r\n00100000 0C040004  JAL       func2\r\n0010");
    EXPECT_NE(labelled.find("\r\nfunc2:\r\n00100010 03E00008  JR        $ra\r\n"), std::string::npos);
    EXPECT_NE(labelled.find("BEQZ      $zero,func2\r\n"), std::string::npos);
    // A name the assembler would read as a register labels its row but is not put into operands.
    EXPECT_NE(labelled.find("\r\na0:\r\n00100018 "), std::string::npos);
}

TEST_F(Labels, SymbolFilesAddToTheImageNamesAndNamesAssemble) {
    const std::string file = dir.write("names.txt", {});
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs(
            "# emulator form and linker form\n00100014 pad\nhelper = 0x00100008; // set up\n80G0 bad\n", f);
        std::fclose(f);
    }
    SymbolFileReport report;
    std::string error;
    ASSERT_TRUE(AddSymbolFile(Image, file, report, error));
    EXPECT_EQ(report.loaded, 2u);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].line, 4u);
    EXPECT_EQ(Image.Symbols.size(), 5u);
    EXPECT_EQ(Image.SymbolFiles, std::vector<std::string>{file});
    EXPECT_FALSE(AddSymbolFile(Image, dir.path("missing.txt").string(), report, error));
    EXPECT_EQ(error, "Unable to open file (LoadSymbols,1).");

    // Instruction cells take names where they take targets.
    ASSERT_TRUE(CommitInstruction(Image, 0x00100004, "JAL helper", error)) << error;
    EXPECT_EQ(WordAtPosition(Image, 0x00100004), 0x0C040002u);
    uint32_t a;
    ASSERT_TRUE(ReadTypedAddress(Image, "func2+8", a, error));
    EXPECT_FALSE(ReadTypedAddress(Image, "FUNC2+8", a, error));
    EXPECT_EQ(a, 0x00100018u);
    ASSERT_TRUE(ReadTypedAddress(Image, "100000+10-4", a, error));
    EXPECT_EQ(a, 0x0010000Cu);
    EXPECT_FALSE(ReadTypedAddress(Image, "nothing+4", a, error));
}

TEST_F(Labels, ReferencesAreWrittenAsListingLinesWithTheirKinds) {
    std::vector<Reference> refs = FindImageReferences(Image, 0x00100010);
    std::vector<char> text;
    AtomicWriter w;
    w.AttachMemory(&text);
    WriteReferences(Image, w, refs);
    w.Flush();
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "00100000 0C040004  JAL       00100010\tjump\r\n"
              "00100008 3C040010  LUI       $a0,0010\thi\r\n"
              "0010000C 24840010  ADDIU     $a0,$a0,0010\taddr\r\n"
              "00100018 00100010  Unknown Instruction. WTF!?\tpointer\r\n"
              "0010001C 1000FFFC  BEQZ      $zero,00100010\tbranch\r\n");
    ASSERT_TRUE(ImagePairAddress(Image, 0x108).has_value());
    EXPECT_EQ(*ImagePairAddress(Image, 0x108), 0x00100010u); // the LUI
    EXPECT_EQ(*ImagePairAddress(Image, 0x10C), 0x00100010u); // its partner
    EXPECT_FALSE(ImagePairAddress(Image, 0x100).has_value());
}

TEST_F(Labels, OnlyAnElfModeReadsTheImageNames) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_RAM), Image.Mode); // PS2 RAM: the same file is a dump, its bytes no symbol table
    ASSERT_TRUE(OpenImage(Image, dir.path("t.elf").string(), 0));
    ReadImageSymbols(Image);
    EXPECT_TRUE(Image.Symbols.empty());
    EXPECT_EQ(WithTargetNames(CurrentDisOptions(Image.Show, Image.Mode), &Image.Symbols).TargetName, nullptr);
    EXPECT_EQ(ImageAsmOptions(Image).FindName, nullptr);
}
