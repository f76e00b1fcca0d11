// The three engines, one frame at a time over a small RAM: the memory before, the codes, the memory
// after, each case named after the rule it checks.
#include "core/codes/CheatEngine.h"
#include "core/codes/CheatList.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/WordImage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A RAM of words in the console's order.
class Ram final : public RamAccess {
  public:
    Ram(uint32_t size, bool big) : bytes(size), big_(big) {}
    uint32_t Size() const override { return uint32_t(bytes.size()); }
    bool Read(uint32_t o, uint8_t* out, uint32_t n) override {
        EXPECT_LE(uint64_t(o) + n, bytes.size());
        std::copy_n(bytes.begin() + o, n, out);
        return true;
    }
    void Write(uint32_t o, const uint8_t* d, uint32_t n) override {
        ASSERT_LE(uint64_t(o) + n, bytes.size());
        std::copy_n(d, n, bytes.begin() + o);
    }
    void Put(uint32_t o, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[o + i] = uint8_t(v >> (8 * (big_ ? 3 - i : i)));
    }
    uint32_t Get(uint32_t o) const {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(bytes[o + i]) << (8 * (big_ ? 3 - i : i));
        return v;
    }
    std::vector<uint8_t> bytes;

  private:
    bool big_;
};

using Words = std::vector<std::pair<uint32_t, uint32_t>>; // offset, word

struct Case {
    const char* rule;
    CheatForm form;
    Words before;
    std::vector<std::string> codes;
    Words after; // words that must hold these values; every other word stays as before
    uint32_t buttons = 0;
    bool boot = false;
};

CheatList OneCheat(CheatForm form, std::vector<std::string> codes) {
    CheatList list;
    list.form = form;
    list.games.emplace_back();
    Cheat c;
    c.title = "Test";
    c.codes = std::move(codes);
    c.enabled = true;
    list.cheats.push_back(c);
    return list;
}

void RunCase(const Case& k, uint32_t ramSize = 0x10000) {
    SCOPED_TRACE(k.rule);
    const bool big = ConsoleOf(k.form) == CheatConsole::N64;
    Ram ram(ramSize, big);
    for (auto [o, v] : k.before)
        ram.Put(o, v);
    Ram expect = ram;
    for (auto [o, v] : k.after)
        expect.Put(o, v);
    auto engine = CheatEngine::For(k.form);
    engine->Load(OneCheat(k.form, k.codes), {0});
    EngineRun run;
    run.buttons = k.buttons;
    run.boot = k.boot;
    engine->Run(ram, run);
    for (uint32_t o = 0; o < ramSize; o += 4)
        if (ram.Get(o) != expect.Get(o)) ADD_FAILURE() << "word " << std::hex << o << " is " << ram.Get(o)
                                                       << ", not " << expect.Get(o);
}

