// Debian's Mupen64Plus as a peer: a ROM made here runs in the real core, its save states go through
// the m64p mode both ways, and its cheat engine and ours run the same codes over the same memory.
// The core is loaded at run time; without it (or its headers at build time) the tests skip.
#include "asm/Assemble.h"
#include "core/codes/CheatEngine.h"
#include "core/files/ImageFiles.h"
#include "core/image/Edit.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/Modes.h"
#include "core/image/WordImage.h"
#include "fixtures/Fixtures.h"
#include "isa/Processors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<mupen64plus/m64p_frontend.h>)
#include <dlfcn.h>
#include <mupen64plus/m64p_config.h>
#include <mupen64plus/m64p_debugger.h>
#include <mupen64plus/m64p_frontend.h>
#define VORPANE_HAVE_M64P 1
#endif

using fixtures::Bytes;

namespace {

#ifdef VORPANE_HAVE_M64P

constexpr uint32_t kCounter = 0x80100000; // the word the game counts down, once a frame
constexpr uint32_t kStep = 0x8000043C;    // the game's "ADDIU T1,T1,-1"
constexpr uint32_t kTable = 0x80000700;   // bytes 00 01 02 ... 3F, copied from the ROM at boot
constexpr uint32_t kStart = 0x10000;      // the counter's first value

std::vector<uint32_t> Assembled(uint32_t at, const std::vector<const char*>& lines) {
    std::vector<uint32_t> words;
    for (const char* line : lines) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", line);
        const AsmResult r = Assemble(at, buf, CPU_R4300);
        EXPECT_TRUE(r.ok()) << line << ": " << r.message;
        words.push_back(r.word);
        at += 4;
    }
    return words;
}

void PutBe(Bytes& b, size_t at, const std::vector<uint32_t>& words) {
    for (uint32_t w : words) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(w >> (24 - 8 * i));
        at += 4;
    }
}

// A big-endian ROM. The core's boot copies ROM 0x40-0xFFF to SP memory and runs it at A4000040
// (the cartridge's own boot code); ours copies 1 KiB from ROM 0x1000 to 80000400 and jumps there.
// The game turns on the VI's vertical interrupt (the core applies cheats on it) and, for every one,
// acknowledges it and takes one from the counter.
Bytes MakeRom() {
    Bytes rom(0x10000, 0);
    PutBe(rom, 0, {0x80371240, 0x0000000F, 0x80000400, 0x00001444});
    std::memcpy(&rom[0x20], "VORPANE PEER        ", 20);
    PutBe(rom, 0x40,
          Assembled(0xA4000040,
                    {"LUI T0,B000", "ORI T0,T0,1000", "LUI T1,8000", "ORI T1,T1,400", "ORI T2,ZERO,100",
                     "LW T3,0(T0)", "SW T3,0(T1)", "ADDIU T0,T0,4", "ADDIU T2,T2,-1", "BNEZ T2,A4000054",
                     "ADDIU T1,T1,4", "LUI T0,8000", "ORI T0,T0,400", "JR T0", "NOP"}));
    PutBe(rom, 0x1000,
          Assembled(0x80000400,
                    {"LUI S0,8010", "LUI T0,1", "SW T0,0(S0)", "LUI S1,A430", "LUI S2,A440",
                     "ORI T1,ZERO,20C", "SW T1,18(S2)",                        // VI_V_SYNC: 525 lines
                     "ORI T1,ZERO,2", "SW T1,C(S2)",                           // VI_V_INTR: line 2
                     "LW T0,8(S1)", "ANDI T0,T0,8", "BEQZ T0,80000424", "NOP", // wait for MI_INTR VI
                     "SW ZERO,10(S2)", "LW T1,0(S0)", "ADDIU T1,T1,-1", "SW T1,0(S0)", "J 80000424", "NOP"}));
    for (uint32_t i = 0; i < 0x40; ++i)
        rom[0x1000 + (kTable - 0x80000400) + i] = uint8_t(i);
    return rom;
}

