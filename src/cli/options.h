// Shared argument parsing of vorpane-cli: hex numbers, processors, register styles and modes.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Modes.h"

// Wrong usage: main prints the reason and the verb's usage, and exits with 2.
struct UsageError {
    std::string reason;
};
// The operation failed: main prints the message and exits with 1.
struct Failure {
    std::string message;
};

std::optional<uint32_t> ParseHex(const std::string& s); // 1 to 8 hex digits, optional 0x prefix
std::optional<uint32_t> ParseCpu(const std::string& s); // r5900 | r3000 | r4300i | hex code
std::optional<uint32_t> ParseRegs(const std::string& s); // 517..520 or the style words

uint32_t RequireHex(const std::string& what, const std::string& s);

// Arguments of one verb, consumed front to back.
class Args {
  public:
    Args(int argc, char** argv, int first);
    bool empty() const { return pos_ >= items_.size(); }
    const std::string& peek() const { return items_[pos_]; }
    std::string take() { return items_[pos_++]; }
    std::string value(const std::string& option); // the argument after an option, or UsageError
    bool wantsHelp() const;

  private:
    std::vector<std::string> items_;
    size_t pos_ = 0;
};

// Mode selection with per-field overrides, applied in order. Returns true when `opt` was one of them.
// Settings must have been prepared with PrepareCliSettings first.
bool TakeModeOption(const std::string& opt, Args& args, bool& haveMode);

// Default settings (as a first start) without reading or writing any settings file.
void PrepareCliSettings();

// Position of an address typed as in the editor's address cell.
uint32_t AddressToPosition(uint32_t address);

// Loads IMAGE under the mode in force as the editor's Open does; Failure when nothing was loaded.
void LoadImageOrFail(const std::string& path);

// Runs a core operation that reports through ShowMessage. When it returns false, Failure with the
// first message it showed (or `fallback`); messages of an operation that succeeded go to stderr.
void RunCore(const std::string& fallback, const std::function<bool()>& op);

// Arguments shared by the image verbs: the mode and its overrides, -o OUT and one IMAGE. Any other
// argument is offered to `extra` first (return false when it is not one of the verb's own).
struct ImageArgs {
    std::string image, out;
};
ImageArgs ParseImageArgs(Args& args, const std::function<bool(const std::string&, Args&)>& extra);

// Writes an export to OUT through `toFile` (the core's file writer, which reports its own failure),
// or to standard output through `toStream` when OUT is empty. Failure when nothing was written.
class TextWriter;
void WriteExport(const std::string& out, const std::function<int(const char*)>& toFile,
                 const std::function<void(TextWriter&)>& toStream);

// A row position inside the image (in an ELF mode: inside a code section); Failure otherwise.
void RequireMappedPosition(uint32_t address, uint32_t position);