TEST(Ps2EngineTest, RunsEachExtendedTypeAsPcsx2) {
    const CheatForm R = CheatForm::Raw;
    const Case cases[] = {
        {"0/1/2 write 8, 16 and 32 bits", R, {{0x100, 0x11111111}},
         {"00000100 000000AA", "10000102 0000BBBB", "20000104 CCCCCCCC"},
         {{0x100, 0xBBBB11AA}, {0x104, 0xCCCCCCCC}}},
        {"3 adds and subtracts at 8 and 16 bits", R, {{0x200, 0x00100010}},
         {"30000005 00000200", "30300001 00000202"}, {{0x200, 0x000F0015}}},
        {"3 with 32 bits takes the amount on its second line", R, {{0x300, 10}, {0x304, 10}},
         {"30400000 00000300", "00000005 00000000", "30500000 00000304", "00000003 00000000"},
         {{0x300, 15}, {0x304, 7}}},
        {"4 repeats a write n times, address + 4*s, value + i", R, {},
         {"40000400 00030002", "00000010 00000001"}, {{0x400, 0x10}, {0x408, 0x11}, {0x410, 0x12}}},
        {"5 copies n bytes", R, {{0x500, 0xDEADBEEF}, {0x504, 0x12345678}},
         {"50000500 00000006", "00000600 00000000"}, {{0x600, 0xDEADBEEF}, {0x604, 0x5678}}},
        {"5 copying across the end of RAM writes nothing", R, {{0x500, 0xDEADBEEF}},
         {"50000500 00000010", "0000FFF8 00000000"}, {}},
        {"6 follows one pointer and writes the value at pointer + offset", R, {{0x700, 0x00000800}},
         {"60000700 0000ABCD", "00010001 00000010"}, {{0x810, 0xABCD}}},
        {"6 follows three pointers, two offsets on each further line", R,
         {{0x700, 0x800}, {0x804, 0x900}, {0x908, 0xA00}},
         {"60000700 11223344", "00020003 00000004", "00000008 0000000C"}, {{0xA0C, 0x11223344}}},
        {"6 writes nothing when the last pointer is null", R, {{0x700, 0}},
         {"60000700 0000ABCD", "00020001 00000010"}, {}},
        {"7 ORs, ANDs and XORs at 8 and 16 bits", R, {{0x7F0, 0x0F0F00F0}},
         {"000007F0 00000000", "700007F0 0000000F", "700007F2 00310F00", "700007F2 00540001"},
         {{0x7F0, 0x0F01000F}}},
        {"D that holds runs the next line", R, {{0xD00, 0x1234}},
         {"D0000D00 00001234", "20000D04 00000001"}, {{0xD04, 1}}},
        {"D that fails skips yy lines, then the rest run", R, {{0xD00, 0x1234}},
         {"D0000D00 02001111", "20000D04 00000001", "20000D08 00000001", "20000D0C 00000001"},
         {{0xD0C, 1}}},
        {"D z=1 compares the byte; t=3 is greater than", R, {{0xD00, 0x00000050}},
         {"D0000D00 00310040", "20000D04 00000001"}, {{0xD04, 1}}},
        {"E is D with its fields moved: z, yy, value, then t and address", R, {{0xE00, 0x00000007}},
         {"E1010009 20000E00", "20000E04 00000001"}, {{0xE04, 1}}},
        {"C (PS2rd) off turns off the rest of the cheat", R, {{0xC00, 5}},
         {"20000C04 00000001", "C0000C00 00000006", "20000C08 00000001"}, {{0xC04, 1}}},
        {"9 hooks are a device's own and are skipped", R, {}, {"9010000C 0C0A9C04", "20000904 00000002"},
         {{0x904, 2}}},
    };
    for (const Case& k : cases)
        RunCase(k);
}

TEST(Ps2EngineTest, RunsPnachLinesByTypeAndPlace) {
    const CheatForm P = CheatForm::Pnach;
    const Case cases[] = {
        {"typed lines are written outside the engine, a pending test never skips them", P, {{0x100, 0}},
         {"patch=1,EE,D0000100,extended,00001111", "patch=1,EE,00000104,word,00000005",
          "patch=1,EE,20000108,extended,00000006", "patch=1,EE,2000010C,extended,00000007"},
         {{0x104, 5}, {0x10C, 7}}},
        {"big-endian and 64-bit types", P, {},
         {"patch=1,EE,00000200,beword,11223344", "patch=1,EE,00000208,double,AABBCCDD11223344",
          "patch=1,EE,00000210,bytes,01 02 03"},
         {{0x200, 0x44332211}, {0x208, 0x11223344}, {0x20C, 0xAABBCCDD}, {0x210, 0x030201}}},
        {"kseg0 and uncached addresses reach the same RAM", P, {},
         {"patch=1,EE,80000300,word,00000001", "patch=1,EE,20000304,word,00000002"},
         {{0x300, 1}, {0x304, 2}}},
        {"place 0 waits for boot", P, {}, {"patch=0,EE,00000400,word,00000001", "patch=1,EE,00000404,word,00000002"},
         {{0x404, 2}}},
        {"place 0 runs at boot, place 2 at boot and each frame", P, {},
         {"patch=0,EE,00000400,word,00000001", "patch=2,EE,00000404,word,00000002"}, {{0x400, 1}, {0x404, 2}},
         0, true},
    };
    for (const Case& k : cases)
        RunCase(k);
}

