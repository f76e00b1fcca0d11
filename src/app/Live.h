// The editor attached to a running game: the image is the game's RAM, the shown rows are read
// again ten times a second, edits and undo go into the game, and frozen words are written back on
// every refresh.
#pragma once
#include <cstdint>
#include <span>
#include <string>

struct Editor;
class LiveSource;

// Commands: Attach To Running Game..., Detach, Take Snapshot..., Freeze, Unfreeze, and the
// window's refresh (LIVE_REFRESH, every LiveRefreshMs).
constexpr int LiveRefreshMs = 100;

bool IsLive(const Editor& ed);
// The game's name as the caption shows it; empty when not attached.
std::string LiveTitle(const Editor& ed);
// Attaches to `target` (pine[:SLOT], duckstation[:PID], gdb:HOST:PORT; a GDB target in the mode in
// force for the window). A failure is shown in a message box and keeps the image as it was.
bool AttachToGame(Editor& ed, const std::string& target);
// The image stays as last read, as an image without a file.
void DetachGame(Editor& ed);
// The game's memory while the refresh runs (null when detached or the game is gone), for the
// cheats that run in it.
LiveSource* LiveGameSource(const Editor& ed);
// The whole RAM read again into the image; false with the reason.
bool ReadWholeGame(Editor& ed, std::string& error);

// While attached: the colours of a row whose word the game changed a moment ago, or that is
// frozen; false for a row drawn as usual.
bool LiveRowColors(const Editor& ed, uint32_t position, uint32_t& text, uint32_t& back);
// Ticks a changed word keeps its colour.
constexpr uint32_t LiveChangedTicks = 5;
