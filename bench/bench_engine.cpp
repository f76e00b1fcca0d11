// The code engines: one frame of 1,000 mixed codes over a 32 MiB RAM, and the requests a live
// refresh of 100 enabled cheats adds against the test PINE server.
#include "core/codes/CheatEngine.h"
#include "core/codes/CheatList.h"
#include "core/live/LiveBatch.h"
#include "core/live/LiveSource.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PineServer.h"
#include "text/TextKit.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

class FlatRam final : public RamAccess {
  public:
    explicit FlatRam(uint32_t size) : bytes(size) {}
    uint32_t Size() const override { return uint32_t(bytes.size()); }
    bool Read(uint32_t o, uint8_t* out, uint32_t n) override {
        std::memcpy(out, bytes.data() + o, n);
        return true;
    }
    void Write(uint32_t o, const uint8_t* d, uint32_t n) override { std::memcpy(bytes.data() + o, d, n); }
    std::vector<uint8_t> bytes;
};

// 1,000 codes in 100 cheats: writes, increments, tests, bitwise, repeaters, copies, pointers.
CheatList Mixed() {
    std::string text;
    for (int c = 0; c < 100; ++c) {
        text += "[Cheat " + std::to_string(c) + "]\n";
        const uint32_t base = 0x100000 + 0x1000 * uint32_t(c);
        auto line = [&](uint32_t a, uint32_t v) { text += "patch=1,EE," + Hex8(a) + ",extended," + Hex8(v) + "\n"; };
        line(0x20000000 | base, 0x3F800000);
        line(0x10000000 | (base + 4), 0x0063);
        line(0x00000000 | (base + 6), 0x09);
        line(0x30000001, base + 8);
        line(0xD0000000 | (base + 12), 0x00000000);
        line(0x20000000 | (base + 16), 1);
        line(0x70000000 | (base + 20), 0x0010000F);
        line(0x40000000 | (base + 0x100), 0x00080001);
        line(0x00000005, 0x00000001); // the repeater's second line
        line(0x20000000 | (base + 24), 2);
    }
    CheatList list;
    std::string error;
    ReadCheatList(text, "", list, error);
    return list;
}

void BM_EngineFrame1000Codes32MiB(benchmark::State& state) {
    FlatRam ram(0x2000000);
    CheatList list = Mixed();
    std::vector<size_t> all(list.cheats.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    auto engine = CheatEngine::For(CheatForm::Pnach);
    engine->Load(list, all);
    for (auto _ : state) {
        engine->Run(ram, {});
        benchmark::ClobberMemory();
    }
    state.counters["codes"] = 1000;
}
BENCHMARK(BM_EngineFrame1000Codes32MiB)->Unit(benchmark::kMicrosecond);

void BM_LiveRefresh100Cheats(benchmark::State& state) {
    fixtures::TempDir dir;
    fixtures::PineServer server(dir.path("pcsx2.sock").string());
    std::string text, error;
    for (int i = 0; i < 100; ++i)
        text += "[C" + std::to_string(i) + "]\npatch=1,EE," + Hex8(0x20100000 + 0x40 * uint32_t(i)) +
                ",extended,00000063\n";
    CheatList list;
    ReadCheatList(text, "", list, error);
    std::vector<size_t> all(list.cheats.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    auto source = OpenPine(server.path(), LiveOptions{}, error);
    auto engine = CheatEngine::For(CheatForm::Pnach);
    engine->Load(list, all);
    LiveBatch batch(*source);
    int64_t refreshes = 0;
    const int before = server.requests();
    for (auto _ : state) {
        batch.Begin(error);
        engine->Run(batch, {});
        batch.Flush(error);
        ++refreshes;
    }
    state.counters["requests_per_refresh"] = double(server.requests() - before) / double(refreshes);
}
BENCHMARK(BM_LiveRefresh100Cheats)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