TEST(Ps2EngineTest, PointerCodeFollowsAnObjectThatMoved) {
    // The same code over two states: the object moved, the base pointer with it.
    auto engine = CheatEngine::For(CheatForm::Pnach);
    CheatList list =
        OneCheat(CheatForm::Pnach, {"patch=1,EE,60001000,extended,000003E7", "patch=1,EE,00020002,extended,00000020",
                                    "patch=1,EE,00000008,extended,00000000"});
    engine->Load(list, {0});
    for (uint32_t object : {0x4000u, 0x6000u}) {
        Ram ram(0x10000, false);
        ram.Put(0x1000, 0x3000);
        ram.Put(0x3020, object);
        engine->Run(ram, {});
        EXPECT_EQ(ram.Get(object + 8), 999u) << std::hex << object;
    }
}

TEST(Ps1EngineTest, RunsGameSharkCodesAsDuckStation) {
    const CheatForm D = CheatForm::DuckStation;
    const Case cases[] = {
        {"30/80/90 write 8, 16 and 32 bits at 80XXXXXX", D, {{0x100, 0x11111111}},
         {"30000100 00AA", "80000102 BBBB", "90000104 CCCCCCCC"}, {{0x100, 0xBBBB11AA}, {0x104, 0xCCCCCCCC}}},
        {"addresses past the RAM read its mirror", D, {}, {"80010100 0001"}, {{0x100, 1}}},
        {"10/11/20/21 increment and decrement once per frame", D, {{0x200, 0x01010005}},
         {"10000200 0003", "21000203 0001"}, {{0x200, 0x00010008}}},
        {"a failed D0 skips the next code", D, {{0x300, 7}}, {"D0000300 0008", "80000304 0001", "80000308 0001"},
         {{0x308, 1}}},
        {"a failed test in a chain skips the chain and the code after it", D, {{0x300, 7}},
         {"D0000300 0008", "D0000300 0007", "80000304 0001", "80000308 0001"}, {{0x308, 1}}},
        {"E2 compares the byte, less than", D, {{0x300, 7}}, {"E2000300 0008", "80000304 0001"}, {{0x304, 1}}},
        {"D4 runs the next code only with exactly those buttons", D, {}, {"D4000000 0840", "80000304 0001"},
         {{0x304, 1}}, 0x0840},
        {"D4 with other buttons held skips it", D, {}, {"D4000000 0840", "80000304 0001"}, {}, 0x0040},
        {"a failed C0 skips to the 00000000 FFFF line", D, {{0x400, 1}},
         {"C0000400 0002", "80000404 0001", "80000408 0001", "00000000 FFFF", "8000040C 0001"}, {{0x40C, 1}}},
        {"D6 runs its block while the buttons differ", D, {}, {"D6000000 0100", "80000404 0001"}, {{0x404, 1}}},
        {"50 slides a write: count, address step, value step", D, {},
         {"50000302 0001", "80000500 0010"}, {{0x500, 0x00110010}, {0x504, 0x0012}}},
        {"C2 copies bytes", D, {{0x600, 0xAABBCCDD}}, {"C2000600 0003", "80000700 0000"}, {{0x700, 0xBBCCDD}}},
        {"A7 writes when the old value is there", D, {{0x800, 0x1234}}, {"A7000800 12345678"}, {{0x800, 0x5678}}},
        {"F1 forces a value into its range", D, {{0x900, 0x0050}}, {"F1000900 00400010"}, {{0x900, 0x0040}}},
        {"51 is not run, and the codes after it are", D, {}, {"51000001 00000000", "80000A00 0001"}, {{0xA00, 1}}},
    };
    for (const Case& k : cases)
        RunCase(k);
}

TEST(Ps1EngineTest, A7RestoresWhenSwitchedOff) {
    auto engine = CheatEngine::For(CheatForm::DuckStation);
    engine->Load(OneCheat(CheatForm::DuckStation, {"A7000800 12345678"}), {0});
    Ram ram(0x1000, false);
    ram.Put(0x800, 0x1234);
    engine->Run(ram, {});
    EXPECT_EQ(ram.Get(0x800), 0x5678u);
    engine->SetEnabled(0, false, ram);
    EXPECT_EQ(ram.Get(0x800), 0x1234u);
}

