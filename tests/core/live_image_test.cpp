// DuckStation's shared memory made as the emulator makes it, and the live image over a source:
// pages read once when needed, shown rows read again, words stored only once the game holds them.
#include "core/image/ImageState.h"
#include "core/live/LiveImage.h"
#include "core/live/LiveSource.h"
#include "core/image/WordAccess.h"
#include "core/image/Prefs.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PineServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using fixtures::PineServer;
using fixtures::TempDir;

namespace {

// duckstation_<pid> with the RAM at 0 in its 8 MiB slot and the BIOS after it, as the emulator
// lays it out; this process stands in for the emulator.
struct FakeDuckStation {
    FakeDuckStation() {
        name = "/duckstation_" + std::to_string(getpid());
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 && ftruncate(fd, kSize) == 0)
            ram = static_cast<uint8_t*>(mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    }
    ~FakeDuckStation() {
        if (ram) munmap(ram, kSize);
        if (fd >= 0) close(fd);
        Unlink();
    }
    void Unlink() { shm_unlink(name.c_str()); }
    static constexpr size_t kSize = 0x800000 + 0x80000 + 0x100000;
    std::string name;
    int fd = -1;
    uint8_t* ram = nullptr;
};

TEST(DuckStationLive, ReadsAndWritesTheExportedRam) {
    FakeDuckStation emu;
    ASSERT_NE(emu.ram, nullptr);
    StoreWord(emu.ram, 0x1000, 0x27BDFFE8, BO_LE32);
    const std::string pid = std::to_string(getpid());
    auto pids = FindDuckStationPids();
    EXPECT_NE(std::find(pids.begin(), pids.end(), pid), pids.end());

    std::string error;
    auto src = OpenDuckStation(pid, {}, error);
    ASSERT_TRUE(src) << error;
    EXPECT_EQ(src->Mode(), kPs1RamMode);
    EXPECT_EQ(src->RamSize(), 0x200000u);
    EXPECT_EQ(src->TargetAddress(0x1000), 0x80001000u);

    ModeRecord mode;
    ImageState img(mode);
    LiveImage live;
    live.Attach(img, std::move(src));
    EXPECT_EQ(img.Mode, kPs1RamMode);
    EXPECT_EQ(img.ELFSize, 0x200000u);
    ASSERT_TRUE(live.EnsureAll(error)) << error;
    EXPECT_EQ(LoadWord(img.ELFData.data(), 0x1000, BO_LE32), 0x27BDFFE8u);

    // The game changes a word while the page is shown; the refresh sees it and only it.
    StoreWord(emu.ram, 0x1008, 0x12345678, BO_LE32);
    std::vector<uint32_t> changed;
    ASSERT_TRUE(live.Refresh(0x1000, 60 * 4, changed, error)) << error;
    EXPECT_EQ(changed, std::vector<uint32_t>{0x1008});
    EXPECT_EQ(LoadWord(img.ELFData.data(), 0x1008, BO_LE32), 0x12345678u);

    ASSERT_TRUE(live.WriteWord(0x1004, 0x24020001, error)) << error;
    EXPECT_EQ(LoadWord(emu.ram, 0x1004, BO_LE32), 0x24020001u);
    EXPECT_FALSE(live.WriteWord(0x200000, 0, error)); // past the 2 MiB: never written
    EXPECT_EQ(LoadWord(emu.ram, 0x200000, BO_LE32), 0u);

    // The emulator closes: its object goes, and the next step says so.
    emu.Unlink();
    EXPECT_FALSE(live.Refresh(0x1000, 16, changed, error));
    EXPECT_NE(error.find("is gone"), std::string::npos) << error;
    EXPECT_FALSE(live.Source()->Alive());
}

TEST(DuckStationLive, AShrunkObjectIsNotTouched) {
    FakeDuckStation emu;
    ASSERT_NE(emu.ram, nullptr);
    std::string error;
    auto src = OpenDuckStation(std::to_string(getpid()), {}, error);
    ASSERT_TRUE(src) << error;
    // The mapped pages past the object's new end would raise SIGBUS.
    ASSERT_EQ(ftruncate(emu.fd, 0x1000), 0);
    uint8_t b[4];
    EXPECT_FALSE(src->Read(0x100000, b, 4, error));
    EXPECT_NE(error.find("shrank to 4096 bytes"), std::string::npos) << error;
    EXPECT_FALSE(src->Write(0x100000, b, 4, error));
    EXPECT_FALSE(src->Alive());
}

TEST(DuckStationLive, NoObjectSaysWhatToTurnOn) {
    std::string error;
    EXPECT_FALSE(OpenDuckStation("999999999", {}, error));
    EXPECT_EQ(error, "no DuckStation shared memory /dev/shm/duckstation_999999999: is [Hacks] "
                     "ExportSharedMemory on?");
    EXPECT_FALSE(OpenDuckStation("../pcsx2", {}, error)); // only names it could have made
}

TEST(LiveImage, ReadsPagesOnceAndShownRowsAgain) {
    TempDir dir;
    PineServer server(dir.path("pcsx2.sock").string());
    for (uint32_t a = 0x100000; a < 0x104000; a += 4)
        server.Poke32(a, a ^ 0xA5A5A5A5);
    std::string error;
    auto src = OpenPine(server.path(), {}, error);
    ASSERT_TRUE(src) << error;
    ModeRecord mode;
    ImageState img(mode);
    LiveImage live;
    live.Attach(img, std::move(src));
    EXPECT_EQ(img.Mode, kPs2RamMode);
    EXPECT_EQ(img.ELFSize, 0x2000000u);

    ASSERT_TRUE(live.Ensure(0x100ff0, 0x20, error)) << error; // two pages, one request
    const int afterFirst = server.requests();
    EXPECT_EQ(afterFirst, 1);
    ASSERT_TRUE(live.Ensure(0x101000, 0x100, error));
    EXPECT_EQ(server.requests(), afterFirst); // kept
    EXPECT_EQ(LoadWord(img.ELFData.data(), 0x101004, BO_LE32), 0x101004u ^ 0xA5A5A5A5);

    server.Poke32(0x101010, 1);
    std::vector<uint32_t> changed;
    ASSERT_TRUE(live.Refresh(0x101000, 0x40, changed, error)) << error;
    EXPECT_EQ(changed, std::vector<uint32_t>{0x101010});
    EXPECT_EQ(server.requests(), afterFirst + 1);

    // A write the game does not keep changes nothing in the image.
    server.beforeReply = [](std::vector<uint8_t>& ram) { ram[0x101020] = 0; };
    EXPECT_FALSE(live.WriteWord(0x101020, 0x11111111, error));
    EXPECT_EQ(LoadWord(img.ELFData.data(), 0x101020, BO_LE32), 0x101020u ^ 0xA5A5A5A5);
    server.beforeReply = nullptr;
    ASSERT_TRUE(live.WriteWord(0x101020, 0x11111111, error)) << error;
    EXPECT_EQ(LoadWord(img.ELFData.data(), 0x101020, BO_LE32), 0x11111111u);
}

TEST(LiveImage, TheModesMatchTheBuiltInTable) {
    EXPECT_EQ(SysVars[MODE_PS2_RAM], kPs2RamMode);
    EXPECT_EQ(SysVars[MODE_PS1_RAM], kPs1RamMode);
}

TEST(LiveOptions, ReadFromThePreferencesWithDamageIgnored) {
    Prefs p;
    EXPECT_EQ(LiveOptionsFrom(p).timeoutMs, 1000);
    p.Set("LiveTimeout", "250");
    p.Set("LiveDuckStationRAM", "800000");
    EXPECT_EQ(LiveOptionsFrom(p).timeoutMs, 250);
    EXPECT_EQ(LiveOptionsFrom(p).duckstationRam, 0x800000u);
    for (const char* bad : {"0", "-5", "abc", "9999999"}) {
        p.Set("LiveTimeout", bad);
        EXPECT_EQ(LiveOptionsFrom(p).timeoutMs, 1000) << bad;
    }
    p.Set("LiveDuckStationRAM", "123");
    EXPECT_EQ(LiveOptionsFrom(p).duckstationRam, 0x200000u);
}

} // namespace
