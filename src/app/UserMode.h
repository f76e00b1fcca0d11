// The Custom Mode dialog's behaviour: its lists, what it shows for a mode and what "Set" stores.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/Process.h"
#include "core/image/Messages.h"
#include "core/image/Settings.h"

struct ModeListItem {
    const char* text;
    uint32_t value;
};
extern const std::array<ModeListItem, 3> kFileTypeItems;
extern const std::array<ModeListItem, 3> kLanguageItems;
extern const std::array<ModeListItem, 3> kByteOrderItems;

// What the dialog's controls hold. A list position of -1 has no selection.
struct UserModeForm {
    int fileType = -1, language = -1, byteOrder = -1;
    std::string headerSize, virtualOffset, addressMask;
};

// The dialog's caption: it names the custom slot it edits (0 or 1); -1 when opened on its own.
std::string UserModeCaption(int slot);

// The controls at open: each list at position (value >> 1), the boxes "%08X".
UserModeForm OpenUserMode(const ModeRecord& mode);
// "Set": checks the boxes in order, stopping at the first refusal with its message; then stores the
// fields into `mode` (ModeId and WordSize untouched). 1 when stored, 0 when refused.
int SetUserMode(const UserModeForm& form, ModeRecord& mode, const MessageSink& message);
