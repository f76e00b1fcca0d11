#include "core/codes/CheatEngine.h"

#include "core/codes/CheatEngines.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/WordImage.h"
#include "isa/Processors.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

std::unique_ptr<CheatEngine> CheatEngine::For(CheatForm form) {
    switch (ConsoleOf(form)) {
    case CheatConsole::Ps2: return MakePs2Engine(form == CheatForm::Raw);
    case CheatConsole::Ps1: return MakePs1Engine();
    case CheatConsole::N64: return MakeN64Engine();
    }
    return nullptr;
}

void CheatEngine::Load(const CheatList& list, const std::vector<size_t>& which) {
    cheats_.clear();
    notes_.clear();
    for (size_t i : which) {
        if (i >= list.cheats.size()) continue;
        Compiled c;
        c.title = list.cheats[i].title.empty() ? "(untitled)" : list.cheats[i].title;
        currentIndex_ = cheats_.size();
        Compile(list.cheats[i], c);
        cheats_.push_back(std::move(c));
    }
}

void CheatEngine::SetEnabled(size_t k, bool on, RamAccess& mem) {
    if (k >= cheats_.size() || cheats_[k].enabled == on) return;
    cheats_[k].enabled = on;
    if (!on) {
        mem_ = &mem;
        current_ = &cheats_[k];
        currentIndex_ = k;
        Disabled(cheats_[k]);
    }
}

void CheatEngine::Run(RamAccess& mem, const EngineRun& run) {
    mem_ = &mem;
    for (Compiled& c : cheats_)
        c.held.clear();
    RunAll(run);
    for (Compiled& c : cheats_) {
        std::sort(c.held.begin(), c.held.end());
        c.held.erase(std::unique(c.held.begin(), c.held.end()), c.held.end());
    }
}

std::string CheatEngine::NoteText(const EngineNote& n) const {
    const std::string& t = n.cheat < cheats_.size() ? cheats_[n.cheat].title : std::string("?");
    return "\"" + t + "\" line " + std::to_string(n.line + 1) + ": " + n.text;
}

bool CheatEngine::TwoNumbers(std::string_view s, uint32_t& a, uint32_t& v, size_t maxValueDigits) {
    s = TrimBlanks(s);
    if (s.size() < 9) return false;
    if (HexRun(s, a, 8) != 8) return false;
    s.remove_prefix(8);
    size_t blanks = 0;
    while (blanks < s.size() && IsSpaceOrTab(s[blanks]))
        ++blanks;
    if (blanks == 0) return false;
    s = TrimBlanks(s.substr(blanks));
    if (s.empty() || s.size() > maxValueDigits) return false;
    return HexRun(s, v, 8) == s.size();
}

uint32_t CheatEngine::Rd(uint32_t off, int size) {
    uint8_t b[4] = {};
    if (!InRam(off, uint32_t(size))) return 0;
    mem_->Read(off, b, uint32_t(size));
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v |= uint32_t(b[i]) << (8 * (bigEndian_ ? size - 1 - i : i));
    return v;
}

void CheatEngine::Wr(uint32_t off, uint32_t value, int size) {
    if (!InRam(off, uint32_t(size))) return;
    uint8_t b[4];
    for (int i = 0; i < size; ++i)
        b[i] = uint8_t(value >> (8 * (bigEndian_ ? size - 1 - i : i)));
    mem_->Write(off, b, uint32_t(size));
    if (current_) {
        current_->held.push_back(off & ~3u);
        if ((off & 3u) + uint32_t(size) > 4) current_->held.push_back((off + uint32_t(size) - 1) & ~3u);
    }
}

void CheatEngine::Outside(Code& c, uint32_t address) {
    if (c.noted) return;
    c.noted = true;
    Note(currentIndex_, c.line,
         "address " + Hex8(address) + " is outside the RAM (" + Hex8(mem_->Size()) + " bytes); not written");
}

// ---- buttons -----------------------------------------------------------------------------------

