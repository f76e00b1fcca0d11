// The code engines: one per console, each running a cheat's codes over one frame the way its
// emulator does (PCSX2's pnach engine, DuckStation's GameShark engine, Mupen64Plus's cheat engine),
// over any RamAccess: an image, a save state's RAM, or a running game a refresh at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codes/CheatList.h"
#include "core/image/RamAccess.h"

struct ImageState;
struct WordWrite;

// A code the engine refuses or does not run, or one that reached outside the RAM when it ran.
struct EngineNote {
    size_t cheat; // index into the engine's cheats
    size_t line;  // index into that cheat's code lines
    std::string text;
};

struct EngineRun {
    // The codes an emulator applies once at boot (pnach place 0 and 2, N64 F0/F1) run as well:
    // a one-shot run over an image. A running game is past its boot.
    bool boot = false;
    // The buttons held, in the console's own bits (CheatButtons); none by default.
    uint32_t buttons = 0;
};

class CheatEngine {
  public:
    virtual ~CheatEngine() = default;
    // The engine of the list's console, reading code lines as the list's form writes them.
    static std::unique_ptr<CheatEngine> For(CheatForm form);

    // Takes the cheats to run, in order, each enabled; their lines are checked once and the ones
    // refused or not run are noted.
    void Load(const CheatList& list, const std::vector<size_t>& which);
    size_t Count() const { return cheats_.size(); }
    const std::string& Title(size_t k) const { return cheats_[k].title; }
    bool Enabled(size_t k) const { return cheats_[k].enabled; }
    // Switching a cheat off restores the words the emulator restores: DuckStation's A7/A8 codes at
    // once, Mupen64Plus's replaced values at the next Run.
    void SetEnabled(size_t k, bool on, RamAccess& mem);

    // One frame: every enabled cheat in order.
    void Run(RamAccess& mem, const EngineRun& run);

    const std::vector<EngineNote>& Notes() const { return notes_; }
    // "TITLE" line N: TEXT, one per note.
    std::string NoteText(const EngineNote& n) const;
    // The words (RAM offsets, aligned to 4) cheat k wrote in the last Run.
    const std::vector<uint32_t>& Held(size_t k) const { return cheats_[k].held; }
    bool BigEndian() const { return bigEndian_; }
    CheatConsole Console() const { return console_; }

  protected:
    explicit CheatEngine(CheatConsole console) : bigEndian_(console == CheatConsole::N64), console_(console) {}

    struct Code {
        uint32_t a = 0, v = 0; // the code's two numbers
        uint64_t wide = 0;     // pnach: the value of a 64-bit or bytes patch
        std::string bytes;     // pnach bytes patch
        uint16_t line = 0;     // index of the code line
        uint8_t kind = 0;      // engine's own
        uint8_t place = 1;     // pnach
        bool skip = false;     // refused or not run: noted at Load
        bool noted = false;    // reached outside the RAM once already
        std::optional<uint16_t> old; // Mupen64Plus: the value its write replaced
    };
    struct Compiled {
        std::string title;
        std::vector<Code> codes;
        bool enabled = true, wasEnabled = false;
        std::vector<uint32_t> held;
    };

    // The console's reading of a cheat's lines; lines refused or not run are noted and skipped.
    virtual void Compile(const Cheat& cheat, Compiled& out) = 0;
    virtual void RunAll(const EngineRun& run) = 0;
    virtual void Disabled(Compiled&) {}

    void Note(size_t cheat, size_t line, std::string text) { notes_.push_back({cheat, line, std::move(text)}); }
    // Parses "XXXXXXXX YYYY" / "XXXXXXXX YYYYYYYY" (any blanks between); false when it is not.
    static bool TwoNumbers(std::string_view s, uint32_t& a, uint32_t& v, size_t maxValueDigits = 8);

    // Console-order access to the RAM at an offset; outside it reads 0 and writes nothing, noting
    // the code once.
    uint32_t Rd(uint32_t off, int size);
    void Wr(uint32_t off, uint32_t value, int size);
    bool InRam(uint32_t off, uint32_t n) const { return uint64_t(off) + n <= mem_->Size(); }
    void Outside(Code& c, uint32_t address);

    RamAccess* mem_ = nullptr;
    Compiled* current_ = nullptr;
    size_t currentIndex_ = 0;
    std::vector<Compiled> cheats_;
    std::vector<EngineNote> notes_;
    bool bigEndian_;
    CheatConsole console_;
};

// Button names for --buttons and the window: PS1 (DuckStation's D4 bits) Select L3 R3 Start Up
// Right Down Left L2 R2 L1 R1 Triangle Circle Cross Square; N64 "gs" (the GameShark button). The
// PS2 engine has no button codes. False with the reason for a name the console has not.
bool CheatButtons(CheatConsole console, std::string_view names, uint32_t& bits, std::string& error);

// Runs the engine once over an image in a RAM mode (a dump or a save state's RAM). The image is
// left as it was; the words that changed come back as marked writes for the caller to store as
// one step (History::Apply, CommitWords). False with the reason for an image the engine cannot
// run over (an ELF or ROM mode, another console's processor).
bool RunCheatsOnImage(CheatEngine& engine, ImageState& img, const EngineRun& run, std::vector<WordWrite>& writes,
                      std::string& error);
// Whether the image's mode is a RAM the console's engine runs over; the reason when it is not.
bool ImageRunsCheats(const ImageState& img, CheatConsole console, std::string& error);
