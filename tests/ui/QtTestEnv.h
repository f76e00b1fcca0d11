// What the Qt tests share: one QApplication for the whole test program (offscreen unless told
// otherwise), and a way to act on a modal window once its event loop runs.
#pragma once
#include <functional>

class QWidget;

namespace qttest {

// Runs `f` on the active modal window once it is up (after a few tries on whatever is there),
// then closes it if `f` left it open, so that a failing test cannot hang.
void WhenModal(std::function<void(QWidget*)> f, int tries = 100);

// Runs the event loop until `condition` holds or `ms` pass; whether it holds. For what a window
// does after a geometry change or a key, in place of a fixed wait.
bool WaitFor(const std::function<bool()>& condition, int ms = 5000);

} // namespace qttest
