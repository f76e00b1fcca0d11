// vorpane-cli refs on code a compiler wrote: what each partner of a LUI does with the address, and
// pointers in the data sections.
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using fixtures::RunCli;

namespace {

struct Line {
    uint32_t address;
    std::string mnemonic, kind;
};

std::vector<Line> Refs(const std::string& elf, const std::string& name) {
    auto r = RunCli({"refs", "--mode", "ps2-elf", "--addr", name, elf});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Line> lines;
    std::istringstream in(r.out);
    for (std::string text; std::getline(in, text);) {
        EXPECT_TRUE(!text.empty() && text.back() == '\r') << text;
        std::istringstream fields(text);
        Line l;
        std::string word;
        fields >> std::hex >> l.address >> word >> l.mnemonic;
        l.kind = text.substr(text.rfind('\t') + 1);
        l.kind.pop_back();
        lines.push_back(l);
    }
    return lines;
}

std::map<std::string, int> Count(const std::vector<Line>& lines) {
    std::map<std::string, int> n;
    for (const Line& l : lines)
        ++n[l.kind];
    return n;
}

// Built from fixtures/mips/globals.c by the test build when the cross compiler is installed.
const char* Elf() {
#ifdef VORPANE_MIPS_GLOBALS
    return VORPANE_MIPS_GLOBALS;
#else
    return nullptr;
#endif
}

} // namespace

TEST(CliRefsCompiled, PartnersSayWhetherTheyLoadStoreOrBuildTheAddress) {
    if (!Elf()) GTEST_SKIP() << "no MIPS cross compiler";
    const std::vector<Line> lives = Refs(Elf(), "lives");
    // Each kind where the instruction does it.
    const std::map<std::string, std::string> kindOf = {
        {"LUI", "hi"}, {"LW", "load"}, {"SW", "store"}, {"ADDIU", "addr"}};
    for (const Line& l : lives) {
        ASSERT_TRUE(kindOf.count(l.mnemonic)) << l.mnemonic;
        EXPECT_EQ(l.kind, kindOf.at(l.mnemonic)) << std::hex << l.address;
    }
    // start, hit, step (one store on each way of its branch) and run write it; hit, bonus and step
    // read it; where takes its address. Every store is found: "what writes lives".
    EXPECT_EQ(Count(lives), (std::map<std::string, int>{{"addr", 1}, {"hi", 6}, {"load", 3}, {"store", 5}}));
    // The table's address is built by a LUI in run's delay slot and an ADDIU after the branch.
    const std::vector<Line> table = Refs(Elf(), "handlers");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].kind + " " + table[1].kind, "hi addr");
    EXPECT_EQ(table[1].address, table[0].address + 8); // the SLL between them
}

TEST(CliRefsCompiled, PointersInDataSectionsAreFound) {
    if (!Elf()) GTEST_SKIP() << "no MIPS cross compiler";
    // The table in .data holds start, hit and bonus, one word apart.
    std::vector<uint32_t> at;
    for (const char* f : {"start", "hit", "bonus"}) {
        const std::vector<Line> refs = Refs(Elf(), f);
        ASSERT_EQ(refs.size(), 1u) << f;
        EXPECT_EQ(refs[0].kind, "pointer") << f;
        at.push_back(refs[0].address);
    }
    EXPECT_EQ(at[1], at[0] + 4);
    EXPECT_EQ(at[2], at[0] + 8);
}
