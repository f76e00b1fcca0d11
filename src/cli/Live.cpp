// --live: a running game's RAM as the image of list, search, refs, headers, patch and snapshot.
#include "cli/Live.h"

#include "core/image/ImageState.h"
#include "core/live/LiveImage.h"
#include "core/image/WordAccess.h"
#include "core/image/Marks.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstdio>

LiveImage& CliLive() {
    static LiveImage live;
    return live;
}

bool TakeLiveOption(const std::string& opt, Args& args, ModeChoice& choice) {
    if (opt == "--live") {
        if (!choice.live.empty()) throw UsageError{"--live given twice"};
        choice.live = args.value(opt);
        LiveTarget target;
        std::string error;
        if (!ParseLiveTarget(choice.live, target, error)) throw UsageError{error};
        return true;
    }
    if (opt == "--timeout") {
        std::string v = args.value(opt);
        bool digits = !v.empty() && v.size() <= 5;
        for (char c : v)
            digits = digits && c >= '0' && c <= '9';
        if (!digits || std::stoi(v) < 50 || std::stoi(v) > 60000)
            throw UsageError{"--timeout is milliseconds from 50 to 60000: '" + v + "'"};
        choice.liveTimeoutMs = std::stoi(v);
        return true;
    }
    return false;
}

void CheckLiveChoice(const ModeChoice& choice, bool haveImage) {
    if (choice.live.empty()) return;
    if (haveImage) throw UsageError{"--live stands in place of IMAGE"};
    LiveTarget target;
    std::string error;
    ParseLiveTarget(choice.live, target, error);
    if (target.kind == LiveTarget::Gdb) {
        if (!choice.haveMode)
            throw UsageError{"a GDB target needs --mode (ps2-ram, ps1-ram, n64-ram-le, n64-ram-be)"};
        if (choice.autoMode) throw UsageError{"--mode auto needs a file; give the GDB target's mode"};
    } else if (choice.haveMode) {
        throw UsageError{std::string("the ") + (target.kind == LiveTarget::Pine ? "PCSX2" : "DuckStation") +
                         " target gives its mode; --mode is for gdb targets"};
    }
}

void AttachLiveOrFail(VerbState& run, const ModeChoice& choice) {
    ImageState& img = run.image;
    LiveTarget target;
    std::string error;
    ParseLiveTarget(choice.live, target, error);
    LiveOptions opt;
    opt.timeoutMs = choice.liveTimeoutMs;
    auto source = OpenLive(target, run.mode(), opt, error);
    if (!source) throw Failure{error};
    LiveImage& live = CliLive();
    live.Attach(img, std::move(source));
    choice.ApplyOverrides(run); // --regs, --cpu and the rest apply to the target's mode too
    if (choice.liveOnDemand) return;
    if (!live.EnsureAll(error)) throw Failure{"Unable to read the game's RAM: " + error};
    if (live.Unreadable())
        std::fprintf(stderr, "%u of %u pages could not be read from the target; they read as 0\n",
                     live.Unreadable(), img.ELFSize / LiveImage::kPage);
}

void PrintLiveHeaders(const VerbState& run, const ModeChoice& choice) {
    LiveTarget target;
    std::string error;
    ParseLiveTarget(choice.live, target, error);
    LiveOptions opt;
    opt.timeoutMs = choice.liveTimeoutMs;
    auto source = OpenLive(target, run.mode(), opt, error);
    if (!source) throw Failure{error};
    LiveInfo info = source->Info();
    std::string text = "[" + info.kind + "]\n";
    for (const auto& r : info.rows)
        text += r.first + "\t" + r.second + "\n";
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw Failure{"Unable to write to standard output."};
}

size_t WriteMarkedWordsLive(const ImageState& img) {
    LiveImage& live = CliLive();
    const ModeRecord& m = img.mode();
    const uint32_t ws = EffectiveWordSize(m);
    size_t written = 0;
    for (uint32_t off = 0; off + 4 <= img.ELFSize; off += ws) {
        if (!GetBitFlag(img.ModData.data(), MarkIndex(img, off))) continue;
        std::string error;
        const uint32_t word = LoadWord(img.ELFData.data(), off, m.ByteOrder);
        const uint32_t addr = AddressOfPosition(m, off);
        if (!live.WriteWord(off, word, error))
            throw Failure{"Unable to write " + Hex8(word) + " at " + Hex8(addr) + " into the game: " + error +
                          " (" + std::to_string(written) + (written == 1 ? " word" : " words") +
                          " written before it)"};
        ++written;
    }
    return written;
}

void NeedLive(uint32_t position, uint64_t n) {
    LiveImage& live = CliLive();
    if (!live.Attached()) return;
    std::string error;
    if (!live.Ensure(position, uint32_t(std::min<uint64_t>(n, 0xFFFFFFFFu)), error))
        throw Failure{"Unable to read the game's RAM: " + error};
}

void EndLive() {
    CliLive().Detach();
}
