#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/NewFile.h"
#include "app/UserMode.h"

namespace {

struct Recorder {
    std::vector<std::pair<std::string, std::string>> seen;
    MessageSink fn() {
        return [this](const std::string& t, const std::string& c) { seen.emplace_back(t, c); };
    }
};

const char* const kHeaderMsg = "Header must be a hex value. WTF did you do?";
const char* const kOffsetMsg = "Virtual Offset must be a hex value. WTF did you do?";
const char* const kMaskMsg = "Address Mask must be a hex value. WTF did you do?";

TEST(UserModeDialog, OpenShowsTheModeAndSetStoresTheForm) {
    ModeRecord m{0xF1, 4, 2, 4, 0x75C, 0x40, 0x80000000, 0};
    UserModeForm f = OpenUserMode(m);
    EXPECT_EQ(f.fileType, 1);
    EXPECT_EQ(f.language, 2);
    EXPECT_EQ(f.byteOrder, 0); // 0 selects the first item
    EXPECT_EQ(f.headerSize, "0000075C");
    EXPECT_EQ(f.virtualOffset, "00000040");
    EXPECT_EQ(f.addressMask, "80000000");

    // ELF, R4300i, big-endian; boxes 40, 80000000, 0.
    f = {1, 2, 2, "40", "80000000", "0"};
    ModeRecord out{0xF0, 4, 1, 1, 9, 9, 9, 1};
    Recorder r;
    ASSERT_EQ(SetUserMode(f, out, r.fn()), 1);
    EXPECT_TRUE(r.seen.empty());
    EXPECT_EQ(out, (ModeRecord{0xF0, 4, 2, 4, 0x40, 0x80000000, 0, 4}));
}

TEST(UserModeDialog, OutOfRangeValuesOpenWithoutSelectionAndKeepTheirField) {
    ModeRecord m{0xF0, 4, 8, 6, 0, 0, 0, 0xFFFFFFFF};
    UserModeForm f = OpenUserMode(m);
    EXPECT_EQ(f.fileType, -1);
    EXPECT_EQ(f.language, -1);
    EXPECT_EQ(f.byteOrder, -1);
    Recorder r;
    ASSERT_EQ(SetUserMode(f, m, r.fn()), 1);
    EXPECT_EQ(m.FileType, 8u);
    EXPECT_EQ(m.Language, 6u);
    EXPECT_EQ(m.ByteOrder, 0xFFFFFFFFu);
}

TEST(UserModeDialog, ChecksRunInOrderAndStoreNothingOnRefusal) {
    struct Case {
        const char *hs, *vo, *am, *msg;
    } cases[] = {
        {"", "zz", "zz", kHeaderMsg}, {"12G", "0", "0", kHeaderMsg}, {"0", "", "zz", kOffsetMsg},
        {"0", "0", "", kMaskMsg},     {"0", "0", "x1", kMaskMsg},
    };
    for (const Case& c : cases) {
        ModeRecord m{0xF0, 4, 2, 1, 0, 0, 0, 1};
        const ModeRecord before = m;
        Recorder r;
        EXPECT_EQ(SetUserMode({2, 2, 2, c.hs, c.vo, c.am}, m, r.fn()), 0);
        ASSERT_EQ(r.seen.size(), 1u) << c.hs << "/" << c.vo << "/" << c.am;
        EXPECT_EQ(r.seen[0].first, c.msg);
        EXPECT_EQ(r.seen[0].second, "Error");
        EXPECT_EQ(m, before);
    }
}

TEST(NewFileDialog, ItemsAndCreateChecks) {
    ASSERT_EQ(kNewFileItems.size(), 4u);
    EXPECT_STREQ(kNewFileItems[0].text, "PS2 Raw");
    EXPECT_EQ(kNewFileItems[0].modeId, 1u);
    EXPECT_EQ(kNewFileItems[1].modeId, 7u);
    EXPECT_EQ(kNewFileItems[2].modeId, 3u);
    EXPECT_EQ(kNewFileItems[3].modeId, 4u);

    const char* const notHex = "Size value must be hex, numnut.";
    const char* const zero = "You can't make a 0 byte file, fucknut!";
    const char* const odd =
        "Hey asshole, it's supposed to be 4-byte aligned data. i.e. The size should end in 0,4,8,C.";
    struct Case {
        int item;
        const char* text;
        int result;
        uint32_t size;
        const char* msg;
    } cases[] = {
        {3, "10", 772, 0x10, nullptr},
        {0, "FFFFFFFC", 769, 0xFFFFFFFC, nullptr},
        {1, "1000", 775, 0x1000, nullptr},
        {2, "c", 771, 0xC, nullptr},
        {0, "0", 0, 0, zero},
        {0, "00000000", 0, 0, zero},
        {0, "6", 0, 0, odd},
        {0, "FFFFFFFF", 0, 0, odd},
        {0, "", 0, 0, notHex},
        {0, "1G", 0, 0, notHex},
    };
    for (const Case& c : cases) {
        Recorder r;
        uint32_t size = 0xDEAD;
        EXPECT_EQ(CreateNewFile(c.item, c.text, size, r.fn()), c.result) << c.text;
        if (c.msg) {
            ASSERT_EQ(r.seen.size(), 1u) << c.text;
            EXPECT_EQ(r.seen[0].first, c.msg);
            EXPECT_EQ(size, 0xDEADu); // untouched on refusal
        } else {
            EXPECT_TRUE(r.seen.empty());
            EXPECT_EQ(size, c.size);
        }
    }
}

} // namespace