template <class F> bool WaitFor(F done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The core, once a process (it keeps global state), driven from its front-end API with no plugins:
// it runs its own dummy video, audio, input and RSP, so needs no display and no sound device.
class Core {
  public:
    static Core& Get() {
        static Core core;
        return core;
    }
    const std::string& Missing() const { return missing_; }

    // Opens `rom` and runs it on a thread of its own until Stop.
    bool Run(Bytes rom) {
        rom_ = std::move(rom);
        if (!Ok(doCommand_(M64CMD_ROM_OPEN, int(rom_.size()), rom_.data()), "opening the ROM")) return false;
        // Detaching puts the core's dummy functions in each plugin's place.
        for (m64p_plugin_type t : {M64PLUGIN_GFX, M64PLUGIN_AUDIO, M64PLUGIN_INPUT, M64PLUGIN_RSP})
            detach_(t);
        // As fast as it goes: the core applies no cheat before its 60th frame.
        int off = 0;
        doCommand_(M64CMD_CORE_STATE_SET, M64CORE_SPEED_LIMITER, &off);
        finished_ = running_ = false;
        thread_ = std::thread([this] {
            doCommand_(M64CMD_EXECUTE, 0, nullptr);
            finished_ = true;
        });
        if (!WaitFor([&] { return running_ || finished_; }) || finished_) {
            Stop();
            return Fail("the core did not start the ROM: " + lastMessage());
        }
        rdram_ = static_cast<uint32_t*>(memPointer_(M64P_DBG_PTR_RDRAM));
        if (!rdram_) {
            Stop();
            missing_ = "the core gives no pointer to its RDRAM (built without its debugger)";
            return false;
        }
        return true;
    }
    void Stop() {
        if (!thread_.joinable()) return;
        // A stop asked before the emulator runs is lost.
        WaitFor([&] { return running_ || finished_; });
        doCommand_(M64CMD_STOP, 0, nullptr);
        if (!WaitFor([&] { return finished_.load(); })) {
            // A core that will not stop would hold the test run until its time-out.
            std::fprintf(stderr, "Mupen64Plus did not stop\n");
            std::abort();
        }
        thread_.join();
        doCommand_(M64CMD_ROM_CLOSE, 0, nullptr);
    }

    // The word at an RDRAM address as the running core holds it.
    uint32_t Word(uint32_t address) const {
        return __atomic_load_n(&rdram_[(address & 0x7FFFFF) / 4], __ATOMIC_RELAXED);
    }

    // Saves a state to `path`; the counter as the core held it when it took the state.
    bool Save(const std::string& path, uint32_t& counter) {
        std::remove(path.c_str());
        saved_ = false;
        if (!Ok(doCommand_(M64CMD_STATE_SAVE, 1, const_cast<char*>(path.c_str())), "saving a state"))
            return false;
        if (!WaitFor([&] { return saved_.load(); })) return Fail("the core did not save the state");
        counter = counterAtSave_;
        return true;
    }
    bool Load(const std::string& path) {
        loaded_ = -1;
        if (!Ok(doCommand_(M64CMD_STATE_LOAD, 0, const_cast<char*>(path.c_str())), "loading a state"))
            return false;
        if (!WaitFor([&] { return loaded_ >= 0; })) return Fail("the core did not load the state");
        return loaded_ == 1 || Fail("the core refused the state");
    }
    bool AddCheat(const std::string& name, const std::vector<std::string>& codes) {
        std::vector<m64p_cheat_code> list;
        for (const std::string& c : codes) {
            unsigned a = 0, v = 0;
            std::sscanf(c.c_str(), "%8x %4x", &a, &v);
            list.push_back({a, int(v)});
        }
        return Ok(addCheat_(name.c_str(), list.data(), int(list.size())), "adding cheat " + name);
    }
    bool EnableCheat(const std::string& name, bool on) {
        return Ok(cheatEnabled_(name.c_str(), on), "switching cheat " + name);
    }
    const std::string& Error() const { return error_; }

  private:
    Core() {
        dir_ = std::make_unique<fixtures::TempDir>();
        const std::string d = dir_->dir().string();
        // Everything the core writes (its settings, saves of the game's memory) stays in the folder.
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            setenv(v, d.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        lib_ = dlopen("libmupen64plus.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) {
            missing_ = std::string("libmupen64plus.so.2 cannot be loaded: ") + dlerror();
            return;
        }
        auto sym = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib_, name));
            if (!fn && missing_.empty()) missing_ = std::string("the core has no ") + name;
        };
        ptr_CoreStartup startup;
        ptr_ConfigOpenSection openSection;
        sym(startup, "CoreStartup");
        sym(shutdown_, "CoreShutdown");
        sym(doCommand_, "CoreDoCommand");
        sym(detach_, "CoreDetachPlugin");
        sym(addCheat_, "CoreAddCheat");
        sym(cheatEnabled_, "CoreCheatEnabled");
        sym(memPointer_, "DebugMemGetPointer");
        sym(openSection, "ConfigOpenSection");
        sym(setParameter_, "ConfigSetParameter");
        if (!missing_.empty()) return;
        if (startup(0x020001, d.c_str(), d.c_str(), this, OnMessage, this, OnState) != M64ERR_SUCCESS) {
            missing_ = "the core did not start: " + error_;
            return;
        }
        started_ = true;
        m64p_handle section = nullptr;
        openSection("Core", &section);
        // The pure interpreter: no code cache between a state's words and what runs.
        SetInt(section, "R4300Emulator", 0);
        SetBool(section, "OnScreenDisplay", false);
        // No camera: the default capture backend would look for a video device.
        setParameter_(section, "GbCameraVideoCaptureBackend1", M64TYPE_STRING, "");
    }
    ~Core() {
        Stop();
        if (started_) shutdown_();
        // The library stays loaded: its threads may outlive the shutdown call by a moment.
    }
    void SetInt(m64p_handle s, const char* name, int v) { setParameter_(s, name, M64TYPE_INT, &v); }
    void SetBool(m64p_handle s, const char* name, bool b) {
        int v = b;
        setParameter_(s, name, M64TYPE_BOOL, &v);
    }
    bool Ok(m64p_error e, const std::string& what) {
        return e == M64ERR_SUCCESS || Fail(what + ": error " + std::to_string(int(e)) + " " + lastMessage());
    }
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }
    std::string lastMessage() {
        std::lock_guard<std::mutex> g(lock_);
        return lastError_;
    }
    static void OnMessage(void* self, int level, const char* message) {
        if (level > M64MSG_WARNING) return;
        Core* c = static_cast<Core*>(self);
        std::lock_guard<std::mutex> g(c->lock_);
        c->lastError_ = message;
        if (!c->started_) c->error_ = message;
    }
    // Called on the emulator's thread as it saves or loads, so the memory is the state's.
    static void OnState(void* self, m64p_core_param param, int value) {
        Core* c = static_cast<Core*>(self);
        if (param == M64CORE_EMU_STATE) {
            if (value == M64EMU_RUNNING) c->running_ = true;
        } else if (param == M64CORE_STATE_SAVECOMPLETE) {
            c->counterAtSave_ = c->rdram_ ? c->Word(kCounter) : 0;
            c->saved_ = true;
        } else if (param == M64CORE_STATE_LOADCOMPLETE) {
            c->loaded_ = value ? 1 : 0;
        }
    }

    std::unique_ptr<fixtures::TempDir> dir_;
    void* lib_ = nullptr;
    std::atomic<bool> started_{false};
    std::string missing_, error_, lastError_;
    std::mutex lock_;
    ptr_CoreShutdown shutdown_ = nullptr;
    ptr_CoreDoCommand doCommand_ = nullptr;
    ptr_CoreDetachPlugin detach_ = nullptr;
    ptr_CoreAddCheat addCheat_ = nullptr;
    ptr_CoreCheatEnabled cheatEnabled_ = nullptr;
    ptr_DebugMemGetPointer memPointer_ = nullptr;
    ptr_ConfigSetParameter setParameter_ = nullptr;
    Bytes rom_;
    std::thread thread_;
    std::atomic<bool> finished_{true}, running_{false}, saved_{false};
    std::atomic<int> loaded_{-1};
    std::atomic<uint32_t> counterAtSave_{0};
    uint32_t* rdram_ = nullptr;
};

