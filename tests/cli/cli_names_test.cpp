// vorpane-cli symbols carrying names between two builds of a program on one library, compiled for
// each console's processor and byte order, and through signature files.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using fixtures::RunCli;
using fixtures::TempDir;

namespace {

// Built from fixtures/mips/names_*.c by the test build when the cross compiler is installed.
const char* NamesDir() {
#ifdef VORPANE_MIPS_NAMES
    return VORPANE_MIPS_NAMES;
#else
    return nullptr;
#endif
}

struct Name {
    uint32_t address = 0, size = 0;
    char type = 0; // nm's letter; for a listing, 'T' a function and 'D' data
};
using Names = std::map<std::string, Name>;

// nm -S: "ADDRESS [SIZE] TYPE NAME", addresses sign-extended to 64 bits on some hosts.
Names ReadNm(const std::string& path) {
    Names n;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::vector<std::string> w;
        for (std::string t; f >> t;)
            w.push_back(t);
        if (w.size() < 3) continue;
        Name e;
        e.address = uint32_t(std::stoull(w[0], nullptr, 16));
        if (w.size() == 4) e.size = uint32_t(std::stoul(w[1], nullptr, 16));
        e.type = w[w.size() - 2][0];
        n[w.back()] = e;
    }
    return n;
}

// The splat form vorpane-cli writes: "name = 0xADDR; // type:func size:0x.."
Names ReadSplat(const std::string& text) {
    Names n;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find(" = 0x");
        if (eq == std::string::npos) continue;
        Name e;
        e.address = uint32_t(std::stoul(line.substr(eq + 5), nullptr, 16));
        e.type = line.find("type:func") != std::string::npos ? 'T' : 'D';
        n[line.substr(0, eq)] = e;
    }
    return n;
}

// nm's names as a decompilation project keeps them (symbol_addrs.txt).
std::string SplatOf(const Names& nm) {
    std::string out;
    char b[160];
    for (const auto& [name, e] : nm) {
        const bool code = e.type == 'T' || e.type == 't';
        if (e.size)
            std::snprintf(b, sizeof b, "%s = 0x%08X; // type:%s size:0x%X\n", name.c_str(), e.address,
                          code ? "func" : "data", e.size);
        else
            std::snprintf(b, sizeof b, "%s = 0x%08X;\n", name.c_str(), e.address);
        out += b;
    }
    return out;
}

bool IsLibraryFunction(const std::string& name, const Name& e) {
    return (e.type == 'T' || e.type == 't') && (name.rfind("lib_", 0) == 0 || name.rfind("op_", 0) == 0);
}

struct Cpu {
    const char* dir;
    std::vector<std::string> mode;
    bool dump; // big-endian RAM dumps with the names in a file, not ELF files with their own
};

class CliNamesAcrossBuilds : public ::testing::TestWithParam<Cpu> {
  protected:
    void SetUp() override {
        if (!NamesDir()) GTEST_SKIP() << "no MIPS cross compiler";
        const std::string d = std::string(NamesDir()) + "/" + GetParam().dir + "/";
        a = d + (GetParam().dump ? "a.ram" : "a.elf");
        b = d + (GetParam().dump ? "b.ram" : "b.elf");
        namesA = ReadNm(d + "a.nm");
        truthB = ReadNm(d + "b.nm");
        if (GetParam().dump) {
            const std::string text = SplatOf(namesA);
            aSymbols = dir.write("a_symbol_addrs.txt", fixtures::Bytes(text.begin(), text.end()));
        }
    }
    std::vector<std::string> Args(const std::string& image, std::vector<std::string> more) const {
        std::vector<std::string> args = {"symbols"};
        args.insert(args.end(), GetParam().mode.begin(), GetParam().mode.end());
        args.push_back(image);
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // The functions carried to B, checked against B's own names: none wrong, every one at B's address.
    Names CarriedFunctions(const Names& carried) const {
        Names functions;
        for (const auto& [name, e] : carried) {
            auto t = truthB.find(name);
            EXPECT_TRUE(t != truthB.end() && t->second.address == e.address)
                << name << " carried to " << std::hex << e.address;
            if (e.type == 'T') functions[name] = e;
        }
        return functions;
    }

    TempDir dir;
    std::string a, b, aSymbols;
    Names namesA, truthB;
};

} // namespace

