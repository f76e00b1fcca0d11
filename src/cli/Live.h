// The running game behind --live, once attached.
#pragma once
#include "cli/Options.h"

#include <cstdint>

class LiveImage;
// The attachment made by LoadImageOrFail for --live (not attached otherwise).
LiveImage& CliLive();

// `headers --live`: what the target reports, as NAME<TAB>VALUE rows under its kind.
void PrintLiveHeaders(const VerbState& run, const ModeChoice& choice);

// Writes every marked word of the image into the game, each read back; Failure at the first word
// the game does not hold, saying how many went in before it. Returns the count written.
size_t WriteMarkedWordsLive(const ImageState& img);

// The game's bytes [position, position + n) read into the image, once; nothing when not attached.
void NeedLive(uint32_t position, uint64_t n);
// Ends the attachment: the game is told to run on.
void EndLive();
