// Live memory: a 60-row page refreshed through PINE from a local server, a 32 MiB snapshot through
// PINE and through a shared-memory object, and `cp` of 32 MiB beside them. Targets: the page at
// most 2 ms, the PINE snapshot at most 1 s, the shared-memory snapshot (written to a file, as
// `snapshot -o` does) at most 3 times `cp`.
#include "BenchRatio.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/live/LiveImage.h"
#include "core/image/AtomicWriter.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PineServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr uint32_t kRam = 32u << 20;

fixtures::TempDir& Scratch() {
    static fixtures::TempDir dir;
    return dir;
}

fixtures::PineServer& Server() {
    static fixtures::PineServer server(Scratch().path("pcsx2.sock").string());
    static bool filled = false;
    if (!filled) {
        std::vector<uint8_t> ram(kRam);
        std::mt19937 rng(7);
        for (auto& b : ram)
            b = uint8_t(rng());
        server.Load(ram);
        filled = true;
    }
    return server;
}

void BM_PinePageRefresh(benchmark::State& state) {
    std::string error;
    ModeRecord mode;
    ImageState img(mode);
    LiveImage live;
    live.Attach(img, OpenPine(Server().path(), {}, error));
    std::vector<uint32_t> changed;
    uint32_t at = 0x100000;
    for (auto _ : state) {
        if (!live.Refresh(at, 60 * 4, changed, error)) state.SkipWithError(error.c_str());
        at = (at + 0x1F0) & 0xFFFFFC; // a page somewhere else each time, as scrolling does
    }
}

void BM_PineSnapshot(benchmark::State& state) {
    std::string error;
    ModeRecord mode;
    ImageState img(mode);
    LiveImage live;
    live.Attach(img, OpenPine(Server().path(), {}, error));
    std::vector<uint8_t> out;
    for (auto _ : state)
        if (!live.Snapshot(out, error)) state.SkipWithError(error.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kRam);
}

// A duckstation_<pid> object holding 32 MiB of RAM (the emulator's holds 2 or 8; the size is what
// is compared with cp).
struct ShmObject {
    ShmObject() {
        name = "/duckstation_" + std::to_string(getpid());
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ftruncate(fd, kRam) != 0) return;
        void* m = mmap(nullptr, kRam, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        std::mt19937 rng(9);
        for (uint32_t i = 0; i < kRam; i += 4) {
            uint32_t w = rng();
            std::memcpy(static_cast<uint8_t*>(m) + i, &w, 4);
        }
        munmap(m, kRam);
    }
    ~ShmObject() {
        close(fd);
        shm_unlink(name.c_str());
    }
    std::string name;
    int fd = -1;
};

// `sync`: the file is flushed to the disk before its rename, as the program's saves are; cp does
// not, so the run without it is the like-for-like one.
void BM_ShmSnapshotToFile(benchmark::State& state, bool sync) {
    static ShmObject object;
    LiveOptions opt;
    opt.duckstationRam = kRam;
    std::string error;
    const std::string out = Scratch().path("shm-snap.bin").string();
    for (auto _ : state) {
        ModeRecord mode;
        ImageState img(mode);
        LiveImage live;
        auto src = OpenDuckStation(std::to_string(getpid()), opt, error);
        if (!src) {
            state.SkipWithError(error.c_str());
            break;
        }
        live.Attach(img, std::move(src));
        if (!live.EnsureAll(error)) state.SkipWithError(error.c_str());
        AtomicWriter w;
        if (!sync) w.SkipSync();
        if (!w.Create(out)) state.SkipWithError("cannot create the snapshot file");
        WriteImageFile(w, img.ELFData, {}, 0, img.ELFSize);
        if (!w.Commit()) state.SkipWithError("cannot write the snapshot file");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRam);
}

void BM_Cp(benchmark::State& state) {
    const std::string from = Scratch().path("cp-from.bin").string(),
                      to = Scratch().path("cp-to.bin").string();
    {
        std::vector<uint8_t> data(kRam, 0x5A);
        Scratch().write("cp-from.bin", data);
    }
    const std::string cmd = "cp " + from + " " + to;
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kRam);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("pine/page-refresh-60-rows", BM_PinePageRefresh)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pine/snapshot-32MiB", BM_PineSnapshot)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("shm/snapshot-32MiB-to-file", BM_ShmSnapshotToFile, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("shm/snapshot-32MiB-to-file-synced", BM_ShmSnapshotToFile, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("cp/32MiB", BM_Cp)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) {
        auto i = reporter.times.find(name);
        return i == reporter.times.end() ? -1.0 : i->second;
    };
    // RatioReporter keeps each run in its own unit: microseconds for the page, milliseconds else.
    const double page = t("pine/page-refresh-60-rows"), pine = t("pine/snapshot-32MiB"),
                 shm = t("shm/snapshot-32MiB-to-file"), synced = t("shm/snapshot-32MiB-to-file-synced"),
                 cp = t("cp/32MiB");
    std::printf("\n%-34s %10s %10s\n", "", "measured", "target");
    if (page >= 0)
        std::printf("%-34s %8.3f ms %8s %s\n", "PINE 60-row page refresh", page / 1000, "2 ms",
                    page <= 2000 ? "met" : "MISSED");
    if (pine >= 0)
        std::printf("%-34s %8.1f ms %8s %s\n", "PINE 32 MiB snapshot", pine, "1000 ms",
                    pine <= 1000 ? "met" : "MISSED");
    if (shm >= 0 && cp > 0)
        std::printf("%-34s %8.1f ms %6.2fx cp (%.1f ms; target 3x) %s\n", "shared-memory 32 MiB snapshot",
                    shm, shm / cp, cp, shm <= 3 * cp ? "met" : "MISSED");
    if (synced >= 0 && cp > 0)
        std::printf("%-34s %8.1f ms %6.2fx cp (flushed to the disk first, as saves are; cp is not)\n",
                    "shared-memory snapshot, synced", synced, synced / cp);
    benchmark::Shutdown();
    return 0;
}