// The RAM of an m64p image as the engines see it: N64 byte A at image byte A XOR 3.
class StateRam final : public RamAccess {
  public:
    explicit StateRam(ImageState& img) : img_(img) {}
    uint32_t Size() const override { return img_.ELFSize; }
    bool Read(uint32_t off, uint8_t* out, uint32_t n) override {
        for (uint32_t i = 0; i < n; ++i)
            out[i] = img_.ELFData[(off + i) ^ 3];
        return true;
    }
    void Write(uint32_t off, const uint8_t* data, uint32_t n) override {
        for (uint32_t i = 0; i < n; ++i)
            img_.ELFData[(off + i) ^ 3] = data[i];
    }

  private:
    ImageState& img_;
};

class Mupen64PlusPeer : public ::testing::Test {
  protected:
    void SetUp() override {
        Core& c = Core::Get();
        if (!c.Missing().empty()) GTEST_SKIP() << c.Missing();
        const bool running = c.Run(MakeRom());
        if (!c.Missing().empty()) GTEST_SKIP() << c.Missing();
        ASSERT_TRUE(running) << c.Error();
        // Running once the game has counted a few frames.
        ASSERT_TRUE(WaitFor([&] { return Counting(8); })) << "the game never counted";
    }
    void TearDown() override { Core::Get().Stop(); }

