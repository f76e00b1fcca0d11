#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (QApplication::instance()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "ui_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
};
const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Looks for a window that `find` names, other than the one it named at the start, until one comes
// or the time is up; deletes itself after either.
class Catcher : public QObject {
  public:
    Catcher(std::function<QWidget*()> find, std::function<void(QWidget*)> f, int ms, const char* what)
        : find_(std::move(find)), f_(std::move(f)), ms_(ms), what_(what), before_(find_()) {
        clock_.start();
        connect(&timer_, &QTimer::timeout, this, &Catcher::look);
        timer_.start(10);
    }

  private:
    void look() {
        QPointer<QWidget> w = find_();
        if (w && w != before_) {
            timer_.stop();
            f_(w);
            if (w && w->isVisible()) w->close();
            deleteLater();
        } else if (clock_.elapsed() > ms_) {
            timer_.stop();
            ADD_FAILURE() << "no " << what_ << " came up within " << ms_ << " ms";
            deleteLater();
        }
    }

    std::function<QWidget*()> find_;
    std::function<void(QWidget*)> f_;
    int ms_;
    const char* what_;
    QPointer<QWidget> before_;
    QElapsedTimer clock_;
    QTimer timer_;
};

} // namespace

namespace qttest {

void WhenModal(std::function<void(QWidget*)> f, int ms) {
    new Catcher([] { return QApplication::activeModalWidget(); }, std::move(f), ms, "modal window");
}

void WhenPopup(std::function<void(QWidget*)> f, int ms) {
    new Catcher([] { return QApplication::activePopupWidget(); }, std::move(f), ms, "popup");
}

bool WaitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(5);
    }
    return true;
}

bool Activate(QWidget* w) {
    QElapsedTimer t;
    t.start();
    // Asked again now and then: an X server drops a request that carries an older time than the
    // last focus change.
    do {
        w->raise();
        w->activateWindow();
        if (QTest::qWaitForWindowActive(w, 500)) return true;
    } while (t.elapsed() < 10000);
    return false;
}

QRect PlaceFor(const QWidget* w, QPoint offset, QSize size) {
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    QRect r(avail.topLeft() + offset, size.expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize()));
    if (!avail.contains(r)) r.moveTopLeft(avail.topLeft());
    return avail.contains(r) ? r : QRect();
}

bool PutOnClipboard(const QString& text) {
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) return false;
    c->setText(text);
    return c->text() == text;
}

} // namespace qttest
