// The README's picture: the editor with a PS2 ELF and a few edited rows, typed as a user would.
// Runs only when VORPANE_SCREENSHOT names the PNG to write (scripts/make-screenshot.sh sets it, under
// Xvfb with the xcb platform, and grabs the whole screen with ImageMagick's import).
#include "app/Process.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "core/image/Elf.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"
#include "ui/EditBox.h"
#include "ui/MainWindow.h"
#include "ui/PageList.h"

#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

namespace {

// A few small R5900 functions: prologue, calls, loads and stores, a loop, epilogue.
std::vector<uint32_t> SampleCode() {
    return {
        0x27BDFFD0, 0xFFBF0020, 0xFFB10010, 0xFFB00000, 0x0080802D, 0x3C110030, 0x8E2245A0, 0x10400006,
        0x00000000, 0x0C040040, 0x0200202D, 0x24420001, 0xAE2245A0, 0x1000FFF9, 0x00000000, 0xDFBF0020,
        0xDFB10010, 0xDFB00000, 0x03E00008, 0x27BD0030, 0x3C020030, 0x8C4345A4, 0x2C630010, 0x14600003,
        0x00000000, 0x03E00008, 0x0000102D, 0x24040004, 0x0C0400A0, 0x00000000, 0x03E00008, 0x24020001,
        0x27BDFFF0, 0x7FBF0000, 0x3C040030, 0x0C040080, 0x248445B0, 0x7BBF0000, 0x03E00008, 0x27BD0010,
    };
}

// Notes when `w` is painted.
struct PaintSeen : QObject {
    bool seen = false;
    explicit PaintSeen(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) seen = true;
        return false;
    }
};

} // namespace

TEST(Screenshot, EditorWithEditedRows) {
    QByteArray out = qgetenv("VORPANE_SCREENSHOT");
    if (out.isEmpty() || !QApplication::instance())
        GTEST_SKIP() << "set VORPANE_SCREENSHOT to take the picture";
    fixtures::TempDir tmp;
    ResetState();
    INIFile = tmp.path("ELFVorpane.cfg").string();
    LoadProcessSettings();
    Settings.MainHeight = 1; // place the window at a chosen spot
    Settings.MainPlacement.left = 0, Settings.MainPlacement.top = 0;
    Settings.MainPlacement.right = 760, Settings.MainPlacement.bottom = 500;

    std::vector<uint32_t> code = SampleCode();
    fixtures::Bytes data(0x1000 + 4 * code.size(), 0);
    for (size_t i = 0; i < code.size(); ++i)
        fixtures::PutWord(data, 0x1000 + 4 * i, code[i], 1);
    std::string path =
        tmp.write("SLUS_209.46", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x1000, 0x1000}}, data));

    MainWindow w;
    Editor& ed = w.editor();
    w.ShowAtSavedPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(OpenPath(ed, path, 0));
    QWidget* vp = w.list()->viewport();
    auto edit = [&](int row, int col, const char* text) {
        QPoint at = w.list()->visualRect(w.list()->model()->index(row, col)).center();
        QTest::mouseClick(vp, Qt::LeftButton, {}, at);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
        QTest::keyClicks(w.editBox(), text);
        QTest::keyClick(w.editBox(), Qt::Key_Return);
    };
    edit(7, 1, "00000000");         // the branch over the call: gone
    edit(11, 2, "addiu v0, v0, 2"); // count by two
    QTest::keyClick(w.editBox(), Qt::Key_Escape);
    edit(19, 2, "addiu v0, zero, 1"); // the delay slot: always succeed
    QTest::keyClick(w.editBox(), Qt::Key_Escape);
    w.list()->selectRow(5);
    // Drawn once more after the last change, and on the X server, before it is grabbed.
    PaintSeen painted(w.list()->viewport());
    w.list()->viewport()->update();
    ASSERT_TRUE(qttest::WaitFor([&] { return painted.seen; }));
    QCoreApplication::processEvents();
    QGuiApplication::sync();

    QProcess grab;
    QRect g = w.frameGeometry();
    QString crop = QString("%1x%2+%3+%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
    grab.start("import", {"-window", "root", "-crop", crop, "+repage", QString::fromLocal8Bit(out)});
    ASSERT_TRUE(grab.waitForFinished(20000));
    EXPECT_EQ(grab.exitCode(), 0) << grab.readAllStandardError().toStdString();
    ResetState();
}