    Core& core() { return Core::Get(); }
    bool Counting(uint32_t frames) {
        const uint32_t c = core().Word(kCounter);
        return c != 0 && c <= kStart - frames;
    }
    // Waits until the core has run `frames` more frames.
    void Frames(uint32_t frames) {
        const uint32_t from = core().Word(kCounter);
        ASSERT_TRUE(WaitFor([&] { return core().Word(kCounter) <= from - frames; }))
            << "the game stopped counting at " << std::hex << core().Word(kCounter);
    }
    std::string Path(const std::string& name) const { return dir.path(name).string(); }
    // Saves a state and opens it in the m64p mode. The core writes the file on a thread of its own
    // after it took the state: the file opens once it is whole.
    void SaveAndOpen(const std::string& name, ImageState& img, uint32_t* held = nullptr) {
        uint32_t counter = 0;
        ASSERT_TRUE(core().Save(Path(name), counter)) << core().Error();
        if (held) *held = counter;
        SelectBuiltinMode(ModeCommand(MODE_M64P), img.Mode);
        std::vector<std::string> said;
        SetMessageSink([&](const std::string& t, const std::string&) { said.push_back(t); });
        const bool opened = WaitFor([&] { return OpenImage(img, Path(name), 0); });
        SetMessageSink({});
        ASSERT_TRUE(opened) << (said.empty() ? "" : said.back());
    }
    static uint32_t At(const ImageState& img, uint32_t address) {
        return WordAtPosition(img, TypedAddressToPosition(img, address));
    }

    fixtures::TempDir dir;
};

// The counter the state holds is the core's; the words written into it are the ones the core runs
// after loading it: the game counts up from the new value.
TEST_F(Mupen64PlusPeer, StatesOpenAndLoadBackWithTheWordsWritten) {
    ImageState img;
    uint32_t held = 0;
    SaveAndOpen("a.st", img, &held);
    ASSERT_EQ(img.ELFSize, 8u << 20);
    EXPECT_LT(held, kStart);
    EXPECT_EQ(At(img, kCounter), held);
    EXPECT_EQ(At(img, kStep), Assembled(kStep, {"ADDIU T1,T1,-1"})[0]);

    std::string error;
    ASSERT_TRUE(CommitWord(img, TypedAddressToPosition(img, kCounter), 0x00C0FFEE));
    ASSERT_TRUE(CommitInstruction(img, TypedAddressToPosition(img, kStep), "ADDIU T1,T1,1", error)) << error;
    ASSERT_EQ(SaveImageFile(img, Path("b.st").c_str(), 0), 8u << 20);
    ASSERT_TRUE(core().Load(Path("b.st"))) << core().Error();
    ASSERT_TRUE(WaitFor([&] {
        const uint32_t c = core().Word(kCounter);
        return c > 0x00C0FFEE + 4 && c < 0x00C0FFEE + 100000;
    })) << "the core holds "
        << std::hex << core().Word(kCounter);
}

