// The editor's ELFVorpane.ini, loaded once and shared by its windows.
#include "app/EditorPrefs.h"

#include "core/image/Prefs.h"

Prefs& EditorPrefs() {
    static Prefs prefs;
    return prefs;
}