TEST(N64EngineTest, RunsCodesAsMupen64Plus) {
    const CheatForm M = CheatForm::M64p;
    const Case cases[] = {
        {"80 and 81 write 8 and 16 bits, big-endian", M, {{0x100, 0x11111111}}, {"80000100 00AA", "81000102 BBBB"},
         {{0x100, 0xAA11BBBB}}},
        {"A0/A1 reach the same RAM", M, {}, {"A0000104 0001", "A1000106 0203"}, {{0x104, 0x01000203}}},
        {"a failed D0 skips the next code that is no test", M, {{0x200, 0x05000000}},
         {"D0000200 0006", "80000204 0001", "80000205 0001"}, {{0x204, 0x00010000}}},
        {"a chain of tests guards one code", M, {{0x200, 0x05000000}},
         {"D0000200 0006", "D1000200 0500", "80000204 0001", "80000205 0001"}, {{0x204, 0x00010000}}},
        {"D3 not-equal at 16 bits", M, {{0x200, 0x05000000}}, {"D3000200 0600", "80000204 0001"},
         {{0x204, 0x01000000}}},
        {"88 writes only while the GS button is held", M, {}, {"88000300 0001"}, {}},
        {"88 with the GS button held", M, {}, {"88000300 0001"}, {{0x300, 0x01000000}}, 1},
        {"D8 tests only with the GS button held", M, {{0x200, 0x05000000}}, {"D8000200 0005", "80000204 0001"},
         {}},
        {"F0/F1 write once at boot, never per frame", M, {}, {"F0000400 0001", "81000402 0002"},
         {{0x400, 0x00000002}}},
        {"F0 at boot", M, {}, {"F0000400 0001"}, {{0x400, 0x01000000}}, 0, true},
        {"50 repeats the next code, address + xx, value + vvvv", M, {},
         {"50000302 0001", "81000500 0010"}, {{0x500, 0x00100011}, {0x504, 0x00120000}}},
        {"an address past the RAM is not written", M, {}, {"81FFFFFE 0001"}, {}},
        // The emulator's halfword is a host 16-bit word at (address XOR 2) of little-endian words.
        {"81 at 4n+1: low byte at 4n, high byte at 4n+7", M, {{0x100, 0x11111111}, {0x104, 0x22222222}},
         {"81000101 ABCD"}, {{0x100, 0xCD111111}, {0x104, 0x222222AB}}},
        {"81 at 4n+3: low byte at 4n+2, high byte at 4n+1", M, {{0x100, 0x11111111}}, {"81000103 ABCD"},
         {{0x100, 0x11ABCD11}}},
        {"D1 at an odd address reads the same two bytes", M, {{0x100, 0xCD000000}, {0x104, 0x000000AB}},
         {"D1000101 ABCD", "80000200 0001"}, {{0x200, 0x01000000}}},
        {"an odd halfword with a byte past the RAM is not written", M, {}, {"8100FFFD ABCD"}, {}},
    };
    for (const Case& k : cases)
        RunCase(k);
}

TEST(N64EngineTest, SwitchedOffPutsBackWhatItsWritesReplaced) {
    auto engine = CheatEngine::For(CheatForm::M64p);
    engine->Load(OneCheat(CheatForm::M64p, {"81000100 0063", "80000103 0009"}), {0});
    Ram ram(0x1000, true);
    ram.Put(0x100, 0x00030005);
    engine->Run(ram, {});
    EXPECT_EQ(ram.Get(0x100), 0x00630009u);
    ram.Put(0x100, 0x00620009); // the game lowers it; the next frame puts it back
    engine->Run(ram, {});
    EXPECT_EQ(ram.Get(0x100), 0x00630009u);
    engine->SetEnabled(0, false, ram);
    engine->Run(ram, {});
    EXPECT_EQ(ram.Get(0x100), 0x00030005u) << "the values before the first write";
}

TEST(CheatEngineTest, NamesTheCodesItDoesNotRun) {
    auto ps1 = CheatEngine::For(CheatForm::DuckStation);
    ps1->Load(OneCheat(CheatForm::DuckStation, {"51000001 00000000", "8000100 12", "80001234 00??", "D7000000 00000040"}),
              {0});
    ASSERT_EQ(ps1->Notes().size(), 4u);
    EXPECT_EQ(ps1->NoteText(ps1->Notes()[0]),
              "\"Test\" line 1: code type 51 is a cheat-register operation; not run by this tool");
    EXPECT_NE(ps1->NoteText(ps1->Notes()[1]).find("not a code"), std::string::npos);
    EXPECT_NE(ps1->NoteText(ps1->Notes()[2]).find("option"), std::string::npos);
    auto ps2 = CheatEngine::For(CheatForm::Pnach);
    ps2->Load(OneCheat(CheatForm::Pnach, {"patch=1,EE,C0100000,extended,00000000", "patch=1,IOP,00001000,word,1",
                                          "patch=1,EE,00100000,quad,1"}),
              {0});
    ASSERT_EQ(ps2->Notes().size(), 3u);
    EXPECT_NE(ps2->Notes()[0].text.find("no PCSX2 type"), std::string::npos);
    EXPECT_NE(ps2->Notes()[1].text.find("IOP"), std::string::npos);
}

