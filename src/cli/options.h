// Shared argument parsing of vorpane-cli: hex numbers, processors, register styles and modes.
#pragma once
#include <cstdint>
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
