// Commands beyond the described menus, each group in its own sources; MainCommand hands them every
// id it does not handle itself.
#pragma once
#include <cstdint>

class Prefs;
struct Editor;

// Each returns true when it handled the id.
bool EditLoopCommand(Editor& ed, uint32_t id, uint32_t param); // EditLoop.cpp: copy, paste, undo, follow...
bool SymbolCommand(Editor& ed, uint32_t id, uint32_t param);   // SymbolCommands.cpp: symbols and references
bool CodeCommand(Editor& ed, uint32_t id, uint32_t param); // CodeCommands.cpp: pnach, apply codes, compare

// The second settings file (ELFVorpane.ini beside the settings file): read when the main window
// starts, written when it closes.
Prefs& EditorPrefs();
