// Committing a typed word or instruction to a row, as the editor's cells do.
#include "core/image/Edit.h"

#include "asm/Assemble.h"
#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/WordAccess.h"
#include "core/image/Settings.h"
#include "core/image/WordImage.h"

#include <cstring>

size_t CommitWords(ImageState& img, const WordWrite* writes, size_t n) {
    const size_t stored = StoreWords(img, writes, n);
    if (n != 0) img.eModified = 1;
    return stored;
}

bool CommitWord(ImageState& img, uint32_t p, uint32_t w) {
    const WordWrite one{p, w, true};
    return CommitWords(img, &one, 1) == 1;
}

bool AssembleAtPosition(const ImageState& img, uint32_t p, const std::string& text, uint32_t& word,
                        std::string& error, std::string* warning, std::string* clash) {
    char line[256];
    size_t n = text.size() < 255 ? text.size() : 255;
    std::memcpy(line, text.data(), n);
    line[n] = 0;
    const ModeRecord& m = img.mode();
    const AsmResult r = Assemble(p + m.VirtualOffset, line, m.Language & 0xFF, ImageAsmOptions(img));
    if (!r.ok()) {
        error = r.message;
        return false;
    }
    word = r.word;
    if (warning) *warning = r.warning;
    if (clash) *clash = r.clash;
    return true;
}

bool CommitInstruction(ImageState& img, uint32_t p, const std::string& text, std::string& error,
                       std::string* warning, std::string* clash) {
    uint32_t word;
    if (!AssembleAtPosition(img, p, text, word, error, warning, clash)) return false;
    CommitWord(img, p, word);
    return true;
}

uint32_t WordAtPosition(const ImageState& img, uint32_t p) {
    if (img.mode().FileType == FT_ELF) return GetELF32Word(img, p);
    if (p >= img.ELFSize) return 0;
    return ImageWord(img, p);
}

uint32_t TypedAddressToPosition(const ImageState& img, uint32_t a) {
    return PositionOfAddress(img.mode(), a);
}
