// The editor's second settings file, shared by its windows.
#pragma once

class Prefs;

// ELFVorpane.ini beside the settings file: read when the first main window starts, written when
// the last one closes.
Prefs& EditorPrefs();
