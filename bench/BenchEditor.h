// What the editor benchmarks share: the one editor they drive.
#pragma once
#include "app/Editor.h"

namespace bench {

// Its image is the one measured; it lives for the whole run, as the window's editor does.
inline Editor& TheEditor() {
    static Editor e;
    return e;
}

} // namespace bench
