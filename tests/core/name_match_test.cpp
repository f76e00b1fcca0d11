// Fingerprints and names carried between builds, on hand-written code: which fields are masked, how
// calls settle several matches, when a data name rides along, and signature lines read back.
#include "core/names/Fingerprints.h"
#include "core/names/NameMatch.h"
#include "core/names/Signatures.h"

#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr uint32_t NOP = 0, JR_RA = 0x03E00008;
constexpr uint32_t A0 = 4, A1 = 5, V0 = 2, V1 = 3, SP = 29, GP = 28;
uint32_t I(uint32_t op, uint32_t rs, uint32_t rt, uint32_t imm) {
    return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF);
}
uint32_t Lui(uint32_t rt, uint32_t hi) {
    return I(0x0F, 0, rt, hi);
}
uint32_t Addiu(uint32_t rt, uint32_t rs, uint32_t v) {
    return I(0x09, rs, rt, v);
}
uint32_t Lw(uint32_t rt, uint32_t v, uint32_t base) {
    return I(0x23, base, rt, v);
}
uint32_t Sw(uint32_t rt, uint32_t v, uint32_t base) {
    return I(0x2B, base, rt, v);
}
uint32_t Addu(uint32_t rd, uint32_t rs, uint32_t rt) {
    return rs << 21 | rt << 16 | rd << 11 | 0x21;
}
uint32_t Jal(uint32_t target) {
    return 0x0C000000 | ((target >> 2) & 0x03FFFFFF);
}
uint32_t Beqz(uint32_t rs, int16_t words) {
    return I(0x04, rs, 0, uint16_t(words));
}
uint32_t Hi(uint32_t a) {
    return (a + 0x8000) >> 16;
}
uint32_t Lo(uint32_t a) {
    return a & 0xFFFF;
}

std::vector<uint32_t> Masks(const std::vector<uint32_t>& w, uint32_t at = 0x00100000) {
    FunctionFacts f;
    StudyFunction(w.data(), w.size(), at, f);
    return f.mask;
}

// A build in memory: words at a base, little-endian, R5900, with the names given.
struct TestBuild {
    TestBuild(uint32_t base, std::vector<uint32_t> code) : words(std::move(code)) {
        bytes = fixtures::WordsToBytes(words, 1);
        runs = {{0, uint32_t(bytes.size()), base, 0}};
        build.code = RefImage{bytes.data(), bytes.size(), runs, 1, 1};
        build.names = &names;
    }
    void Name(const std::string& n, uint32_t address, uint32_t size, SymbolKind kind = SymbolKind::Function) {
        Symbol s;
        s.address = address, s.name = n, s.size = size, s.kind = kind;
        names.Add(s);
        names.Finish();
    }
    std::vector<uint32_t> words;
    fixtures::Bytes bytes;
    std::vector<WordRun> runs;
    SymbolTable names;
    Build build;
};

std::map<std::string, uint32_t> Carried(const CarryReport& r) {
    std::map<std::string, uint32_t> m;
    for (const CarriedName& n : r.names)
        m[n.name] = n.address;
    return m;
}

} // namespace

