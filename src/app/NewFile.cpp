// The New File dialog's mode list and the checks "Create" makes.
#include "app/NewFile.h"

#include "app/HexEntry.h"

const std::array<NewFileItem, 4> kNewFileItems = {{
    {"PS2 Raw", 1},
    {"PS1 Raw", 7},
    {"N64 Raw (Little Endian)", 3},
    {"N64 Raw (Big Endian)", 4},
}};

int CreateNewFile(int selection, const std::string& sizeText, uint32_t& size, const MessageSink& message) {
    if (selection < 0 || selection >= int(kNewFileItems.size())) selection = 0;
    uint32_t m = kNewFileItems[size_t(selection)].modeId;
    if (!hexentry::IsHexWindow(sizeText)) {
        message("Size value must be hex, numnut.", "Error");
        return 0;
    }
    uint32_t n = hexentry::GetHexWindow(sizeText);
    if (n == 0) {
        message("You can't make a 0 byte file, fucknut!", "Error");
        return 0;
    }
    if (n % 4 != 0) {
        message("Hey asshole, it's supposed to be 4-byte aligned data. i.e. The size should end in 0,4,8,C.",
                "Error");
        return 0;
    }
    size = n;
    return int(0x300 | m);
}
