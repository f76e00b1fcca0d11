// Saved window places in Qt: screens, frames and the normal rectangle.
#include "ui/WindowPlace.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

std::vector<WinRect> ScreenAreas() {
    std::vector<WinRect> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) screens.push_back(ToWinRect(primary->availableGeometry()));
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary) screens.push_back(ToWinRect(s->availableGeometry()));
    return screens;
}

WindowPlace PlaceOf(const QWidget& w) {
    WindowPlace p;
    p.sizeType = w.isMinimized() ? 1 : w.isMaximized() ? 2 : 0;
    // A minimised window reports no size, so the next start takes the built-in size.
    if (p.sizeType != 1) p.width = w.width(), p.height = w.height();
    QRect n = w.normalGeometry();
    p.normal = ToWinRect(n.isValid() && !n.isEmpty() ? n : w.geometry());
    return p;
}

void PlaceBeside(QWidget& w, const QWidget* main, QSize builtin, BesideRule rule) {
    const bool shown = main && main->isVisible();
    // The main window's frame tells how much the title bar takes above the client area.
    int frameTop = shown ? main->geometry().top() - main->frameGeometry().top() : 0;
    WinRect beside = shown ? ToWinRect(main->frameGeometry()) : WinRect{};
    // The window cannot be smaller than its layout needs: place the size it will take.
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    builtin = builtin.expandedTo(least);
    StartPlacement p =
        rule(ScreenAreas(), builtin.width(), builtin.height(), frameTop, shown ? &beside : nullptr);
    WinRect r = p.rect;
    r.w = std::max(r.w, least.width());
    r.h = std::max(r.h, least.height());
    w.setGeometry(ToQRect(FitOnScreen(r, ScreenAreas(), frameTop)));
    if (p.maximized) w.setWindowState(w.windowState() | Qt::WindowMaximized);
}

PlacementKeeper::PlacementKeeper(QWidget* window, std::function<void()> record, unsigned also)
    : record_(std::move(record)), also_(also) {
    window->installEventFilter(this);
}

bool PlacementKeeper::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        record_();
        break;
    case QEvent::Show:
        if (also_ & OnShow) record_();
        break;
    case QEvent::Close:
        if (also_ & OnClose) record_();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}
