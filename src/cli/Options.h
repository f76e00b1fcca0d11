// Shared argument parsing of vorpane-cli: hex numbers, processors, register styles and modes.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/image/DisplayOptions.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "core/image/Symbols.h"

// Wrong usage: main prints the reason and the verb's usage, and exits with 2.
struct UsageError {
    std::string reason;
};
// The operation failed: main prints the message and exits with 1.
struct Failure {
    std::string message;
};

std::optional<uint32_t> ParseHex(const std::string& s); // 1 to 8 hex digits, optional 0x prefix
// Why `s` is no hex number for ParseHex: "more than 8 hex digits" or "not a hexadecimal number".
std::string HexProblem(const std::string& s);
std::optional<uint32_t> ParseCpu(const std::string& s);  // r5900 | r3000 | r4300i | hex code
std::optional<uint32_t> ParseRegs(const std::string& s); // 517..520 or the style words

uint32_t RequireHex(const std::string& what, const std::string& s);

// Arguments of one verb, consumed front to back.
class Args {
  public:
    Args(int argc, char** argv, int first);
    bool empty() const { return pos_ >= items_.size(); }
    const std::string& peek() const { return items_[pos_]; }
    std::string take() { return items_[pos_++]; }
    // The argument after an option, or UsageError; also when an option that takes one value was
    // given before.
    std::string value(const std::string& option);
    bool wantsHelp() const;

  private:
    std::vector<std::string> items_;
    std::vector<std::string> seen_; // options given so far that take one value
    size_t pos_ = 0;
};

// The whole of a text input (script, paste, code list, symbol file): standard input for "-", a
// regular file, or a pipe or FIFO read to its end; a leading UTF-8 byte-order mark left out.
// Failure "Unable to open WHAT PATH" with the reason on a second line otherwise (a directory:
// "PATH: is a directory").
std::string ReadTextInput(const std::string& path, const std::string& what);
// "standard input" for "-", else the path.
std::string InputName(const std::string& path);

// What one verb works on: the settings of a first start as its options edit them (no settings file
// is read or written: scripts must not depend on one), the decoding choices, and the image, which
// holds the mode in force.
struct VerbState {
    SettingsRecord settings = DefaultSettings();
    DecodeChoices decoding;
    ImageState image{settings.CurrentMode};
    ModeRecord& mode() { return image.Mode; }
    const ModeRecord& mode() const { return image.Mode; }
    // The register style, alignment and decoding choices as the options left them.
    void ShowAsGiven() { image.Show = ShowChoicesOf(settings, decoding); }
};

// Mode selection and per-field overrides as given on the command line. The mode goes first and the
// overrides after it in their order, wherever each stood among the arguments.
struct ModeChoice {
    bool haveMode = false, autoMode = false, byteOrderGiven = false;
    uint32_t modeCmd = 0;
    // --live TARGET: a running game in place of IMAGE; it gives the mode, but for a GDB target.
    std::string live;
    int liveTimeoutMs = 1000;
    // The verb reads the game's words it needs (NeedLive) instead of the whole RAM up front.
    bool liveOnDemand = false;
    std::vector<std::function<void(VerbState&)>> overrides;
    // Puts the mode (for auto, the one IMAGE's first bytes call for) and the overrides in force.
    void Apply(VerbState& run, const std::string& image = "") const;
    void ApplyOverrides(VerbState& run) const;
};
// A built-in mode's word as --mode takes it (not auto) into its command id; false for any other.
bool BuiltinModeCommand(const std::string& name, uint32_t& cmd);
// The mode command a file's first bytes call for (--mode auto): ELF magic, an N64 ROM in any of its
// layouts, or a save state by its signature; UsageError when they call for none.
uint32_t ModeCommandOfFile(const std::string& path);

