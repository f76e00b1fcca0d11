// Signature files: the fingerprints of a named image's functions as text, one function a line, to
// name the same code in other images (the libraries every game of a console links).
//   NAME LENGTH HASH WORD...
// LENGTH is the function's bytes in hex, HASH the fingerprint hash (16 hex digits), and each WORD
// its four bytes as the list shows the word (most significant first), ".." for a byte the linker
// fills, a byte it fills in part with those bits zero: "27BDFFE8 0C...... 3C04.... 8C82....".
// After the words, "> NAME..." may name what each J or JAL calls, in order ("?" for a function
// without a name), so that where several functions match the calls decide as they do between builds.
// Lines are sorted by name, so two builds' files diff line by line; '#' starts a comment line.
#pragma once
#include "core/names/Fingerprints.h"

#include <string>
#include <string_view>
#include <vector>

struct Signature {
    std::string name;
    std::vector<MaskedWord> words;
    uint64_t hash = 0;
    std::vector<std::string> calls; // per J/JAL word, its callee's name ("" none); empty: not known
};

// A function longer than this is no function a signature names.
constexpr uint32_t kMaxSignatureBytes = 0x40000;

// The named functions of a build, by name (names holding a blank or a control character, which
// the line cannot hold, are left out and counted in `skipped`).
std::vector<Signature> SignaturesOf(const Build& build, size_t* skipped = nullptr);
void WriteSignatures(const std::vector<Signature>& signatures, std::string& out);
// The whole file or nothing: false with the first bad line in `error`.
bool ReadSignatures(std::string_view text, std::vector<Signature>& out, SymbolLineError& error);