// N64 bytes where two m64p images differ, the counter aside.
std::string Differences(const ImageState& core, const ImageState& ours) {
    std::string out;
    int shown = 0;
    const uint32_t counterWord = kCounter & 0x7FFFFF;
    for (uint32_t p = 0; p < core.ELFSize && p < ours.ELFSize; ++p) {
        if (core.ELFData[p] == ours.ELFData[p] || (p & ~3u) == counterWord) continue;
        if (++shown > 24) return out + " ...";
        char line[80];
        std::snprintf(line, sizeof line, " %08X: core %02X ours %02X;", 0x80000000 | (p ^ 3), core.ELFData[p],
                      ours.ELFData[p]);
        out += line;
    }
    return out;
}

// The same codes over the same memory: the core's RAM after its frames is what our engine makes
// of the state taken before the cheats went on, and again once two of them are switched off.
TEST_F(Mupen64PlusPeer, CheatsLeaveTheMemoryOurEngineMakes) {
    // The table holds byte i at 80000700 + i; RAM past it is zero.
    // clang-format off
    const std::vector<std::pair<std::string, std::vector<std::string>>> cheats = {
        {"writes", {
            "80000730 1234",                                    // an 8-bit write keeps the low byte
            "81000734 BEEF",
            "50000302 0001", "81000740 1000",                   // repeats, address and value stepping
            "50000401 0080", "80000748 00F0"}},                 // values past FF
        {"tests", {
            "D0000710 0010", "80000750 0001",                   // true: written
            "D0000711 0000", "80000751 0002",                   // false: the next code skipped
            "80000752 0003",                                    // and only that one
            "D1000712 1213", "81000754 5555",                   // 16-bit equal
            "D2000714 0014", "80000756 0007",                   // not equal, false
            "D3000716 0000", "80000757 0008",                   // 16-bit not equal, true
            "D0000718 0018", "D0000719 0000", "80000758 0009",  // a chain with one false test
            "80000759 000A",
            "D0000719 0000", "D0000718 0018", "8000075F 000E",  // the false one first
            "D0000718 0018", "D0000719 0019", "8000075A 000B",  // a chain all true
            "D8000718 0018", "8000075B 000C",                   // needs the GameShark button
            "8800075C 000D",                                    // written only while it is held
            "D000071A 0000", "50000201 0001", "8000075D 0020"}}, // guards the repeat's first code
        {"changes its own test", {"D0000760 0000", "80000760 0061"}},
        {"odd addresses", {"81000771 ABCD", "81000777 1234"}},
    };
    // clang-format on
    ImageState before;
    SaveAndOpen("before.st", before);
    for (const auto& [name, codes] : cheats)
        ASSERT_TRUE(core().AddCheat(name, codes)) << core().Error();
    ASSERT_TRUE(WaitFor([&] { return Counting(66); })) << "fewer than 66 frames";
    Frames(4);
    ImageState withCheats;
    SaveAndOpen("with.st", withCheats);

    CheatList list;
    list.form = CheatForm::M64p;
    list.games.emplace_back();
    for (const auto& [name, codes] : cheats) {
        Cheat c;
        c.title = name;
        c.codes = codes;
        c.enabled = true;
        list.cheats.push_back(c);
    }
    auto engine = CheatEngine::For(CheatForm::M64p);
    engine->Load(list, {0, 1, 2, 3});
    ImageState ours = before;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            std::vector<WordWrite> writes;
            std::string error;
            ASSERT_TRUE(RunCheatsOnImage(*engine, ours, {}, writes, error)) << error;
            CommitWords(ours, writes.data(), writes.size());
        }
    };
    frames(3);
    EXPECT_EQ(Differences(withCheats, ours), "");
    EXPECT_EQ(At(ours, 0x80000730), 0x34313233u);

    ASSERT_TRUE(core().EnableCheat("writes", false));
    ASSERT_TRUE(core().EnableCheat("changes its own test", false));
    Frames(4);
    ImageState switchedOff;
    SaveAndOpen("off.st", switchedOff);
    StateRam ram(ours);
    engine->SetEnabled(0, false, ram);
    engine->SetEnabled(2, false, ram);
    frames(2);
    EXPECT_EQ(Differences(switchedOff, ours), "");
    EXPECT_EQ(At(ours, 0x80000730), 0x30313233u);
}

#else

TEST(Mupen64PlusPeer, NeedsTheCoreHeaders) {
    GTEST_SKIP() << "built without mupen64plus/m64p_frontend.h (Debian's libmupen64plus-dev)";
}

#endif

} // namespace
