// The editor's commands as data, as the command line's verbs are: what each id does, and when its
// menu item is enabled and checked. Menu states are computed from these rows, never stored.
#pragma once
#include <cstdint>
#include <span>

struct Editor;

struct CommandRow {
    uint32_t id;
    void (*run)(Editor& ed, uint32_t param);
    bool (*enabled)(const Editor& ed); // null: always enabled
    bool (*checked)(const Editor& ed); // null: the item carries no check mark
};

// Each group of commands lists its rows in its own sources.
std::span<const CommandRow> MainCommandRows();     // MainCommands.cpp: files, view, modes, edit box
std::span<const CommandRow> EditLoopCommandRows(); // EditLoop.cpp: copy, paste, undo, follow, recent
std::span<const CommandRow> SymbolCommandRows();   // SymbolCommands.cpp: symbols and references
std::span<const CommandRow> CheatCommandRows();    // CheatCommands.cpp: the cheat search and list
std::span<const CommandRow> CodeCommandRows();     // CodeCommands.cpp: pnach, apply codes, compare
std::span<const CommandRow> DecodeCommandRows();   // DecodeCommands.cpp: the full coprocessor 2

// The decoding choices of the second settings file into force, once it is read.
void LoadDecodePrefs();

// The row of an id over every group; null for an id no group has.
const CommandRow* FindCommand(uint32_t id);
bool CommandEnabled(const Editor& ed, const CommandRow& row);
