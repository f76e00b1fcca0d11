// What the Qt tests share: one QApplication for the whole test program (offscreen unless told
// otherwise), and a way to act on a modal window once its event loop runs.
#pragma once
#include <functional>

class QWidget;

namespace qttest {

// Runs `f` on the active modal window once it is up (after a few tries on whatever is there),
// then closes it if `f` left it open, so that a failing test cannot hang.
void WhenModal(std::function<void(QWidget*)> f, int tries = 100);

} // namespace qttest
