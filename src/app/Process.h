// The process's settings, one set for every window: the 356-byte record in force, a first start's
// defaults, the file they come from and go to, and the decoding choices (ELFVorpane.ini).
#pragma once
#include <string>

#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"

extern SettingsRecord Settings;
extern SettingsRecord Defaults;
extern std::string INIFile;
extern DecodeChoices Decoding;

// Defaults as a first start has them, and Settings read from INIFile (the defaults where it is
// missing or damaged).
void LoadProcessSettings();
// Settings into INIFile; a file that cannot be written is left as it was.
void SaveProcessSettings();
// How the settings in force show an image's code.
inline ShowChoices ProcessShowChoices() {
    return ShowChoicesOf(Settings, Decoding);
}

// Every process-wide record as before start-up (for tests).
void ResetState();