bool CheatButtons(CheatConsole console, std::string_view names, uint32_t& bits, std::string& error) {
    static const struct {
        const char* name;
        uint32_t bit;
    } ps1[] = {{"select", 0x0100}, {"l3", 0x0200},     {"r3", 0x0400},     {"start", 0x0800},
               {"up", 0x1000},     {"right", 0x2000},  {"down", 0x4000},   {"left", 0x8000},
               {"l2", 0x0001},     {"r2", 0x0002},     {"l1", 0x0004},     {"r1", 0x0008},
               {"triangle", 0x10}, {"circle", 0x0020}, {"cross", 0x0040},  {"x", 0x0040},
               {"square", 0x0080}};
    bits = 0;
    while (!names.empty()) {
        size_t cut = names.find_first_of(",+ ");
        std::string name(names.substr(0, cut));
        names.remove_prefix(cut == std::string_view::npos ? names.size() : cut + 1);
        if (name.empty()) continue;
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
        bool found = false;
        if (console == CheatConsole::Ps1)
            for (const auto& b : ps1)
                if (name == b.name) bits |= b.bit, found = true;
        if (console == CheatConsole::N64 && name == "gs") bits |= 1, found = true;
        if (!found) {
            error = console == CheatConsole::Ps2
                        ? "PCSX2's engine has no button codes (a joker reads the pad in memory): '" + name + "'"
                    : console == CheatConsole::Ps1
                        ? "no PS1 button '" + name +
                              "' (Select L3 R3 Start Up Right Down Left L2 R2 L1 R1 Triangle Circle Cross Square)"
                        : "no N64 button '" + name + "' (the only one the engine reads is gs, the GameShark button)";
            return false;
        }
    }
    return true;
}

// ---- one run over an image ------------------------------------------------------------------

namespace {

// The image's bytes as the console's RAM. Every word a write touches is kept as it was, so the run
// can be handed back as writes and the bytes put back.
class ImageRam final : public RamAccess {
  public:
    ImageRam(ImageState& img, bool bigEndian) : img_(img) {
        const uint32_t order = img.mode().ByteOrder;
        const bool littleImage = order == BO_LE32;
        swap_ = order == BO_V64 ? 1 : littleImage == bigEndian ? 3 : 0;
        size_ = img.ByteEnd() & ~3u;
    }
    uint32_t Size() const override { return size_; }
    bool Read(uint32_t offset, uint8_t* out, uint32_t n) override {
        for (uint32_t i = 0; i < n; ++i)
            out[i] = img_.ELFData[(offset + i) ^ swap_];
        return true;
    }
    void Write(uint32_t offset, const uint8_t* data, uint32_t n) override {
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t p = (offset + i) ^ swap_, w = p & ~3u;
            if (!kept_.count(w)) kept_.emplace(w, LoadRaw(w));
            img_.ELFData[p] = data[i];
        }
    }
    // The changed words as writes, the bytes put back as they were.
    std::vector<WordWrite> Collect() {
        std::vector<WordWrite> out;
        std::vector<uint32_t> words;
        for (auto& [w, v] : kept_)
            words.push_back(w);
        std::sort(words.begin(), words.end());
        for (uint32_t w : words) {
            const uint32_t now = LoadRaw(w), before = kept_[w];
            if (now != before) out.push_back({w, LoadWord(img_.ELFData.data(), w, img_.mode().ByteOrder), true});
            std::memcpy(img_.ELFData.data() + w, &before, 4);
        }
        kept_.clear();
        return out;
    }

  private:
    uint32_t LoadRaw(uint32_t w) const {
        uint32_t v;
        std::memcpy(&v, img_.ELFData.data() + w, 4);
        return v;
    }
    ImageState& img_;
    uint32_t swap_ = 0, size_ = 0;
    std::unordered_map<uint32_t, uint32_t> kept_;
};

} // namespace

bool ImageRunsCheats(const ImageState& img, CheatConsole console, std::string& error) {
    const ModeRecord& m = img.mode();
    const uint8_t cpu = ProcessorOf(m.Language);
    const uint8_t want = console == CheatConsole::Ps2 ? CPU_R5900 : console == CheatConsole::Ps1 ? CPU_R3000 : CPU_R4300;
    if (m.FileType == FT_ELF || m.FileType == FT_N64ROM) {
        error = "cheats run over a RAM image (a RAM dump or a save state), not over an ELF or a ROM";
        return false;
    }
    if (cpu != want) {
        error = std::string("these are ") + ConsoleName(console) + " cheats; the image's mode is not a " +
                ConsoleName(console) + " RAM mode";
        return false;
    }
    if (m.ByteOrder != BO_LE32 && m.ByteOrder != BO_BE32 && m.ByteOrder != BO_V64) {
        error = "the mode has no byte order the engine can read";
        return false;
    }
    if (img.ByteEnd() < 4) {
        error = "the image is empty";
        return false;
    }
    return true;
}

bool RunCheatsOnImage(CheatEngine& engine, ImageState& img, const EngineRun& run, std::vector<WordWrite>& writes,
                      std::string& error) {
    writes.clear();
    if (!ImageRunsCheats(img, engine.Console(), error)) return false;
    ImageRam ram(img, engine.BigEndian());
    engine.Run(ram, run);
    writes = ram.Collect();
    error.clear();
    return true;
}
