// The second settings file of the editor.
#pragma once

class Prefs;

// The second settings file (ELFVorpane.ini beside the settings file): read when the main window
// starts, written when it closes.
Prefs& EditorPrefs();
