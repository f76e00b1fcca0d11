#include "app/About.h"

namespace {
// Four fixed pieces, the last one the credit line.
constexpr const char kAbout[] = "ELF Vorpane reads and patches MIPS code in PS2 executables and RAM dumps, "
                                "PS1 RAM dumps, N64 ROMs, N64 RAM dumps and PJ64 save states.\n\n"
                                "Double-click a value or an instruction to change it; Enter stores it and "
                                "moves on to the next word.\n\n"
                                "Save the image back to its file, or take the changed words away as PS2, "
                                "PS1 or N64 code lines.\n\n"
                                "Written by game hackers, for game hackers.";
} // namespace

const char* AboutText() {
    return kAbout;
}