TEST(CheatEngineTest, HostileCodesStayInsideTheRam) {
    // A repeater of 65535 writes running off the end, a copy of 4 GiB, 65535 pointers to follow and a
    // slide stepping past the RAM: each is bounded and noted once.
    const Case cases[] = {
        {"PS2 repeater past the end", CheatForm::Raw, {}, {"4000FF00 FFFF0001", "00000001 00000001"}, {}},
        {"PS2 copy of 4 GiB", CheatForm::Raw, {}, {"50000000 FFFFFFFF", "00000100 00000000"}, {}},
        {"PS2 pointer chain with no lines left", CheatForm::Raw, {{0x10, 0x20}}, {"60000010 00000001", "0002FFFF 00000000"},
         {}},
        {"PS1 slide past the RAM", CheatForm::DuckStation, {}, {"5000FFFF 0000", "8000FF00 0001"}, {}},
    };
    for (const Case& k : cases) {
        Ram ram(0x10000, false);
        for (auto [o, v] : k.before)
            ram.Put(o, v);
        auto engine = CheatEngine::For(k.form);
        engine->Load(OneCheat(k.form, k.codes), {0});
        engine->Run(ram, {});
        engine->Run(ram, {});
        size_t outside = 0;
        for (const EngineNote& n : engine->Notes())
            outside += n.text.find("outside the RAM") != std::string::npos;
        EXPECT_LE(outside, 1u) << k.rule;
    }
}

TEST(CheatEngineTest, OneRunOverAnImageComesBackAsWrites) {
    ModeRecord ramMode = SysVars[MODE_N64_RAM_LE], elfMode = SysVars[MODE_PS2_ELF];
    ImageState img(ramMode);
    img.ELFData.assign(0x1000, 0);
    img.ELFSize = 0x1000;
    auto engine = CheatEngine::For(CheatForm::M64p);
    engine->Load(OneCheat(CheatForm::M64p, {"80000101 00AA", "81000106 BBBB"}), {0});
    std::vector<WordWrite> writes;
    std::string error;
    ASSERT_TRUE(RunCheatsOnImage(*engine, img, {}, writes, error)) << error;
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].position, 0x100u);
    EXPECT_EQ(writes[0].word, 0x00AA0000u); // the word as the list shows it
    EXPECT_EQ(writes[1].word, 0x0000BBBBu);
    EXPECT_EQ(LoadWord(img.ELFData.data(), 0x100, BO_LE32), 0u) << "the image is left for the caller to store";
    ImageState elf(elfMode);
    elf.ELFData.assign(16, 0), elf.ELFSize = 16;
    EXPECT_FALSE(RunCheatsOnImage(*CheatEngine::For(CheatForm::Pnach), elf, {}, writes, error));
    EXPECT_FALSE(RunCheatsOnImage(*CheatEngine::For(CheatForm::DuckStation), img, {}, writes, error));
    EXPECT_NE(error.find("PS1"), std::string::npos);
}

TEST(CheatEngineTest, ButtonNames) {
    uint32_t bits = 0;
    std::string error;
    EXPECT_TRUE(CheatButtons(CheatConsole::Ps1, "Start+cross", bits, error));
    EXPECT_EQ(bits, 0x0840u);
    EXPECT_TRUE(CheatButtons(CheatConsole::N64, "gs", bits, error));
    EXPECT_EQ(bits, 1u);
    EXPECT_FALSE(CheatButtons(CheatConsole::Ps2, "start", bits, error));
    EXPECT_FALSE(CheatButtons(CheatConsole::Ps1, "turbo", bits, error));
    EXPECT_NE(error.find("turbo"), std::string::npos);
}

} // namespace
