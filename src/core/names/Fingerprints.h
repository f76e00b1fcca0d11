// A function's fingerprint: its words with every field the linker fills masked (J/JAL targets, the
// immediates of a LUI and of the partners that use its register, $gp offsets, the words of a jump
// table inside it), and its length. The same code linked at another address, beside other code and
// data, gives the same fingerprint; branch offsets are relative and stay.
#pragma once
#include "core/image/Symbols.h"
#include "core/search/References.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a function's words say about the linker's fields.
struct FunctionFacts {
    std::vector<uint32_t> mask;  // per word, the bits the linker fills
    std::vector<uint32_t> jumps; // words that are a J or JAL
    struct Pair {
        uint32_t hi, lo; // a LUI and a partner that builds an address with its register
    };
    std::vector<Pair> pairs;
    std::vector<uint32_t> gpUses; // ADDIU, loads and stores relative to $gp
};

// `n` words as the CPU reads them, the first at shown address `address`. A register keeps a LUI's
// upper half until written (by its partner too), along the words in order and along each forward
// branch to its target; an ADDU or OR with it passes it on (a table indexed before the partner adds
// the low half). Without `tables` no jump table is looked for: what is left depends only on the
// words before each word, so a prefix masks as the whole does.
void StudyFunction(const uint32_t* words, size_t n, uint32_t address, FunctionFacts& out, bool tables = true);

// One masked word as the signature files keep it: the kept bits (masked bits zero) in the low 32
// bits, and above them a bit for each of its four bytes (most significant first) masked whole.
using MaskedWord = uint64_t;
MaskedWord MaskWord(uint32_t word, uint32_t mask);
// FNV-1a over the masked words; a prefix's hash is the running value after its last word.
constexpr uint64_t kFingerprintSeed = 0xCBF29CE484222325ull;
uint64_t HashMaskedWord(uint64_t hash, MaskedWord word);
uint64_t FingerprintHash(const MaskedWord* words, size_t n);
// A J or JAL with its target masked.
inline bool IsMaskedJump(MaskedWord w) {
    return (w >> 32) == 0xE && ((uint32_t(w) >> 26) == 2 || (uint32_t(w) >> 26) == 3);
}

// The target of a J or JAL word at shown address `pc`.
inline uint32_t JumpTarget(uint32_t word, uint32_t pc) {
    return ((pc + 4) & 0xF0000000) | ((word & 0x03FFFFFF) << 2);
}
// The address a LUI and its partner build: upper half plus the partner's immediate (signed, but
// zero-extended for ORI).
uint32_t BuiltAddress(uint32_t lui, uint32_t partner);
// Whether the word has a delay slot (jumps and branches).
bool HasDelaySlot(uint32_t word);

// The code of a build: the words its runs list, by shown address.
class CodeSpans {
  public:
    explicit CodeSpans(const RefImage& image);
    struct Span {
        uint32_t begin, end;  // image offsets: the first word and past the last
        uint32_t first, last; // shown addresses of the first word and past the last
    };
    const std::vector<Span>& spans() const { return spans_; }
    // The span holding `address`; -1 when none (or the processor or byte order is unknown).
    int SpanOf(uint32_t address) const;
    uint32_t Word(const Span& s, uint32_t address) const;
    // Up to `n` words from `address` within its span into `out`; how many.
    size_t Read(uint32_t address, size_t n, std::vector<uint32_t>& out) const;
    uint32_t processor() const { return processor_; }

  private:
    std::vector<Span> spans_;
    const uint8_t* data_ = nullptr;
    uint32_t byteOrder_ = 0, processor_ = 0;
};

// One build of a program: its code, its names, and the value its code keeps in $gp (when not
// given: a name `_gp`, else the one value its code puts there with a LUI pair).
struct Build {
    RefImage code;
    const SymbolTable* names = nullptr;
    std::optional<uint32_t> gp;
};
std::optional<uint32_t> GpOfBuild(const Build& build, const CodeSpans& spans);

// The named functions of a build: each address in its code with a name that is not data (a
// function's name first, Find Functions' left out), with the name's size, or else up to the next
// name or function found (trailing padding left off), by address.
struct BuildFunction {
    uint32_t address = 0;
    std::string name;
    std::vector<uint32_t> words;
    FunctionFacts facts;
    std::vector<MaskedWord> masked;
    uint64_t hash = 0;
};
std::vector<BuildFunction> NamedFunctions(const Build& build, const CodeSpans& spans);

struct ImageState;
// An image's code and names as a build; keeps the runs its RefImage points into.
struct ImageBuild {
    explicit ImageBuild(const ImageState& img);
    ImageBuild(const ImageBuild&) = delete;
    ImageBuild& operator=(const ImageBuild&) = delete;
    std::vector<WordRun> runs;
    Build build;
};
