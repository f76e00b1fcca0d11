// Saved window places in Qt: the screens a window may stand on, where a window is now in the figures
// the settings keep, and a watcher that records a window's place whenever it can have changed.
#pragma once
#include <QObject>
#include <QRect>
#include <functional>
#include <vector>

#include "app/Placement.h"

class QWidget;

inline QRect ToQRect(const WinRect& r) {
    return {r.x, r.y, r.w, r.h};
}
inline WinRect ToWinRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// The screens' available areas, the primary one first.
std::vector<WinRect> ScreenAreas();

// Size type 0 restored, 1 minimised, 2 maximised (as a size message gives them); the window's size,
// 0 x 0 while minimised; its restored rectangle.
struct WindowPlace {
    uint32_t sizeType = 0;
    int width = 0, height = 0;
    WinRect normal;
};
WindowPlace PlaceOf(const QWidget& w);

// Sets a window that opens beside the main window where `rule` puts it: its saved place, or beside
// `main` while that is shown. `builtin` is its size when nothing is saved.
using BesideRule = StartPlacement (*)(const std::vector<WinRect>& screens, int builtinW, int builtinH,
                                      int frameTop, const WinRect* mainWindow);
void PlaceBeside(QWidget& w, const QWidget* main, QSize builtin, BesideRule rule);

// Runs `record` after each move, resize and window-state change of `window`, and on its show and
// close when asked: the moments its saved place can change. A member of the window, so that it stops
// before the window's own part is gone.
class PlacementKeeper : public QObject {
  public:
    enum Also : unsigned { OnShow = 1, OnClose = 2 };
    PlacementKeeper(QWidget* window, std::function<void()> record, unsigned also = 0);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    std::function<void()> record_;
    unsigned also_;
};
