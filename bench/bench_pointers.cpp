// The pointer scan over two 32 MiB PS2 sessions of a game whose objects moved (bench/pointer_game.h):
// depth 4 with offsets up to 1000 (target: at most 3 s and 1 GiB), and depths 1 to 6, whose time
// should follow the partial chains kept rather than the levels walked over the memory.
#include "BenchRatio.h"

#include "core/search/PointerScan.h"

#include "pointer_game.h"

#include <cstdio>
#include <sys/resource.h>

namespace {

struct Game {
    std::vector<PointerSession> sessions;
};

const Game& TheGame() {
    static Game g = [] {
        Game g;
        auto a = std::make_shared<ScanSnapshot>(), b = std::make_shared<ScanSnapshot>();
        for (auto* s : {a.get(), b.get()}) {
            s->bytes.resize(PG_SIZE);
            s->size = PG_SIZE;
            s->mode = SysVars[MODE_PS2_RAM];
        }
        a->name = "a", b->name = "b";
        uint8_t* ram[2] = {a->bytes.data(), b->bytes.data()};
        uint32_t target[2];
        PgMake(ram, target);
        g.sessions = {{"a", target[0], {a}}, {"b", target[1], {b}}};
        return g;
    }();
    return g;
}

std::map<int, uint64_t> candidates, found;

void BM_Depth(benchmark::State& state) {
    const Game& g = TheGame();
    PointerOptions o;
    o.depth = uint32_t(state.range(0));
    std::string error;
    for (auto _ : state) {
        auto r = ScanPointers(g.sessions, o, error);
        if (!r) {
            state.SkipWithError(error.c_str());
            return;
        }
        candidates[int(o.depth)] = r->candidates;
        found[int(o.depth)] = r->found;
        bool truth = !r->chains.empty() && r->chains[0].base == PG_BASE && r->chains[0].depth == 2;
        if (o.depth >= 2 && !truth) state.SkipWithError("the game's chain is not the first result");
    }
    state.counters["kept"] = double(candidates[int(o.depth)]);
    state.counters["chains"] = double(found[int(o.depth)]);
}

} // namespace

int main(int argc, char** argv) {
    TheGame();
    benchmark::RegisterBenchmark("pointers/depth", BM_Depth)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    const double mib = double(ru.ru_maxrss) / 1024;
    std::printf("\nTwo 32 MiB sessions, offsets up to 1000 (the sessions themselves hold 64 MiB)\n");
    auto t = reporter.times.find("pointers/depth/4");
    if (t != reporter.times.end())
        std::printf("  depth 4: %7.1f ms %s, peak memory %.0f MiB %s\n", t->second,
                    t->second <= 3000 ? "(within 3 s)" : "(ABOVE 3 s)", mib,
                    mib <= 1024 ? "(within 1 GiB)" : "(ABOVE 1 GiB)");
    std::printf("  per depth: time, partial chains kept, chains found\n");
    for (int d = 1; d <= 6; ++d) {
        auto it = reporter.times.find("pointers/depth/" + std::to_string(d));
        if (it != reporter.times.end())
            std::printf("  %d %9.1f ms %10llu %8llu\n", d, it->second, (unsigned long long)candidates[d],
                        (unsigned long long)found[d]);
    }
    benchmark::Shutdown();
    return 0;
}
