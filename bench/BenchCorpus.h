// What the decoder and assembler benchmarks share: the processors and the compiled-code corpus
// (the folder bench/make_mips_corpus.sh makes, given as an argument or in $VORPANE_MIPS_CORPUS).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

struct Cpu {
    const char* name;
    uint32_t code;
};
inline constexpr Cpu kCpus[] = {{"r5900", 1}, {"r4300i", 4}, {"r3000", 2}};

// Raw .text bytes as big-endian words; empty when the file is missing.
inline std::vector<uint32_t> LoadCorpusWords(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> w;
    for (size_t i = 0; i + 4 <= b.size(); i += 4)
        w.push_back(uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | b[i + 3]);
    return w;
}

// Splits the command line into the corpus folder and the arguments meant for the benchmark library.
inline std::string CorpusDir(int argc, char** argv, std::vector<char*>& rest) {
    std::string dir;
    rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--", 0) == 0)
            rest.push_back(argv[i]);
        else
            dir = argv[i];
    }
    if (dir.empty())
        if (const char* env = std::getenv("VORPANE_MIPS_CORPUS")) dir = env;
    return dir;
}

} // namespace bench
