// Window placement kept in the settings record, and windows kept on screen.
#include "app/Placement.h"

#include <gtest/gtest.h>

namespace {
const std::vector<WinRect> kScreens = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
}

TEST(Placement, FitOnScreen) {
    struct Case {
        WinRect in, out;
    } cases[] = {
        {{100, 100, 714, 523}, {100, 100, 714, 523}},     // already on screen
        {{2000, 100, 714, 523}, {2000, 100, 714, 523}},   // on the second screen
        {{1500, 100, 714, 523}, {1206, 100, 714, 523}},   // mostly on the first: pushed back in
        {{-5000, -5000, 714, 523}, {603, 263, 714, 523}}, // nowhere: centred on the first
        {{10, 0, 714, 523}, {10, 30, 714, 523}},          // the title bar stays on screen
        {{0, 30, 50000, 50000}, {0, 30, 1920, 1020}},     // huge: the screen's size
        {{3000, 900, 700, 500}, {2500, 524, 700, 500}},   // half off the second screen's corner
    };
    for (const Case& c : cases) {
        WinRect r = FitOnScreen(c.in, kScreens, 30);
        EXPECT_EQ(r, c.out) << c.in.x << "," << c.in.y << " -> " << r.x << "," << r.y << " " << r.w << "x"
                            << r.h;
    }
}

TEST(Placement, RestoreFromTheSettingsRecord) {
    WindowPlacement p;
    // Nothing saved (or closed while minimised): the built-in size, centred.
    StartPlacement s = RestorePlacement(0, 0, 0, p, kScreens, 714, 523, 30);
    EXPECT_EQ(s.rect, (WinRect{603, 263, 714, 523}));
    EXPECT_FALSE(s.maximized);

    p.left = 50, p.top = 60, p.right = 850, p.bottom = 660, p.showCmd = 1;
    s = RestorePlacement(600, 800, 0, p, kScreens, 714, 523, 30);
    EXPECT_EQ(s.rect, (WinRect{50, 60, 800, 600}));
    p.showCmd = 3;
    EXPECT_TRUE(RestorePlacement(600, 800, 0, p, kScreens, 714, 523, 30).maximized);
    EXPECT_TRUE(RestorePlacement(600, 800, 2, WindowPlacement{}, kScreens, 714, 523, 30).maximized);

    // A damaged rectangle: the size message's figures, or else the built-in size; negative and
    // wrapping coordinates never overflow.
    p = {};
    p.left = 40, p.top = 40, p.right = -100, p.bottom = 10;
    EXPECT_EQ(RestorePlacement(500, 600, 0, p, kScreens, 714, 523, 30).rect, (WinRect{40, 40, 600, 500}));
    EXPECT_EQ(RestorePlacement(0xFFFFFFFF, 5, 0, p, kScreens, 714, 523, 30).rect,
              (WinRect{603, 263, 714, 523}));
    p.left = INT32_MIN, p.top = INT32_MIN, p.right = INT32_MAX, p.bottom = INT32_MAX;
    WinRect r = RestorePlacement(10, 10, 0, p, kScreens, 714, 523, 30).rect;
    EXPECT_EQ(r, (WinRect{603, 263, 714, 523}));
}

TEST(Placement, StoreOnSizeChange) {
    uint32_t w = 0, h = 0, type = 0;
    WindowPlacement p;
    StorePlacement(w, h, type, p, 0, 700, 500, {10, 20, 700, 500});
    EXPECT_EQ(h, 500u);
    EXPECT_EQ(p.length, 44);
    EXPECT_EQ(p.showCmd, 1);
    EXPECT_EQ(p.right, 710);
    EXPECT_EQ(p.bottom, 520);
    StorePlacement(w, h, type, p, 1, 0, 0, {10, 20, 700, 500}); // minimised: 0 x 0
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(type, 1u);
    StorePlacement(w, h, type, p, 2, 1920, 1000, {10, 20, 700, 500});
    EXPECT_EQ(p.showCmd, 3);
    EXPECT_EQ(p.left, 10);
}
