// Window sizes and placements kept in the settings record, and keeping windows on screen.
#pragma once
#include <vector>

#include "app/Process.h"
#include "core/image/Settings.h"

struct WinRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WinRect&) const = default;
};

// The smallest window worth restoring; anything smaller from a settings file takes the built-in size.
constexpr int kMinWindowWidth = 160, kMinWindowHeight = 120;

// Moves and shrinks `r` (a client rectangle) so that it lies wholly on the screen it overlaps most,
// or centred on the first screen when it overlaps none. `frameTop` is kept free above the client
// area for the title bar. `screens` are the screens' available areas, the primary one first.
WinRect FitOnScreen(WinRect r, const std::vector<WinRect>& screens, int frameTop);

struct StartPlacement {
    WinRect rect;
    bool maximized = false;
};

// Where a window starts from its saved record: with a saved height of 0 (nothing saved, or closed
// while minimised) or a rectangle no window can have, the built-in size centred on the first
// screen; otherwise the saved normal rectangle. Always on screen.
StartPlacement RestorePlacement(uint32_t savedHeight, uint32_t savedWidth, uint32_t sizeType,
                                const WindowPlacement& saved, const std::vector<WinRect>& screens,
                                int builtinW, int builtinH, int frameTop);

// A size change: size type 0 restored, 1 minimised (the size then is 0 x 0), 2 maximised; `normal`
// is the window's restored client rectangle.
void StorePlacement(uint32_t& width, uint32_t& height, uint32_t& sizeType, WindowPlacement& placement,
                    uint32_t newType, int newWidth, int newHeight, WinRect normal);

// A tool window's first place beside the main window: to its right, or to its left where only that
// side keeps the whole window on a screen; else the right one moved onto a screen.
WinRect BesideMainWindow(const WinRect& mainWindow, const std::vector<WinRect>& screens, int w, int h,
                         int frameTop);

// A tool window kept in the second settings file under `key` ("x,y,w,h,maximised"): where it was
// closed, fitted to the screens; with no usable entry beside `mainWindow`, else its built-in size.
StartPlacement PrefsStartPlacement(const char* key, const std::vector<WinRect>& screens, int builtinW,
                                   int builtinH, int frameTop, const WinRect* mainWindow);
// Keeps its normal rectangle and whether it is maximised; a minimised window keeps the last one.
void StorePrefsPlacement(const char* key, uint32_t sizeType, const WinRect& normal);
