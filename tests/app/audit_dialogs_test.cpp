#include <gtest/gtest.h>

#include <cstring>

#include "app/About.h"

namespace {

TEST(AboutDialog, FixedTextOf351Characters) {
    EXPECT_EQ(std::strlen(AboutText()), 351u);
}

} // namespace
