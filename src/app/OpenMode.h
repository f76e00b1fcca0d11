// Open's offer of a built-in mode that can read the file.
#pragma once
#include <cstdint>
#include <string>

struct Editor;

// A built-in mode that can read `path` when the mode in force cannot (cmd 0 for none), with the
// question to ask.
struct ModeOffer {
    uint32_t cmd = 0;
    std::string question;
};
ModeOffer OfferedMode(Editor& ed, const std::string& path);
