// The Custom Mode dialog's lists, the mode it shows and what "Set" stores.
#include "app/UserMode.h"

#include "app/HexEntry.h"
#include "text/TextKit.h"

const std::array<ModeListItem, 3> kFileTypeItems = {{{"RAW", 1}, {"ELF", 2}, {"N64 ROM", 4}}};
const std::array<ModeListItem, 3> kLanguageItems = {
    {{"R5900 (PS2)", 1}, {"R3000 (PS1)", 2}, {"R4300i (N64)", 4}}};
const std::array<ModeListItem, 3> kByteOrderItems = {{{"Little Endian 32-Bit (78563412", 1},
                                                      {"Little Endian 16-Bit (34127857, V64)", 2},
                                                      {"Big Endian (12345678)", 4}}};

std::string UserModeCaption(int slot) {
    if (slot != 0 && slot != 1) return "Custom Mode";
    return "Custom Mode - Custom " + std::to_string(slot + 1);
}

namespace {

int PositionOf(uint32_t value) {
    uint32_t pos = value >> 1;
    return pos < 3 ? int(pos) : -1;
}

// A list without a selection keeps the field as it was.
void StoreChoice(uint32_t& field, const std::array<ModeListItem, 3>& items, int pos) {
    if (pos >= 0 && pos < int(items.size())) field = items[size_t(pos)].value;
}

} // namespace

UserModeForm OpenUserMode(const ModeRecord& mode) {
    UserModeForm f;
    f.fileType = PositionOf(mode.FileType);
    f.language = PositionOf(mode.Language);
    f.byteOrder = PositionOf(mode.ByteOrder);
    f.headerSize = Hex8(mode.HeaderSize);
    f.virtualOffset = Hex8(mode.VirtualOffset);
    f.addressMask = Hex8(mode.AddressMask);
    return f;
}

int SetUserMode(const UserModeForm& form, ModeRecord& mode, const MessageSink& message) {
    const struct {
        const std::string& text;
        const char* refusal;
    } boxes[] = {
        {form.headerSize, "Header must be a hex value. WTF did you do?"},
        {form.virtualOffset, "Virtual Offset must be a hex value. WTF did you do?"},
        {form.addressMask, "Address Mask must be a hex value. WTF did you do?"},
    };
    for (const auto& b : boxes) {
        if (!hexentry::IsHexWindow(b.text)) {
            message(b.refusal, "Error");
            return 0;
        }
    }
    StoreChoice(mode.FileType, kFileTypeItems, form.fileType);
    StoreChoice(mode.Language, kLanguageItems, form.language);
    StoreChoice(mode.ByteOrder, kByteOrderItems, form.byteOrder);
    mode.HeaderSize = hexentry::GetHexWindow(form.headerSize);
    mode.VirtualOffset = hexentry::GetHexWindow(form.virtualOffset);
    mode.AddressMask = hexentry::GetHexWindow(form.addressMask);
    return 1;
}
