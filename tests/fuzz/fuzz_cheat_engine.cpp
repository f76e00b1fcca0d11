// Arbitrary code lines run by each console's engine over a small RAM for a few frames, cheats
// switched off and on between them: every read and write stays inside the RAM, and a frame does a
// bounded amount of work. The same lines once over an image in each of the console's RAM modes
// come back as writes inside the image.
#include "core/codes/CheatEngine.h"
#include "core/codes/CheatList.h"
#include "core/image/ImageState.h"
#include "core/image/Modes.h"
#include "core/image/WordImage.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A RAM that traps on any access outside it and counts the bytes each frame touches.
class TrapRam final : public RamAccess {
  public:
    explicit TrapRam(uint32_t size) : bytes(size) {
        // Words that point into the RAM, zeros and junk, so pointer codes have chains to follow.
        for (uint32_t o = 0; o + 4 <= size; o += 4) {
            const uint32_t h = o * 2654435761u;
            const uint32_t v = h % 3 == 0 ? (h >> 4) % size : h % 3 == 1 ? 0 : h;
            for (int i = 0; i < 4; ++i)
                bytes[o + uint32_t(i)] = uint8_t(v >> (8 * i));
        }
    }
    uint32_t Size() const override { return uint32_t(bytes.size()); }
    bool Read(uint32_t offset, uint8_t* out, uint32_t n) override {
        Check(offset, n);
        for (uint32_t i = 0; i < n; ++i)
            out[i] = bytes[offset + i];
        return true;
    }
    void Write(uint32_t offset, const uint8_t* data, uint32_t n) override {
        Check(offset, n);
        for (uint32_t i = 0; i < n; ++i)
            bytes[offset + i] = data[i];
    }
    std::vector<uint8_t> bytes;
    uint64_t touched = 0;

  private:
    void Check(uint32_t offset, uint32_t n) {
        if (n == 0 || uint64_t(offset) + n > bytes.size()) __builtin_trap();
        touched += n;
    }
};

constexpr CheatForm kForms[] = {CheatForm::Pnach, CheatForm::Raw, CheatForm::DuckStation, CheatForm::M64p};

// Lines split into cheats at each line "--".
CheatList ListOf(CheatForm form, std::string_view text) {
    CheatList list;
    list.form = form;
    list.games.emplace_back();
    list.cheats.emplace_back();
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (line == "--") {
            list.cheats.emplace_back();
            list.cheats.back().title = "C" + std::to_string(list.cheats.size());
            continue;
        }
        list.cheats.back().codes.emplace_back(line);
    }
    return list;
}

void CheckHeld(const CheatEngine& e, uint32_t size) {
    for (size_t k = 0; k < e.Count(); ++k)
        for (uint32_t w : e.Held(k))
            if (w % 4 || w >= size) __builtin_trap();
    for (const EngineNote& n : e.Notes()) {
        if (n.cheat >= e.Count()) __builtin_trap();
        e.NoteText(n);
    }
}

void OverImages(CheatEngine& engine, const EngineRun& run, uint32_t size) {
    struct {
        uint32_t mode;
        uint32_t order;
    } const modes[] = {{MODE_PS2_RAM, BO_LE32}, {MODE_PS1_RAM, BO_LE32}, {MODE_N64_RAM_LE, BO_LE32},
                       {MODE_N64_RAM_BE, BO_BE32}, {MODE_N64_RAM_BE, BO_V64}};
    for (const auto& m : modes) {
        ImageState img(SysVars[m.mode]);
        img.Mode.ByteOrder = m.order;
        img.ELFData.assign(size, 0x5A);
        img.ELFSize = size - (size & 2); // a last word cut short
        std::string error;
        if (!ImageRunsCheats(img, engine.Console(), error)) continue;
        std::vector<WordWrite> writes;
        if (!RunCheatsOnImage(engine, img, run, writes, error)) __builtin_trap();
        for (const WordWrite& w : writes)
            if (w.position % 4 || w.position + 4 > img.ByteEnd()) __builtin_trap();
        for (uint8_t b : img.ELFData)
            if (b != 0x5A) __builtin_trap(); // left for the caller to store
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const CheatForm form = kForms[data[0] & 3];
    static const uint32_t kSizes[] = {0x10000, 0x10004, 0x20000, 0x200000};
    const uint32_t ramSize = kSizes[(data[0] >> 2) & 3];
    const int frames = 1 + (data[0] >> 4 & 3);
    const uint8_t toggles = data[1];
    EngineRun run;
    run.boot = data[2] & 1;
    run.buttons = data[2] & 2 ? 1u : data[2] & 4 ? 0x0840u : uint32_t(data[3]) << 8 | data[2];
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    CheatList list = ListOf(form, text);
    std::vector<size_t> which;
    for (size_t i = 0; i < list.cheats.size(); ++i)
        which.push_back(i);
    auto engine = CheatEngine::For(form);
    engine->Load(list, which);
    if (engine->Count() != list.cheats.size()) __builtin_trap();

    // The most one frame may touch: each line its largest repeat or copy (a 16-bit count, or the
    // whole RAM), and a switch-off putting back what every line wrote; and whatever the lines, the
    // engine's budget of reads and writes (a copied word is read and written).
    size_t lines = 0;
    for (const Cheat& c : list.cheats)
        lines += c.codes.size();
    const uint64_t bound = uint64_t(lines + 1) * (8u * 0x10000 + 2ull * ramSize + 1024);
    const uint64_t frameBound = std::min<uint64_t>(bound, (uint64_t(8) << 20) * 8 + 64);

    TrapRam ram(ramSize);
    for (int f = 0; f < frames; ++f) {
        ram.touched = 0;
        engine->Run(ram, run);
        if (ram.touched > frameBound) __builtin_trap();
        CheckHeld(*engine, ramSize);
        for (size_t k = 0; k < engine->Count(); ++k)
            if (toggles >> ((k + size_t(f)) & 7) & 1) engine->SetEnabled(k, !engine->Enabled(k), ram);
        if (ram.touched > 2 * bound) __builtin_trap();
    }
    for (size_t k = 0; k < engine->Count(); ++k)
        engine->SetEnabled(k, false, ram);
    engine->Run(ram, run);
    CheckHeld(*engine, ramSize);

    for (size_t k = 0; k < engine->Count(); ++k)
        engine->SetEnabled(k, true, ram);
    OverImages(*engine, run, data[3] & 1 ? 0x1000 + (data[3] & 6) : 0x10000);
    return 0;
}
