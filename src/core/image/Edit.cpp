// Committing a typed word or instruction to a row, as the editor's cells do.
#include "core/image/Edit.h"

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

AsmResult AssembleAtPosition(const ImageState& img, uint32_t p, std::string_view text) {
    const ModeRecord& m = img.mode();
    return Assemble(p + m.VirtualOffset, text.substr(0, 255), m.Language & 0xFF, ImageAsmOptions(img));
}

bool CommitInstruction(ImageState& img, uint32_t p, const std::string& text, std::string& error,
                       std::string* warning, std::string* clash) {
    const AsmResult r = AssembleAtPosition(img, p, text);
    if (!r.ok()) {
        error = r.message;
        return false;
    }
    if (warning) *warning = r.warning;
    if (clash) *clash = r.clash;
    CommitWord(img, p, r.word);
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
