// What the Qt tests share: one QApplication for the whole test program (offscreen unless told
// otherwise), a way to act on a modal window or a popup menu once its event loop runs, and what
// the keyboard and the clipboard need from the machine.
#pragma once
#include <functional>

#include <QRect>

class QString;
class QWidget;

namespace qttest {

// Runs `f` on the next modal window to come up (not the one already up when this is called), then
// closes it if `f` left it open, so that a failing test cannot hang. It looks every 10 ms; when no
// such window has come up within `ms`, the test fails saying so and `f` does not run.
void WhenModal(std::function<void(QWidget*)> f, int ms = 10000);
// The same for the next popup (a context menu).
void WhenPopup(std::function<void(QWidget*)> f, int ms = 10000);

// Runs the event loop until `condition` holds or `ms` pass; whether it holds. For what a window
// does after a geometry change or a key, in place of a fixed wait.
bool WaitFor(const std::function<bool()>& condition, int ms = 5000);

// Makes the shown window `w` the active one, which its keys and shortcuts need (a real X server
// grants it later than the call); whether it became active in time.
bool Activate(QWidget* w);

// A place for `w` on the primary screen: `size`, or the window's least size where that is larger
// (it grows with the font), at `offset` from the screen's corner, or at the corner where it would
// not fit there. Empty when even the least size is larger than the screen.
QRect PlaceFor(const QWidget* w, QPoint offset, QSize size);

// Gives `text` to the system clipboard; whether the clipboard holds it then, false where there is
// no clipboard to hold it.
bool PutOnClipboard(const QString& text);

} // namespace qttest
