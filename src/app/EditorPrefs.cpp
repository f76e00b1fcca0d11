#include "app/EditorPrefs.h"

#include "core/Prefs.h"

Prefs& EditorPrefs() {
    static Prefs prefs;
    return prefs;
}
