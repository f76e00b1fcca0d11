// Cheats in a running game: the test PINE server's "game" lowers its lives every few milliseconds;
// an enabled infinite-lives cheat holds them at each refresh, and switched off lets them fall.
#include "core/codes/CheatEngine.h"
#include "core/codes/CheatList.h"
#include "core/live/LiveBatch.h"
#include "core/live/LiveSource.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PineServer.h"
#include "text/TextKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kLives = 0x100000;

CheatList Pnach(const std::string& text) {
    CheatList list;
    std::string error;
    EXPECT_TRUE(ReadCheatList(text, "", list, error)) << error;
    return list;
}

// One refresh: the engine's frame over the batch, its writes in one request.
void Refresh(CheatEngine& engine, LiveBatch& batch) {
    std::string error;
    ASSERT_TRUE(batch.Begin(error)) << error;
    engine.Run(batch, {});
    ASSERT_TRUE(batch.Flush(error)) << error;
}

TEST(LiveCheatsTest, AnEnabledCheatHoldsTheCounterAndOffLetsItFall) {
    fixtures::TempDir dir;
    fixtures::PineServer server(dir.path("pcsx2.sock").string());
    server.Poke32(kLives, 99);
    std::atomic<bool> stop{false};
    std::thread game([&] {
        while (!stop) {
            const uint32_t v = server.Peek32(kLives);
            if (v > 0) server.Poke32(kLives, v - 1);
            std::this_thread::sleep_for(2ms);
        }
    });
    LiveOptions opt;
    std::string error;
    auto source = OpenPine(server.path(), opt, error);
    ASSERT_TRUE(source);
    auto engine = CheatEngine::For(CheatForm::Pnach);
    engine->Load(Pnach("[Infinite Lives]\npatch=1,EE,20100000,extended,00000063\n"), {0});
    LiveBatch batch(*source);
    for (int i = 0; i < 20; ++i) {
        Refresh(*engine, batch);
        EXPECT_GE(server.Peek32(kLives), 60u) << "held near 99 at refresh " << i;
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(engine->Held(0), std::vector<uint32_t>{kLives});
    engine->SetEnabled(0, false, batch);
    // Off, the game lowers it past where the cheat held it (waited for, within a bound).
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.Peek32(kLives) >= 40 && std::chrono::steady_clock::now() < deadline) {
        Refresh(*engine, batch);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_LT(server.Peek32(kLives), 40u);
    stop = true;
    game.join();
}

TEST(LiveCheatsTest, ARefreshOfManyCheatsIsOneWriteRequestAndTestsReadOnce) {
    fixtures::TempDir dir;
    fixtures::PineServer server(dir.path("pcsx2.sock").string());
    std::string text, error;
    for (int i = 0; i < 100; ++i)
        text += "[C" + std::to_string(i) + "]\npatch=1,EE," + Hex8(0x20100000 + 0x40 * i) + ",extended,00000001\n";
    text += "[Test]\npatch=1,EE,D0200000,extended,00000000\npatch=1,EE,20200004,extended,00000007\n";
    CheatList list = Pnach(text);
    std::vector<size_t> all(list.cheats.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    auto source = OpenPine(server.path(), LiveOptions{}, error);
    ASSERT_TRUE(source);
    auto engine = CheatEngine::For(CheatForm::Pnach);
    engine->Load(list, all);
    LiveBatch batch(*source);
    Refresh(*engine, batch); // the first refresh finds what the test reads
    for (int i = 0; i < 3; ++i) {
        const int before = server.requests();
        Refresh(*engine, batch);
        EXPECT_EQ(server.requests() - before, 2) << "one read of the tested block, one write of all";
    }
    EXPECT_EQ(server.Peek32(0x100000 + 0x40 * 99), 1u);
    EXPECT_EQ(server.Peek32(0x200004), 7u);
}

} // namespace