// Returns true when `opt` was a mode option (taking its value from `args`).
bool TakeModeOption(const std::string& opt, Args& args, ModeChoice& choice);
// --live TARGET and --timeout MS (cli/Live.cpp).
bool TakeLiveOption(const std::string& opt, Args& args, ModeChoice& choice);
// Wrong usage of --live with the other arguments: an IMAGE beside it, a mode where the target gives it.
void CheckLiveChoice(const ModeChoice& choice, bool haveImage);
// Attaches the image to the running game and reads its whole RAM; Failure when nothing answers.
void AttachLiveOrFail(VerbState& run, const ModeChoice& choice);

// Position of an address typed as in the editor's address cell.
uint32_t AddressToPosition(const VerbState& run, uint32_t address);

// Loads IMAGE under the mode in force as the editor's Open does; Failure when nothing was loaded, or
// when an N64 ROM of no known layout was read without an explicit byte order (with
// `needRomHeader`, whatever the byte order).
void LoadImageOrFail(VerbState& run, const std::string& path, const ModeChoice& choice, bool needRomHeader = false);

// After LoadImageOrFail: the image's own names (ELF modes), then each symbol file; bad lines are
// reported on standard error and skipped. Failure when a file cannot be read.
void LoadSymbolsOrFail(VerbState& run, const std::vector<std::string>& files, SymbolFormat format = SymbolFormat::Auto);

// An address argument once the image and its names are loaded: hex, a name, or an expression
// (NAME+HEX, HEX-HEX). UsageError naming `what` otherwise.
uint32_t ResolveAddress(const VerbState& run, const std::string& what, const std::string& text);

// Standard error, once per name in a run: `name` reads as a hexadecimal number too, and was taken as
// the name.
void NoteNameClash(const std::string& name);

// "  PATH: reason" for a file that cannot be opened for reading ("" when it can).
std::string OpenProblem(const std::string& path);

// "Unable to open file (WHAT,1)." and, on a second line, the path and why it could not be created
// (call right after the failed create, while errno still tells).
std::string CreateFailure(const char* what, const std::string& path);

// Refuses (exit 2) an output path naming the same file as one of the inputs.
void RequireNotInput(const std::string& out, const std::vector<std::string>& inputs);

// Runs a core operation that reports through ShowMessage. When it returns false, Failure with the
// first message it showed (or `fallback`); messages of an operation that succeeded go to stderr.
void RunCore(const std::string& fallback, const std::function<bool()>& op);

// Arguments shared by the image verbs: the mode and its overrides, -o OUT and one IMAGE. Any other
// argument is offered to `extra` first (return false when it is not one of the verb's own).
struct ImageArgs {
    std::string image, out; // out "-" or empty: standard output
    ModeChoice mode;
    VerbState run; // the mode and overrides put in force
    std::vector<std::string> symbols;                // --symbols FILE, in order
    SymbolFormat symbolsFormat = SymbolFormat::Auto; // --symbols-format FORM
    bool symbolsFormatGiven = false;
    bool toStdout() const { return out.empty() || out == "-"; }
};
ImageArgs ParseImageArgs(Args& args, const std::function<bool(const std::string&, Args&)>& extra);

// Writes an export through `write` to OUT (as the core's file writer `what` does, nothing left behind
// on failure) or to standard output when OUT is empty or "-". Failure when nothing was written.
class AtomicWriter;
void WriteExport(const std::string& out, const char* what, const std::function<void(AtomicWriter&)>& write);

// The final flush and close of standard output; false when any write to it failed.
bool CloseStdout();

// A row position inside the image (in an ELF mode: inside a code section); Failure otherwise.
void RequireMappedPosition(const VerbState& run, uint32_t address, uint32_t position);

// --codes: ps2 | ps1 | n64 | pnach | text, as the export's code format.
uint32_t ParseCodeFormat(const std::string& s);
// Refuses (exit 2) pnach codes in a mode whose processor is not the R5900: the emulator runs PS2
// code only.
void RequireCodeFormatFits(const ModeRecord& m, uint32_t CodeFormat);
