// The About text, built once from the program's version.
#include "app/About.h"

namespace {
// Four fixed pieces, the last one the credit line.
constexpr const char kAbout[] = "ELF Vorpane reads and patches MIPS code in PS2 executables and RAM dumps, "
                                "PS1 RAM dumps, N64 ROMs, N64 RAM dumps and save states.\n\n"
                                "Double-click a value or an instruction to change it; Enter stores it and "
                                "moves on to the next word.\n\n"
                                "Save the image back to its file, or export the changed words as cheat "
                                "codes.\n\n"
                                "Written by game hackers for game hackers.";
} // namespace

const char* AboutText() {
    return kAbout;
}
