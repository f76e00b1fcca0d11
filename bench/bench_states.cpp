// Opening and saving a PCSX2 state of 32 MiB of Zstandard-compressed RAM, side by side with the
// zstd command decompressing the same data to /dev/null and compressing the same RAM at level 3.
// Targets: open at most 1.5 times `zstd -d`, save at most 1.5 times `zstd -3`.
// Beside them, a Project64 zip whose state comes after many large entries of other data, opened
// side by side with the same state zipped alone: telling the entries apart should cost little.
#include "BenchRatio.h"

#include "core/image/Edit.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/files/SaveStates.h"
#include "core/image/Settings.h"
#include "fixtures/StateFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr size_t kRam = 32u << 20;

// A game's RAM as it looks: code, tables of small numbers and floats, zero-filled heap.
fixtures::Bytes GameRam() {
    fixtures::Bytes ram(kRam, 0);
    uint32_t seed = 1;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    static const uint32_t ops[] = {0x27BD0000, 0x8FA20000, 0xAFA30000, 0x24420000, 0x3C020000, 0x0C000000,
                                   0x10400000, 0x00000000, 0x03E00008, 0x00431021, 0x7FA20000, 0x46000002};
    for (size_t o = 0x100000; o < 0x700000; o += 4) {
        uint32_t r = next();
        fixtures::PutWord(ram, o, ops[(r >> 8) % 12] | ((r >> 16) & 0x3FF), 1);
    }
    for (size_t o = 0x700000; o < 0x1100000; o += 4) {
        uint32_t r = next();
        fixtures::PutWord(ram, o, (r >> 28) < 8 ? (r >> 20) & 0xFF : (r & 0x3FFFFFFF) | 0x3F000000, 1);
    }
    return ram;
}

struct Files {
    fixtures::TempDir dir;
    std::string state, ram, zst, out;
    Files() {
        const fixtures::Bytes r = GameRam();
        state = dir.write("game.p2s", fixtures::MakeP2s(r, 93));
        ram = dir.write("eeMemory.bin", r);
        zst = dir.write("eeMemory.zst", fixtures::Compress(93, r));
        out = dir.path("saved.p2s").string();
    }
};

// 24 entries of 8 MiB before the state, each compressed as the emulator compresses its own.
struct Pj64Files {
    fixtures::TempDir dir;
    std::string many, alone;
    Pj64Files() {
        const fixtures::Bytes game = GameRam();
        const fixtures::Bytes rdram(game.begin() + 0x100000, game.begin() + 0x900000);
        const fixtures::Bytes state = fixtures::MakePj64State(rdram, true);
        std::vector<fixtures::ZipItem> items;
        for (int i = 0; i < 24; ++i) {
            const size_t at = size_t(i % 3) * 0x800000;
            items.push_back({"extra" + std::to_string(i) + ".bin",
                             fixtures::Bytes(game.begin() + long(at), game.begin() + long(at) + 0x800000), 8});
        }
        items.push_back({"Game.pj", state, 8});
        many = dir.write("many.pj.zip", fixtures::MakeZip(items));
        alone = dir.write("alone.pj.zip", fixtures::MakeZip({{"Game.pj", state, 8}}));
    }
};

Pj64Files& ThePj64Files() {
    static Pj64Files f;
    return f;
}

void OpenPj64(benchmark::State& st, bool many) {
    ModeRecord mode;
    SelectBuiltinMode(ModeCommand(MODE_PJ64), mode);
    for (auto _ : st) {
        ImageState img(mode);
        if (!OpenImage(img, many ? ThePj64Files().many : ThePj64Files().alone, 0)) std::abort();
        benchmark::DoNotOptimize(img.ELFData.data());
    }
}

Files& TheFiles() {
    static Files f;
    return f;
}

void Run(const std::vector<std::string>& argv, const std::string& input) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), 0, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 1, 0);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&fa);
    int status;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void ZstdDecompress(benchmark::State& st) {
    for (auto _ : st)
        Run({"zstd", "-d", "-q", "-c"}, TheFiles().zst);
}

void ZstdCompress(benchmark::State& st) {
    for (auto _ : st)
        Run({"zstd", "-3", "-q", "-c"}, TheFiles().ram);
}

void Open(benchmark::State& st) {
    ModeRecord mode;
    SelectBuiltinMode(ModeCommand(MODE_P2S), mode);
    for (auto _ : st) {
        ImageState img(mode);
        if (!OpenImage(img, TheFiles().state, 0)) std::abort();
        benchmark::DoNotOptimize(img.ELFData.data());
    }
}

void Save(benchmark::State& st) {
    ModeRecord mode;
    SelectBuiltinMode(ModeCommand(MODE_P2S), mode);
    ImageState img(mode);
    if (!OpenImage(img, TheFiles().state, 0)) std::abort();
    CommitWord(img, 0x100000, 0x24020005);
    for (auto _ : st)
        if (SaveImageFile(img, TheFiles().out.c_str(), 0) == 0) std::abort();
}

} // namespace

int main(int argc, char** argv) {
    TheFiles();
    benchmark::RegisterBenchmark("zstd -d", ZstdDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("open p2s", Open)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("zstd -3", ZstdCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("save p2s", Save)->Unit(benchmark::kMillisecond)->UseRealTime();
    ThePj64Files();
    benchmark::RegisterBenchmark("open pj64 zip, state alone", OpenPj64, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("open pj64 zip, 24 entries first", OpenPj64, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        auto x = reporter.times.find(a), y = reporter.times.find(b);
        return x == reporter.times.end() || y == reporter.times.end() || y->second <= 0 ? -1.0
                                                                                        : x->second / y->second;
    };
    const double open = ratio("open p2s/real_time", "zstd -d/real_time"), save = ratio("save p2s/real_time", "zstd -3/real_time");
    std::printf("\nopen / zstd -d: %.2f %s\n", open, open >= 0 && open <= 1.5 ? "(within target 1.5)" : "(ABOVE TARGET)");
    std::printf("save / zstd -3: %.2f %s\n", save, save >= 0 && save <= 1.5 ? "(within target 1.5)" : "(ABOVE TARGET)");
    const double pj = ratio("open pj64 zip, 24 entries first/real_time", "open pj64 zip, state alone/real_time");
    std::printf("pj64 zip of 24 more entries / alone: %.2f %s\n", pj,
                pj >= 0 && pj <= 1.5 ? "(within target 1.5)" : "(ABOVE TARGET)");
    benchmark::Shutdown();
    return 0;
}
