// The New File dialog's behaviour: its mode list and the checks of "Create".
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/image/Messages.h"

struct NewFileItem {
    const char* text;
    uint32_t modeId; // a built-in RAW mode
};
extern const std::array<NewFileItem, 4> kNewFileItems;

// "Create" with mode item `selection` and the size box's text: 0 when refused (its message shown),
// else 0x300 OR the mode's ModeId, with the size in `size`.
int CreateNewFile(int selection, const std::string& sizeText, uint32_t& size, const MessageSink& message);