TEST_P(CliNamesAcrossBuilds, EveryLibraryFunctionOfTheStrippedBuildIsNamedAsInTheOther) {
    std::vector<std::string> more = {"--names-from", a, "--to", "splat"};
    if (!aSymbols.empty()) more.insert(more.end(), {"--other-symbols", aSymbols});
    auto r = RunCli(Args(b, more));
    ASSERT_EQ(r.status, 0) << r.err;
    const Names carried = ReadSplat(r.out);
    const Names functions = CarriedFunctions(carried);
    size_t library = 0;
    for (const auto& [name, e] : namesA) {
        if (!IsLibraryFunction(name, e)) continue;
        ++library;
        // lib_rand differs by one instruction in B: left unnamed.
        if (name == "lib_rand")
            EXPECT_FALSE(carried.count(name));
        else
            EXPECT_TRUE(functions.count(name)) << name << " not carried";
    }
    EXPECT_GE(library, 20u);
    // The operations' table rides along with the function that indexes it, and the counter read
    // $gp-relative with the functions that count.
    ASSERT_TRUE(carried.count("lib_ops"));
    EXPECT_EQ(carried.at("lib_ops").type, 'D');
    EXPECT_TRUE(carried.count("lib_calls"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        r.err, m, std::regex(R"((\d+) named, 0 ambiguous, (\d+) unmatched, (\d+) data names\n)")))
        << r.err;
    EXPECT_EQ(std::stoul(m[1]), functions.size());
    EXPECT_EQ(std::stoul(m[3]), carried.size() - functions.size());
}

TEST_P(CliNamesAcrossBuilds, ASignatureFileMadeFromOneBuildNamesTheOtherTheSameWay) {
    const std::string sig = dir.path("a.sig").string();
    std::vector<std::string> make = {"--signatures-out", sig};
    if (!aSymbols.empty()) make.insert(make.end(), {"--symbols", aSymbols});
    auto made = RunCli(Args(a, make));
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, ""); // only the signatures were asked for
    const std::string text = fixtures::ReadText(sig);
    EXPECT_NE(text.find("\nlib_clamp "), std::string::npos);
    EXPECT_NE(text.find(" 0C...... "), std::string::npos); // a JAL with its target masked

    std::vector<std::string> carry = {"--names-from", a, "--to", "splat"};
    if (!aSymbols.empty()) carry.insert(carry.end(), {"--other-symbols", aSymbols});
    const Names byBuild = CarriedFunctions(ReadSplat(RunCli(Args(b, carry)).out));
    auto r = RunCli(Args(b, {"--signatures", sig, "--to", "splat"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Names bySignature = CarriedFunctions(ReadSplat(r.out));
    EXPECT_EQ(bySignature.size(), byBuild.size());
    for (const auto& [name, e] : byBuild)
        EXPECT_TRUE(bySignature.count(name) && bySignature.at(name).address == e.address) << name;
    EXPECT_NE(r.err.find(std::to_string(byBuild.size()) + " named, 0 ambiguous, "), std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(Consoles, CliNamesAcrossBuilds,
                         ::testing::Values(Cpu{"r5900", {"--mode", "ps2-elf"}, false},
                                           Cpu{"r3000", {"--mode", "ps2-elf", "--cpu", "r3000"}, false},
                                           Cpu{"vr4300", {"--mode", "n64-ram-be"}, true}),
                         [](const auto& info) { return std::string(info.param.dir); });

TEST(CliNames, HostileSignatureFilesAreRefusedNamingTheLine) {
    if (!NamesDir()) GTEST_SKIP() << "no MIPS cross compiler";
    TempDir dir;
    const std::string a = std::string(NamesDir()) + "/r5900/a.elf",
                      b = std::string(NamesDir()) + "/r5900/b.elf";
    const std::string good = dir.path("good.sig").string();
    ASSERT_EQ(RunCli({"symbols", "--mode", "ps2-elf", a, "--signatures-out", good}).status, 0);
    std::string text = fixtures::ReadText(good);
    const size_t line2 = text.find('\n') + 1, line3 = text.find('\n', line2) + 1;
    const std::string second = text.substr(line2, line3 - line2 - 1);
    const std::string hash = second.substr(second.find(' ', second.find(' ') + 1) + 1, 16);
    const struct {
        std::string text, reason;
    } cases[] = {
        {text.substr(0, line2 + 40) + "\n" + text.substr(line3), "good.sig: line 2: "},
        {"# made by hand\n\nf FFFFFFFF " + hash + " 00000000\n",
         "line 3: length FFFFFFFF is more than 40000"},
        {"f 4 0000000000000000 2G000000\n", "line 1: word 1 bad hex \"2G\" in \"2G000000\""},
        {"f 4 0000000000000000 0000000\n", "line 1: word 1 \"0000000\" is not 4 bytes"},
        {"f 4 00000000000000 00000000\n", "line 1: bad hash \"00000000000000\""},
        {"f 4 0000000000000000 00000000\n", "line 1: the hash does not match the words"},
        {"f 4\n", "line 1: no hash after the length"},
        {second + " > extra\n", "callees for"},
    };
    for (const auto& c : cases) {
        const std::string sig = dir.write("good.sig", fixtures::Bytes(c.text.begin(), c.text.end()));
        const std::string out = dir.path("names.txt").string();
        auto r = RunCli({"symbols", "--mode", "ps2-elf", b, "--signatures", sig, "--to", "text", "-o", out});
        EXPECT_EQ(r.status, 1) << c.reason;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.reason;
    }
    // Options of the other build need it named.
    EXPECT_EQ(RunCli({"symbols", "--mode", "ps2-elf", b, "--other-mode", "ps2-elf", "--to", "text"}).status,
              2);
}
