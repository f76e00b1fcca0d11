#include "app/EditorPrefs.h"

#include "core/image/Prefs.h"

Prefs& EditorPrefs() {
    static Prefs prefs;
    return prefs;
}
