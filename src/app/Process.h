// The process's settings, one set for every window: the 356-byte record in force, a first start's
// defaults, the file they come from and go to, and the decoding choices (ELFVorpane.ini).
#pragma once
#include <string>

#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"

struct ProcessSettings {
    SettingsRecord settings;
    SettingsRecord defaults;
    std::string iniFile;
    DecodeChoices decoding;
};
extern ProcessSettings TheProcess;
// The names the editor's code reads them by.
inline SettingsRecord& Settings = TheProcess.settings;
inline SettingsRecord& Defaults = TheProcess.defaults;
inline std::string& INIFile = TheProcess.iniFile;
inline DecodeChoices& Decoding = TheProcess.decoding;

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
