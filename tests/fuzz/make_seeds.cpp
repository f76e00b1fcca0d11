// Writes the seed corpora of the harnesses from the fixture builder: make_seeds DIR.
#include "fixtures/Fixtures.h"
#include "fixtures/StateFixtures.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using fixtures::Bytes;

static void Put(const fs::path& dir, const std::string& name, const Bytes& b) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

static Bytes Prefixed(uint8_t pick, const Bytes& b) {
    Bytes out{pick};
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    fs::path root = argv[1];
    std::vector<uint32_t> code = {0x27BDFFF0, 0xAFBF0000, 0x3C088012, 0x35083456, 0x0C040000,
                                  0x8FBF0000, 0x03E00008, 0x27BD0010, 0x46000000, 0x70A627C8};
    Bytes codeLE = fixtures::WordsToBytes(code, 1);
    Bytes elfData(0x200, 0);
    std::copy(codeLE.begin(), codeLE.end(), elfData.begin() + 0x100);
    Bytes elf = fixtures::MakeElf(0x00100000, {{0, 0, 0, 0, 0}, {1, 6, 0x00100000, 0x100, 0x100}}, elfData);

    Put(root / "elf", "ps2.elf", elf);
    Bytes symElf =
        fixtures::MakeElfWithSymbols(0x00100000, {{0, 0, 0, 0, 0}, {1, 6, 0x00100000, 0x100, 0x100}}, elfData,
                                     {{"main", 0x00100000}, {"data", 0x00100080, 0x01}});
    Put(root / "symbols", "elf", Prefixed(1, symElf));
    const std::string symText =
        "# map\n80100000 main\nfunc_80100010 = 0x80100010; // type:func\n; c\nbad line\n";
    Put(root / "symbols", "text", Prefixed(0, Bytes(symText.begin(), symText.end())));
    Put(root / "loadfile", "ps2elf", Prefixed(0, elf));
    Put(root / "loadfile", "ps2ram", Prefixed(1, codeLE));
    for (uint32_t order : {1u, 2u, 4u})
        Put(root / "loadfile", "rom" + std::to_string(order),
            Prefixed(2, fixtures::MakeN64Rom("SEED ROM", code, order)));
    Put(root / "loadfile", "pj64", Prefixed(5, fixtures::MakePj64Save(code)));
    Put(root / "loadfile", "ps1ram", Prefixed(7, codeLE));
    Put(root / "loadfile", "custom", Prefixed(0x80, Bytes(32, 1)));

    // pointers: PS1, depth 2, offsets to 0x80, targets 0x608 and 0x708 in two 2 KiB snapshots
    // where [[0x100]+20]+8 reaches both.
    {
        Bytes p = {0x01, 2, 0x20, 0x08, 0x06, 0, 0, 0x08, 0x07, 0, 0};
        for (int k = 0; k < 2; ++k) {
            Bytes ram(0x800, 0);
            const uint32_t obj = k ? 0x300 : 0x400, player = k ? 0x700 : 0x600;
            fixtures::PutWord(ram, 0x100, 0x80000000 + obj, 1);
            fixtures::PutWord(ram, obj + 0x20, 0x80000000 + player, 1);
            fixtures::PutWord(ram, obj + 0x30, 0x80000000 + obj, 1);
            p.insert(p.end(), ram.begin(), ram.end());
        }
        Put(root / "pointers", "ps1", p);
        p[0] = 0x00; // the same bytes read as PS2 RAM
        Put(root / "pointers", "ps2", p);
    }

    Bytes settings(356, 0);
    settings[0x1B] = 0x30;
    settings[0xFC] = 0x05, settings[0xFD] = 0x02, settings[0x100] = 8;
    settings[0x108] = 4, settings[0x10C] = 1, settings[0x110] = 1, settings[0x120] = 1;
    Put(root / "settings", "defaults", settings);
    Put(root / "settings", "short", Bytes(settings.begin(), settings.begin() + 100));
    // Every field at its worst: styles and codes no item has, a zero word size, placements far
    // off screen, an unterminated face name; and files of odd lengths.
    Bytes worst = settings;
    auto put32 = [&](size_t o, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            worst[o + size_t(i)] = uint8_t(v >> (8 * i));
    };
    for (size_t i = 0x1C; i < 0x3C; ++i)
        worst[i] = 'W';
    put32(0x00, 0x80000000);
    for (uint32_t o : {0x8Cu, 0x90u, 0xC4u, 0xC8u})
        put32(o, 0xFFFFFFF0);
    for (uint32_t base : {0x98u, 0xD0u})
        for (uint32_t f = 3; f < 11; ++f)
            put32(base + 4 * f, f % 2 ? 0x7FFFFFF0 : 0x80000010);
    put32(0xFC, 0xFFFFFFFF);
    put32(0x100, 5);
    put32(0x108, 0), put32(0x10C, 0x80), put32(0x110, 0), put32(0x114, 0xFFFFFFFF), put32(0x120, 3);
    Put(root / "settings", "worst", worst);
    Put(root / "settings", "one", Bytes{0x7F});
    Put(root / "settings", "355", Bytes(worst.begin(), worst.end() - 1));
    Bytes big(4096, 0xA5);
    std::copy(worst.begin(), worst.end(), big.begin());
    Put(root / "settings", "4096", big);

    Put(root / "asm", "addiu", Bytes{1,   0,   0,   0x10, 0,   5,   8,   'a', 'd', 'd', 'i', 'u',
                                     ' ', 's', 'p', ',',  's', 'p', ',', 'f', 'f', 'f', '0'});
    Put(root / "asm", "lw",
        Bytes{2, 0, 0, 0, 0x80, 6, 0, 'L', 'W', ' ', 'A', '0', ',', '0', '0', '1', '0', '(', 'S', 'P', ')'});
    Put(root / "asm", "beq",
        Bytes{4,   0,   0,   0x10, 0,   7,   8,   'B', 'E', 'Q', 'L', ' ', 'Z', 'E', 'R',
              'O', ',', 'Z', 'E',  'R', 'O', ',', '0', '0', '1', '0', '0', '0', '0', '8'});
    // Code lists, the first byte picking the mode.
    auto text = [](uint8_t pick, const std::string& t) { return Prefixed(pick, Bytes(t.begin(), t.end())); };
    Put(root / "codes", "ps2",
        text(1, "// ps2\r\n00000001 000000AA\r\n10000002 0000BBBB\r\n20000004 27BDFFF0\r\n"
                "D0000000 00000001\r\nBEEFC0DE 00000000\r\n20000008 00000001\r\n"));
    Put(root / "codes", "pnach",
        text(0, "gametitle=x\r\n[g]\r\npatch=1,EE,00100004,word,1\r\n"
                "patch=1,EE,20100010,extended,12345678\r\npatch=1,EE,00200001,byte,7F\r\n"));
    Put(root / "codes", "ps1", text(5, "80000000 1234\n30000003 0056\nD0000000 0001\n"));
    Put(root / "codes", "n64", text(3, "80000003 0012\n81000100 3456\nA1000102 789A\nDE000400 0000\n"));
    auto plain = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
    Put(root / "prefs", "ini",
        plain("recent1=/home/u/game.elf\nrecent2=/tmp/dump.bin\nunknown.key=kept\n# junk\n=x\n"));
    Put(root / "paste", "block",
        plain(std::string("\0\020\0\0\0", 5) +
              "# block\n00000010 24040001  ADDIU a0, zero, 1\n20: j 40\naddiu a1, zero, 2\n0000ABCD\n"));
    // Save states, each small once compressed (the runs cap inputs at 64 KiB): the usual entries
    // with little beside the RAM, every compression.
    const Bytes ps2 = fixtures::StateRam(32u << 20), ps1 = fixtures::StateRam(2u << 20),
                n64 = fixtures::StateRam(8u << 20), n64small = fixtures::StateRam(4u << 20);
    for (uint16_t m : {0, 8, 14, 93, 95}) {
        if (m == 0) continue; // 32 MiB stored is past any run's cap
        auto items = fixtures::P2sItems(ps2, m);
        for (auto& it : items)
            if (it.name != "eeMemory.bin" && it.data.size() > 256) it.data.resize(256);
        Put(root / "state_p2s", "method" + std::to_string(m), fixtures::MakeZip(items));
    }
    for (uint32_t type : {1u, 2u, 3u})
        Put(root / "state_duckstation", "type" + std::to_string(type), fixtures::MakeDuckStation(ps1, type));
    Put(root / "state_pj64", "zip", fixtures::MakePj64Zip(fixtures::MakePj64State(n64small, false)));
    Put(root / "state_pj64", "zip-newer", fixtures::MakePj64Zip(fixtures::MakePj64State(n64, true)));
    Bytes plainPj = fixtures::MakePj64State(n64small, true);
    plainPj.resize(0x1000);
    Put(root / "state_pj64", "plain-start", plainPj);
    Put(root / "state_m64p", "gzip", fixtures::MakeM64p(n64));

    // The live harnesses: a pick byte, then everything the emulator says, in the order the client
    // asks. PINE: u32 total length, result byte (0 OK, FF failure), then each command's result.
    auto cat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto le32 = [](uint32_t v) { return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; };
    auto pine = [&](const Bytes& body) { return cat(cat(le32(uint32_t(body.size() + 5)), {0}), body); };
    auto pineText = [&](const std::string& t) { return pine(cat(cat(le32(uint32_t(t.size() + 1)), plain(t)), {0})); };
    const Bytes pineFail{5, 0, 0, 0, 0xFF}, word{0x78, 0x56, 0x34, 0x12};
    const Bytes identity = cat(cat(cat(pineText("PCSX2 v2.2.0"), pineText("SEED GAME")),
                                   cat(pineText("SLUS-20001"), pineText("1a2b3c4d"))),
                               cat(pineText("1.00"), pine(le32(1))));
    const Bytes bios = cat(cat(pineText("PCSX2 v2.2.0"), cat(cat(pineFail, pineFail), cat(pineFail, pineFail))),
                           pine(le32(0)));
    Bytes page(0x1000);
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = uint8_t(i * 13 + 5);
    auto pineSession = [&](uint8_t pick, const Bytes& before, const Bytes& back, const Bytes& after) {
        const Bytes read = pine(Bytes(page.begin() + (pick & 7), page.end()));
        return cat(cat(cat(Bytes{pick}, before), cat(read, pine({}))), cat(pine(back), after));
    };
    Put(root / "live_pine", "session", pineSession(0, identity, word, identity));
    Put(root / "live_pine", "misaligned", pineSession(0x23, identity, word, bios));
    Put(root / "live_pine", "bios", pineSession(0, bios, word, bios));
    Put(root / "live_pine", "not-kept", pineSession(8, {}, {0, 0, 0, 0}, {}));
    Bytes refusals{8};
    for (int i = 0; i < 10; ++i)
        refusals = cat(refusals, pineFail);
    Put(root / "live_pine", "refusals", refusals);

    // GDB: $DATA#CS with CS the sum of DATA mod 256, acknowledged with '+' until no-ack mode.
    auto gdb = [&](const std::string& d) {
        static const char* hex = "0123456789abcdef";
        uint8_t sum = 0;
        for (char c : d)
            sum = uint8_t(sum + uint8_t(c));
        return plain("$" + d + "#" + hex[sum >> 4] + hex[sum & 15]);
    };
    auto hexOf = [](const Bytes& b, size_t from, size_t n) {
        static const char* hex = "0123456789abcdef";
        std::string s;
        for (size_t i = from; i < from + n; ++i)
            s += hex[b[i] >> 4], s += hex[b[i] & 15];
        return s;
    };
    const Bytes noAck = cat(cat(plain("+"), gdb("PacketSize=4000;QStartNoAckMode+;swbreak+")),
                            cat(cat(plain("+"), gdb("OK")), gdb("S05")));
    const Bytes tail = cat(cat(gdb("OK"), gdb("78563412")), gdb("OK"));
    Put(root / "live_gdb", "no-ack", cat(cat(Bytes{0}, noAck), cat(gdb(hexOf(page, 0, page.size())), tail)));
    // Without a PacketSize the client asks in small pieces, each answered and acknowledged.
    Bytes acked = cat(cat(Bytes{1}, cat(plain("+"), gdb("swbreak+;hwbreak+"))), cat(plain("+"), gdb("T05")));
    for (size_t at = 0; at < page.size(); at += 184)
        acked = cat(acked, cat(plain("+"), gdb(hexOf(page, at, std::min<size_t>(184, page.size() - at)))));
    for (const char* r : {"OK", "78563412", "OK"})
        acked = cat(acked, cat(plain("+"), gdb(r)));
    Put(root / "live_gdb", "acked", acked);
    // A page of zeros in run-length form: a character, '*', and 29 plus how many more follow.
    std::string runs;
    for (size_t left = 0x2000; left > 0;) {
        const size_t k = std::min<size_t>(left, 98);
        runs += k > 1 ? "0*" + std::string(1, char(29 + k - 1)) : "0";
        left -= k;
    }
    Put(root / "live_gdb", "runs", cat(cat(Bytes{2}, noAck), cat(gdb(runs), tail)));
    Put(root / "live_gdb", "refused",
        cat(cat(Bytes{0}, noAck), cat(cat(gdb("E14"), gdb("E01")), cat(gdb("E.unmapped"), gdb("OK")))));
    Put(root / "live_gdb", "bad-checksum",
        cat(cat(Bytes{1}, cat(plain("+"), gdb("PacketSize=4000"))), cat(cat(plain("+"), gdb("S05")),
            cat(cat(plain("+$00#ff+"), gdb(hexOf(page, 0, page.size()))), cat(plain("+"), tail)))));
    return 0;
}
