// The running game behind --live, once attached.
#pragma once
#include "cli/Options.h"

struct ScanSnapshot;
class LiveImage;
// The attachment made by LoadImageOrFail for --live (not attached otherwise).
LiveImage& CliLive();

// `headers --live`: what the target reports, as NAME<TAB>VALUE rows under its kind.
void PrintLiveHeaders(const ModeChoice& choice);

// Writes every marked word of the image into the game, each read back; Failure at the first word
// the game does not hold, saying how many went in before it. Returns the count written.
size_t WriteMarkedWordsLive();

// The running game's RAM, read whole, as a snapshot (its mode is then in force).
ScanSnapshot LiveScanSnapshot(const ModeChoice& choice);
