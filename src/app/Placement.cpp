// Window sizes and places kept in the settings record, and kept on screen.
#include "app/Placement.h"

#include "app/EditorPrefs.h"
#include "core/image/Prefs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

static int64_t Overlap(const WinRect& a, const WinRect& b) {
    int64_t w = std::min<int64_t>(int64_t(a.x) + a.w, int64_t(b.x) + b.w) - std::max(a.x, b.x);
    int64_t h = std::min<int64_t>(int64_t(a.y) + a.h, int64_t(b.y) + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

WinRect FitOnScreen(WinRect r, const std::vector<WinRect>& screens, int frameTop) {
    if (screens.empty()) return r;
    const WinRect* best = nullptr;
    int64_t bestArea = 0;
    for (const WinRect& s : screens) {
        int64_t a = Overlap(r, s);
        if (a > bestArea) bestArea = a, best = &s;
    }
    const WinRect& s = best ? *best : screens.front();
    int top = std::min(std::max(frameTop, 0), s.h / 2);
    int maxW = std::max(s.w, 1), maxH = std::max(s.h - top, 1);
    r.w = std::clamp(r.w, 1, maxW);
    r.h = std::clamp(r.h, 1, maxH);
    if (!best) { // nowhere near a screen: centre it on the first one
        r.x = s.x + (s.w - r.w) / 2;
        r.y = s.y + (s.h - r.h) / 2;
    }
    r.x = int(std::clamp<int64_t>(r.x, s.x, int64_t(s.x) + s.w - r.w));
    r.y = int(std::clamp<int64_t>(r.y, int64_t(s.y) + top, int64_t(s.y) + s.h - r.h));
    return r;
}

static bool Plausible(int64_t w, int64_t h) {
    return w >= kMinWindowWidth && h >= kMinWindowHeight && w <= 1000000 && h <= 1000000;
}

StartPlacement RestorePlacement(uint32_t savedHeight, uint32_t savedWidth, uint32_t sizeType,
                                const WindowPlacement& saved, const std::vector<WinRect>& screens,
                                int builtinW, int builtinH, int frameTop) {
    StartPlacement out;
    WinRect first = screens.empty() ? WinRect{0, 0, builtinW, builtinH} : screens.front();
    WinRect centred{first.x + (first.w - builtinW) / 2, first.y + (first.h - builtinH) / 2, builtinW,
                    builtinH};
    if (savedHeight == 0) {
        out.rect = FitOnScreen(centred, screens, frameTop);
        return out;
    }
    int64_t w = int64_t(saved.right) - saved.left, h = int64_t(saved.bottom) - saved.top;
    WinRect r{saved.left, saved.top, int(w), int(h)};
    if (!Plausible(w, h)) {
        // The size message's figures, at the saved corner; failing those the built-in size.
        if (Plausible(savedWidth, savedHeight))
            r = {saved.left, saved.top, int(savedWidth), int(savedHeight)};
        else
            r = centred;
    }
    out.rect = FitOnScreen(r, screens, frameTop);
    out.maximized = sizeType == 2 || saved.showCmd == 3;
    return out;
}

void StorePlacement(uint32_t& width, uint32_t& height, uint32_t& sizeType, WindowPlacement& placement,
                    uint32_t newType, int newWidth, int newHeight, WinRect normal) {
    width = uint32_t(std::max(newWidth, 0));
    height = uint32_t(std::max(newHeight, 0));
    sizeType = newType;
    placement.length = 44;
    placement.showCmd = newType == 2 ? 3 : newType == 1 ? 2 : 1;
    placement.left = normal.x;
    placement.top = normal.y;
    placement.right = normal.x + normal.w;
    placement.bottom = normal.y + normal.h;
}

WinRect BesideMainWindow(const WinRect& m, const std::vector<WinRect>& screens, int w, int h, int frameTop) {
    const int gap = 8;
    const WinRect right{m.x + m.w + gap, m.y + frameTop, w, h};
    const WinRect left{m.x - gap - w, m.y + frameTop, w, h};
    WinRect chosen = right;
    if (FitOnScreen(right, screens, frameTop) != right && FitOnScreen(left, screens, frameTop) == left)
        chosen = left;
    return FitOnScreen(chosen, screens, frameTop);
}

StartPlacement PrefsStartPlacement(const char* key, const std::vector<WinRect>& screens, int builtinW,
                                   int builtinH, int frameTop, const WinRect* mainWindow) {
    int x, y, w, h, maximized;
    auto saved = EditorPrefs().Get(key);
    if (saved && std::sscanf(saved->c_str(), "%d,%d,%d,%d,%d", &x, &y, &w, &h, &maximized) == 5 &&
        w >= kMinWindowWidth && h >= kMinWindowHeight && w < 100000 && h < 100000)
        return {FitOnScreen({x, y, w, h}, screens, frameTop), maximized == 1};
    if (mainWindow && !screens.empty())
        return {BesideMainWindow(*mainWindow, screens, builtinW, builtinH, frameTop), false};
    return {FitOnScreen({0, 0, builtinW, builtinH}, screens, frameTop), false};
}

void StorePrefsPlacement(const char* key, uint32_t sizeType, const WinRect& normal) {
    if (sizeType == 1) return; // minimised: the last restored place stays
    char v[96];
    std::snprintf(v, sizeof v, "%d,%d,%d,%d,%d", normal.x, normal.y, normal.w, normal.h, sizeType == 2 ? 1 : 0);
    EditorPrefs().Set(key, v);
}
