// Command ids of the main window: menu items, mode items and the window's refresh.
#pragma once
#include <cstdint>

#include "app/Process.h"
#include "core/image/Settings.h"

enum : uint32_t {
    MNU_OPEN = 512,
    MNU_SAVE = 513,
    MNU_SAVEAS = 514,
    MNU_FONT = 515,
    MNU_DEFAULTFONT = 516,
    MNU_REGS_DOLLAR_LOWER = 517,
    MNU_REGS_DOLLAR_UPPER = 518,
    MNU_REGS_UPPER = 519,
    MNU_REGS_NUMBERED = 520,
    MNU_ALIGN = 521,
    MNU_HEADERS = 528,
    MNU_GOTO = 529,
    MNU_SEARCH = 530,
    MNU_SAVETEXT = 531,
    MNU_SAVECHANGES = 532,
    MNU_CODES_PS2 = 533,
    MNU_CODES_PS1 = 534,
    MNU_CODES_N64 = 535,
    MNU_NEW = 536,
    MNU_SAVEPAGE = 537,
    MNU_BGCOLOR = 544,
    MNU_EDITTEXTCOLOR = 545,
    MNU_EDITBGCOLOR = 546,
    MNU_ABOUT = 547,

    // Mode items: 0x300 OR ModeId.
    MNU_PS2_ELF = ModeCommand(MODE_PS2_ELF),
    MNU_PS2_RAM = ModeCommand(MODE_PS2_RAM),
    MNU_N64_ROM = ModeCommand(MODE_N64_ROM),
    MNU_N64_RAM_LE = ModeCommand(MODE_N64_RAM_LE),
    MNU_N64_RAM_BE = ModeCommand(MODE_N64_RAM_BE),
    MNU_N64_PJ64 = ModeCommand(MODE_N64_PJ64),
    MNU_PS1_ELF = ModeCommand(MODE_PS1_ELF),
    MNU_PS1_RAM = ModeCommand(MODE_PS1_RAM),
    // The save-state modes, beyond the described table (ModeIds 8 to 11).
    MNU_P2S = 776,
    MNU_DUCKSTATION = 777,
    MNU_PJ64 = 778,
    MNU_M64P = 779,
    MNU_CUSTOM1 = ModeCommand(MODE_CUSTOM1),
    MNU_CUSTOM2 = ModeCommand(MODE_CUSTOM2),

    // Beyond the menus above. The editing loop:
    MNU_COPY = 1024,
    MNU_COPYWORDS = 1025,
    MNU_COPY_PS2 = 1026,
    MNU_COPY_PS1 = 1027,
    MNU_COPY_N64 = 1028,
    MNU_COPY_PNACH = 1029,
    MNU_PASTE = 1030,
    MNU_UNDO = 1031,
    MNU_REDO = 1032,
    MNU_RESTORE = 1033,
    MNU_FILLNOP = 1034,
    MNU_FOLLOW = 1035,
    MNU_BACK = 1036,
    MNU_FORWARD = 1037,
    MNU_NEXTMARK = 1038, // the next / previous marked word
    MNU_PREVMARK = 1039,
    MNU_RECENT1 = 1040, // to MNU_RECENT1 + 7, most recent first
    // Symbols and references:
    MNU_LOADSYMBOLS = 1056,
    MNU_NAMESINOPS = 1057,
    MNU_SAVETEXT_LABELS = 1058,
    MNU_FINDREFS = 1059,
    MNU_NAMEADDRESS = 1060,
    MNU_EXPORTSYMBOLS = 1061,
    MNU_FINDFUNCTIONS = 1062,
    MNU_NAMESFROMBUILD = 1063,
    // Codes in and out:
    MNU_CODES_PNACH = 1072,
    MNU_APPLYCODES = 1073,
    MNU_COMPARE = 1074,
    // Windows:
    MNU_OPENWINDOW = 1088,
    MNU_EXIT = 1089,
    // Decoding:
    MNU_FULLCOP2 = 1104,
    // The cheat search:
    MNU_CHEATSEARCH = 1200,
    MNU_CHEATS = 1201, // View > Cheats...
    // A running game:
    MNU_ATTACH = 1328,
    MNU_DETACH = 1329,
    MNU_SNAPSHOT = 1330,
    MNU_FREEZE = 1331,
    MNU_UNFREEZE = 1332,
    LIVE_REFRESH = 1333, // internal: the window's refresh timer
};

// Menu item states as GetMenuState gives them.
enum : uint32_t { MS_ENABLED = 0, MS_GREYED = 3, MS_CHECKED = 8 };
