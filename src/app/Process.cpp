// The process's settings.
#include "app/Process.h"

ProcessSettings TheProcess;

void LoadProcessSettings() {
    Defaults = DefaultSettings();
    Settings = LoadSettings(INIFile);
}

void SaveProcessSettings() {
    SaveSettings(INIFile, Settings);
}

void ResetState() {
    TheProcess = ProcessSettings{};
}