TEST(Fingerprints, TheLinkersFieldsAreMaskedAndNothingElse) {
    const uint32_t table = 0x00120010;
    const struct {
        const char* what;
        std::vector<uint32_t> words, masks;
    } cases[] = {
        {"a call's target, a branch offset kept", {Jal(0x00100040), Beqz(V0, -2), NOP}, {0x03FFFFFF, 0, 0}},
        {"a LUI and the load through its register",
         {Lui(A0, Hi(table)), Lw(V0, Lo(table), A0), Lw(V1, 4, SP)},
         {0xFFFF, 0xFFFF, 0}},
        {"a table indexed before the low half is added",
         {Lui(V1, Hi(table)), Addu(V0, V0, V1), Lw(V0, Lo(table), V0)},
         {0xFFFF, 0, 0xFFFF}},
        {"$gp offsets",
         {Lw(V1, 0x8010, GP), Sw(V1, 0x8014, GP), Addiu(A0, GP, 0x8020)},
         {0xFFFF, 0xFFFF, 0xFFFF}},
        {"a register written between LUI and use is no partner",
         {Lui(A0, Hi(table)), Addu(A0, 0, 0), Lw(V0, 4, A0)},
         {0xFFFF, 0, 0}},
        {"a partner adding in place ends the pair",
         {Lui(A0, Hi(table)), Addiu(A0, A0, Lo(table)), Lw(V1, 8, A0)},
         {0xFFFF, 0xFFFF, 0}},
        {"... but not on the branch around it",
         {Lui(A0, Hi(table)), Beqz(A1, 2), NOP, Addiu(A0, A0, Lo(table)), Lw(V0, Lo(table), A0)},
         {0xFFFF, 0, 0, 0xFFFF, 0xFFFF}},
        {"a load into its own base register ends the pair",
         {Lui(V0, Hi(table)), Lw(V0, Lo(table), V0), Addiu(V0, V0, 1)},
         {0xFFFF, 0xFFFF, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Masks(c.words), c.masks) << c.what;

    // Both partners of the branching case build the table's address.
    FunctionFacts f;
    const std::vector<uint32_t> w = cases[6].words;
    StudyFunction(w.data(), w.size(), 0x00100000, f);
    ASSERT_EQ(f.pairs.size(), 2u);
    EXPECT_EQ(BuiltAddress(w[f.pairs[0].hi], w[f.pairs[0].lo]), table);
    EXPECT_EQ(BuiltAddress(w[f.pairs[1].hi], w[f.pairs[1].lo]), table);
}

TEST(Fingerprints, AJumpTableInsideTheFunctionIsMaskedAtAnyBase) {
    // Index a table of case addresses held inside the function itself.
    auto code = [](uint32_t base) {
        const uint32_t table = base + 0x18;
        return std::vector<uint32_t>{Lui(V1, Hi(table)),
                                     Addu(V0, V0, V1),
                                     Lw(V0, Lo(table), V0),
                                     0x00400008 /* JR v0 */,
                                     NOP,
                                     JR_RA,
                                     base + 0x20,
                                     base + 0x28,
                                     Addiu(V0, 0, 1),
                                     JR_RA,
                                     Addiu(V0, 0, 2),
                                     JR_RA};
    };
    auto masked = [](const std::vector<uint32_t>& w, uint32_t base) {
        FunctionFacts f;
        StudyFunction(w.data(), w.size(), base, f);
        std::vector<MaskedWord> m;
        for (size_t i = 0; i < w.size(); ++i)
            m.push_back(MaskWord(w[i], f.mask[i]));
        return m;
    };
    const std::vector<MaskedWord> a = masked(code(0x00100000), 0x00100000);
    EXPECT_EQ(a[6] >> 32, 0xFu); // both table words masked whole
    EXPECT_EQ(a[7] >> 32, 0xFu);
    EXPECT_EQ(a, masked(code(0x80123400), 0x80123400));
    std::vector<uint32_t> changed = code(0x80123400);
    changed[8] = Addiu(V0, 0, 3);
    EXPECT_NE(a, masked(changed, 0x80123400));
}

TEST(NameMatch, CallsSettleWhatTheFingerprintsLeaveOpen) {
    // wrapA and wrapB are the same code but for the function each calls; twin1 and twin2 are the
    // same code twice in A and once in B; lone is not in B at all.
    auto wrapper = [](uint32_t callee) {
        return std::vector<uint32_t>{
            Addiu(SP, SP, 0xFFE8), Sw(31, 0x14, SP), Jal(callee), NOP,
            Lw(31, 0x14, SP),      Addiu(V0, V0, 7), JR_RA,       Addiu(SP, SP, 0x18)};
    };
    const std::vector<uint32_t> leafA = {Addiu(V0, A0, 1), JR_RA, NOP},
                                leafB = {Addiu(V0, A0, 2), JR_RA, NOP},
                                twin = {Addiu(V0, A0, 9), JR_RA, Addu(V0, V0, A1)},
                                lone = {Addiu(V0, 0, 5), JR_RA, NOP};
    auto join = [](std::initializer_list<std::vector<uint32_t>> parts) {
        std::vector<uint32_t> w;
        for (const auto& p : parts)
            w.insert(w.end(), p.begin(), p.end());
        return w;
    };
    // A at 00100000: leafA, leafB, wrapA, wrapB, twin1, twin2, lone
    const uint32_t a = 0x00100000;
    TestBuild from(a, join({leafA, leafB, wrapper(a), wrapper(a + 12), twin, twin, lone}));
    from.Name("leafA", a, 12);
    from.Name("leafB", a + 12, 12);
    from.Name("wrapA", a + 24, 32);
    from.Name("wrapB", a + 56, 32);
    from.Name("twin1", a + 88, 12);
    from.Name("twin2", a + 100, 12);
    from.Name("lone", a + 112, 12);
    // B at 00200000, another order: wrapB, leafB, twin, wrapA, leafA
    const uint32_t b = 0x00200000;
    TestBuild to(b, join({wrapper(b + 32), leafB, twin, wrapper(b + 88), leafA}));
    const CarryReport r = CarryNames(from.build, to.build);
    EXPECT_EQ(Carried(r), (std::map<std::string, uint32_t>{
                              {"leafA", b + 88}, {"leafB", b + 32}, {"wrapA", b + 56}, {"wrapB", b}}));
    EXPECT_EQ(CarryCounts(r), "4 named, 2 ambiguous, 1 unmatched, 0 data names");

    // The same from signatures: their lines name what each call reaches.
    std::string text;
    WriteSignatures(SignaturesOf(from.build), text);
    EXPECT_NE(text.find(" > leafB\n"), std::string::npos) << text;
    std::vector<Signature> sigs;
    SymbolLineError error;
    ASSERT_TRUE(ReadSignatures(text, sigs, error)) << error.Describe();
    const CarryReport s = CarrySignatures(sigs, to.build);
    EXPECT_EQ(Carried(s), Carried(r));
    EXPECT_EQ(CarryCounts(s), CarryCounts(r));
}

TEST(NameMatch, ADataNameRidesAlongOnlyWhereEveryUseAgrees) {
    // f reads table+4 and g stores to table; h reads other. In B the copies of f and g agree on where
    // table is; h's copy and k's copy disagree on other.
    auto reader = [](uint32_t address, uint32_t tag) {
        return std::vector<uint32_t>{Lui(V0, Hi(address)), Lw(V0, Lo(address), V0), Addiu(V0, V0, tag), JR_RA,
                                     NOP};
    };
    auto writer = [](uint32_t address) {
        return std::vector<uint32_t>{Lui(V1, Hi(address)), JR_RA, Sw(A0, Lo(address), V1)};
    };
    auto join = [](std::initializer_list<std::vector<uint32_t>> parts) {
        std::vector<uint32_t> w;
        for (const auto& p : parts)
            w.insert(w.end(), p.begin(), p.end());
        return w;
    };
    const uint32_t a = 0x00100000, tableA = 0x00180000, otherA = 0x00190000;
    TestBuild from(a, join({reader(tableA + 4, 1), writer(tableA), reader(otherA, 2), reader(otherA, 3)}));
    from.Name("f", a, 20);
    from.Name("g", a + 20, 12);
    from.Name("h", a + 32, 20);
    from.Name("k", a + 52, 20);
    from.Name("table", tableA, 0x10, SymbolKind::Data);
    from.Name("other", otherA, 4, SymbolKind::Data);
    const uint32_t b = 0x00200000, tableB = 0x00280040;
    TestBuild to(b,
                 join({writer(tableB), reader(0x00290000, 2), reader(tableB + 4, 1), reader(0x00290008, 3)}));
    const CarryReport r = CarryNames(from.build, to.build);
    EXPECT_EQ(CarryCounts(r), "4 named, 0 ambiguous, 0 unmatched, 1 data names");
    const std::map<std::string, uint32_t> got = Carried(r);
    ASSERT_TRUE(got.count("table"));
    EXPECT_EQ(got.at("table"), tableB);
    EXPECT_FALSE(got.count("other"));
    const CarriedName& t = r.names.back();
    EXPECT_EQ(t.size, 0x10u);
    EXPECT_EQ(t.kind, SymbolKind::Data);

    // Carried names join the table lighter than the image's own and never over them.
    SymbolTable here;
    here.Add(b, "mine");
    here.Finish();
    EXPECT_EQ(AddCarriedNames(here, r.names), 4u); // g's address keeps its own name
    EXPECT_EQ(std::string(here.At(b)->name), "mine");
    EXPECT_EQ(here.FindSymbol("table")->origin, SymbolOrigin::Carried);
}
