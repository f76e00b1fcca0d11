// The process's settings.
#include "app/Process.h"

SettingsRecord Settings;
SettingsRecord Defaults;
std::string INIFile;
DecodeChoices Decoding;

void LoadProcessSettings() {
    Defaults = DefaultSettings();
    Settings = LoadSettings(INIFile);
}

void SaveProcessSettings() {
    SaveSettings(INIFile, Settings);
}

void ResetState() {
    Settings = SettingsRecord{};
    Defaults = SettingsRecord{};
    INIFile.clear();
    Decoding = {};
}
