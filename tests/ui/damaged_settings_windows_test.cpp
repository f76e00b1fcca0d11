// The real windows on damaged settings files: the main window and the search window come up on a
// screen with a list that shows rows, and closing writes back everything but their placements.
#include "app/Process.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "core/image/Elf.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/PageList.h"
#include "ui/QtHost.h"
#include "ui/SearchWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QTest>
#include <climits>
#include <cstring>
#include <functional>

using fixtures::Bytes;

namespace {

// The image these tests open, apart from any editor's.
ImageState Image;

// Qt's windows, with message boxes and questions answered without a person.
struct QuietHost : QtHost {
    using QtHost::QtHost;
    std::vector<std::string> messages;
    void Message(const std::string& text, const std::string&) override { messages.push_back(text); }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

void Put32(Bytes& b, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[o + size_t(i)] = uint8_t(v >> (8 * i));
}

// Width, height, size type, show command and normal rectangle of the window whose record starts
// at `at` (the main window's at 0x8C, the search window's at 0xC4).
void PutWindow(Bytes& b, size_t at, uint32_t w, uint32_t h, uint32_t type, uint32_t show, int32_t left,
               int32_t top, int32_t right, int32_t bottom) {
    Put32(b, at, w);
    Put32(b, at + 4, h);
    Put32(b, at + 8, type);
    Put32(b, at + 12 + 8, show);
    const int32_t rect[] = {left, top, right, bottom};
    for (size_t i = 0; i < 4; ++i)
        Put32(b, at + 12 + 28 + 4 * i, uint32_t(rect[i]));
}

constexpr size_t kMain = 0x8C, kSearch = 0xC4, kPlacementsEnd = 0xFC;

struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
};

const Case kCases[] = {
    {"main off screen", [](Bytes& b) { PutWindow(b, kMain, 700, 500, 0, 1, 90000, 80000, 90700, 80500); }},
    {"main negative", [](Bytes& b) { PutWindow(b, kMain, 700, 500, 0, 1, -90000, -80000, -89300, -79500); }},
    {"main huge",
     [](Bytes& b) { PutWindow(b, kMain, 0xFFFFFFFF, 0xFFFFFFFF, 0, 1, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
    {"main tiny", [](Bytes& b) { PutWindow(b, kMain, 3, 2, 0, 1, 10, 10, 13, 12); }},
    {"main maximised far away",
     [](Bytes& b) { PutWindow(b, kMain, 800, 600, 2, 3, -70000, 70000, -69200, 70600); }},
    {"main odd size type",
     [](Bytes& b) { PutWindow(b, kMain, 640, 480, 0xFFFFFFFF, 0x7FFFFFFF, 50, 50, 690, 530); }},
    {"search off screen",
     [](Bytes& b) { PutWindow(b, kSearch, 400, 300, 0, 1, 90000, 80000, 90400, 80300); }},
    {"search negative",
     [](Bytes& b) { PutWindow(b, kSearch, 400, 300, 0, 1, -90000, -80000, -89600, -79700); }},
    {"search huge",
     [](Bytes& b) { PutWindow(b, kSearch, 0x80000000, 0x80000000, 2, 3, INT_MIN, 0, INT_MAX, INT_MAX); }},
    {"face without terminator", [](Bytes& b) { std::memset(b.data() + 0x1C, 'W', 32); }},
    {"font extremes",
     [](Bytes& b) {
         Put32(b, 0x00, 0x80000000);
         Put32(b, 0x10, 0xFFFFFFFF);
         b[0x1B] = 0xFF;
     }},
    {"0 bytes", [](Bytes& b) { b.clear(); }},
    {"1 byte", [](Bytes& b) { b.resize(1); }},
    {"355 bytes", [](Bytes& b) { b.resize(355); }},
    {"4096 bytes", [](Bytes& b) { b.resize(4096, 0xA5); }},
};

// Wholly on a screen; a window as large as the screen (a large font makes it so on a small one)
// at least from its corner on, so that its title bar can be reached.
bool OnAScreen(const QRect& r) {
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect a = s->availableGeometry();
        if (a.contains(r)) return true;
        if ((r.width() >= a.width() || r.height() >= a.height()) && a.contains(r.topLeft())) return true;
    }
    return false;
}

class DamagedSettingsUi : public ::testing::Test {
  protected:
    fixtures::TempDir tmp;
    void TearDown() override { ResetState(); }
};

} // namespace

TEST_F(DamagedSettingsUi, WindowsStartOnScreenAndOnlyPlacementsChange) {
    std::vector<Case> cases(std::begin(kCases), std::end(kCases));
    cases.push_back({"everything at once", [](Bytes& b) {
                         for (const Case& c : kCases)
                             if (c.name[0] < '0' || c.name[0] > '9') c.damage(b);
                     }});
    // An ELF whose code section also reads as a raw dump.
    Bytes code = fixtures::WordsToBytes(std::vector<uint32_t>(0x200, 0x24020001), 1);
    const std::string dump =
        tmp.write("game.elf", fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0, 0x800}}, code));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        Image = ImageState(DefaultSettings().CurrentMode);
        LoadProcessSettings(); // no file yet: the defaults a first start writes
        SettingsBytes good = EncodeSettings(Defaults);
        Bytes file(good.begin(), good.end());
        c.damage(file);
        INIFile = tmp.write("ELFVorpane.cfg", file);
        LoadProcessSettings();

        QuietHost host(nullptr);
        {
            MainWindow w(&host);
            Editor& ed = w.editor();
            w.ShowAtSavedPlace();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            EXPECT_TRUE(OnAScreen(w.geometry())) << w.geometry().x() << "," << w.geometry().y() << " "
                                                 << w.geometry().width() << "x" << w.geometry().height();
            QFontInfo font(w.list()->font());
            EXPECT_GT(font.pixelSize(), 0);
            EXPECT_LE(font.pixelSize(), 400);

            // A file shows rows that fit the list.
            ASSERT_TRUE(OpenPath(ed, dump, 0)) << (host.messages.empty() ? "" : host.messages.back());
            int rows = w.list()->model()->rowCount();
            EXPECT_GE(rows, 1);
            EXPECT_EQ(rows, CalcPageSize(ed));
            EXPECT_GT(w.list()->rowHeight(0), 0);
            EXPECT_LE(w.list()->rowHeight(0) * rows, w.list()->viewport()->height());

            host.OpenSearchWindow(Image, [](uint32_t) {});
            SearchWindow* s = host.searchWindow();
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
            EXPECT_TRUE(OnAScreen(s->geometry())) << s->geometry().x() << "," << s->geometry().y() << " "
                                                  << s->geometry().width() << "x" << s->geometry().height();
            w.close();
            EXPECT_FALSE(host.SearchWindowOpen());
        }
        EXPECT_TRUE(host.messages.empty()) << host.messages.front();

        // What the run may change is where its windows were; the rest is written back as read.
        Bytes back = fixtures::ReadFile(INIFile);
        ASSERT_EQ(back.size(), 356u);
        Bytes read(356, 0);
        std::copy_n(file.begin(), std::min<size_t>(file.size(), 356), read.begin());
        std::fill(read.begin() + kMain, read.begin() + kPlacementsEnd, 0);
        std::fill(back.begin() + kMain, back.begin() + kPlacementsEnd, 0);
        EXPECT_EQ(back, read);
    }
}
