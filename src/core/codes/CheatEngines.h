// The three engines behind CheatEngine::For.
#pragma once
#include <memory>

class CheatEngine;

// PCSX2's: typed pnach lines and `extended` codes; `rawList` reads the lines of a raw PS2 list
// (every line an extended code, and PS2rd's C test).
std::unique_ptr<CheatEngine> MakePs2Engine(bool rawList);
// DuckStation's GameShark engine.
std::unique_ptr<CheatEngine> MakePs1Engine();
// Mupen64Plus's.
std::unique_ptr<CheatEngine> MakeN64Engine();
