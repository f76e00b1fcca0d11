// Writes that fail (a full disk, a file size limit, a folder that refuses new files) and files
// that are not files (folders, pipes), driven through the editor's commands: the old file is kept,
// the failure is reported with its message, and the image, its marks and eModified stay as they were.
#include "main_fakes.h"

#include "app/Search.h"
#include "core/search/AsmSearch.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

struct Child {
    int status = -1; // exit code; -1 when killed (the 10 s alarm: it hung)
    std::string out;
};

// Runs `body` in a forked child after `setup`, returning what it reports.
Child InChild(const std::function<void()>& setup, const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(10);
        setup();
        std::string r = body();
        for (size_t done = 0; done < r.size();) {
            ssize_t k = write(fds[1], r.data() + done, r.size() - done);
            if (k <= 0) _exit(3);
            done += size_t(k);
        }
        _exit(0);
    }
    close(fds[1]);
    Child c;
    char buf[512];
    ssize_t k;
    while ((k = read(fds[0], buf, sizeof buf)) > 0)
        c.out.append(buf, size_t(k));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    c.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return c;
}

constexpr int kCannotDropRoot = 77;

// How a write is made to fail: `setup` runs in the child, `permissions` in the parent before it
// (on) and after it (off).
struct Method {
    const char* name;
    int step; // the step number its message carries: 1 not created, 2 not written
    std::function<void()> setup;
    bool ownTarget; // Save (whose target is the image's file) can be tried
    std::function<void(const std::string& target, bool on)> permissions;
};

void LimitFileSize() {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{16, 16};
    setrlimit(RLIMIT_FSIZE, &lim);
}

// Permission bits do not stop root: the child gives up root first.
void DropRoot() {
    if (geteuid() != 0) return;
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(kCannotDropRoot);
}

class FailedWrites : public EditorTest {
  protected:
    std::string image;
    Bytes original;
    SearchWindowState search;

    void SetUp() override {
        EditorTest::SetUp();
        Mode(MNU_PS2_RAM);
        original = fixtures::WordsToBytes(Counting(0x4000), 1); // 64 KiB
        image = Open("dump.bin", original);
        ASSERT_EQ(ed.Image.ELFSize, 0x10000u);
        for (uint32_t at : {0u, 0x100u}) {
            JumpTo(ed, at);
            Edit(2, 1);
            Type("27BDFFF0");
            EditBoxKey(ed, EditKey::Enter);
            EditBoxKey(ed, EditKey::Escape);
        }
        JumpTo(ed, 0);
        CreateSearchWindow(ed.Image, search);
        SelectSearchKind(search, 6); // 32-Bit Value
        SearchPressed(ed.Image, search, "27BDFFF0", "", [](const std::string&, const std::string&) {});
        ASSERT_EQ(ed.Image.rescount, 2u);
        host.messages.clear();
    }

    // What the child saw after the command: its messages, then the state it must have kept.
    std::string Report(const Bytes& imageBefore) {
        std::string r;
        for (const auto& [text, caption] : host.messages)
            r += caption + ": " + text + "\n";
        r += "modified " + std::to_string(ed.Image.eModified);
        r += IsMarked(ed.Image, 8) && IsMarked(ed.Image, 0x108) ? " marked" : " unmarked";
        r += ed.Image.ELFData == imageBefore ? " same image" : " changed image";
        r += " status " + ed.StatusText[0] + "; " + ed.MainTitle;
        return r;
    }
};

struct Command {
    const char* what; // the operation its message names
    std::function<void(ScriptedHost&, const std::string&)> run;
};

} // namespace

TEST_F(FailedWrites, EverySaveAndExportKeepsTheOldFileAndTheImage) {
    const std::string plain = tmp.write("plain", Bytes{1}); // a "folder" that is a file
    const std::string dir = tmp.dir().string();
    auto none = [](const std::string&, bool) {};
    const Method methods[] = {
        {"file size limit", 2, LimitFileSize, true, none},
        {"read-only folder", 1, DropRoot, true,
         [&](const std::string&, bool on) { chmod(dir.c_str(), on ? 0555 : 0700); }},
        // In a folder anyone may write to, so that only the file's own bits refuse it.
        {"read-only file", 1, DropRoot, true,
         [&](const std::string& t, bool on) {
             chmod(dir.c_str(), on ? 0777 : 0700);
             chmod(t.c_str(), on ? 0444 : 0644);
         }},
        {"/dev/full", 2, [] {}, false, none},
        {"folder that is a file", 1, [] {}, false, none},
    };
    auto prompted = [this](uint32_t id) {
        return [this, id](ScriptedHost& h, const std::string& target) {
            h.saves.push_back(target);
            MainCommand(ed, id);
        };
    };
    const Command commands[] = {
        {"SaveFile", [this](ScriptedHost&, const std::string&) { MainCommand(ed, MNU_SAVE); }},
        {"SaveFile", prompted(MNU_SAVEAS)},
        {"PrintDisFile", prompted(MNU_SAVETEXT)},
        {"PrintDisFile", prompted(MNU_SAVECHANGES)},
        {"PrintDisFile", prompted(MNU_CODES_PS2)},
        {"PrintDisFile", prompted(MNU_CODES_PS1)},
        {"PrintDisFile", prompted(MNU_CODES_N64)},
        {"PrintDisPage", prompted(MNU_SAVEPAGE)},
        {"PrintResults",
         [this](ScriptedHost&, const std::string& target) {
             SaveResults(ed.Image, [&](std::string& p) {
                 p = target;
                 return true;
             });
         }},
    };
    const std::vector<std::string> files = fixtures::ListDir(tmp.dir());
    const std::string title = ed.MainTitle;
    int cannotDropRoot = 0;
    for (const Method& m : methods) {
        for (size_t c = 0; c < std::size(commands); ++c) {
            const Command& cmd = commands[c];
            const bool own = c == 0;
            if (own && !m.ownTarget) continue;
            SCOPED_TRACE(std::string(m.name) + ", command " + std::to_string(c));
            std::string target = own ? image : tmp.write("old.txt", Bytes{'o', 'l', 'd'});
            if (std::string(m.name) == "/dev/full") target = "/dev/full";
            if (std::string(m.name) == "folder that is a file") target = plain + "/out.txt";
            m.permissions(target, true);
            Child r = InChild(m.setup, [&] {
                Bytes before = ed.Image.ELFData;
                cmd.run(host, target);
                return Report(before);
            });
            m.permissions(target, false);
            if (r.status == kCannotDropRoot) {
                ++cannotDropRoot;
                continue;
            }
            ASSERT_EQ(r.status, 0) << "the command hung or crashed";
            EXPECT_EQ(r.out, std::string("Error: Unable to ") + (m.step == 1 ? "open" : "write") + " file (" +
                                 cmd.what + "," + std::to_string(m.step) +
                                 ").\nmodified 1 marked same image status Modified; " + title);
            if (own) {
                EXPECT_EQ(fixtures::ReadFile(image), original);
            } else if (target == tmp.path("old.txt").string()) {
                EXPECT_EQ(fixtures::ReadText(target), "old");
            }
            fs::remove(tmp.path("old.txt"));
            EXPECT_EQ(fixtures::ListDir(tmp.dir()), files) << "a temporary file was left behind";
        }
    }
    // Where the writes are taken, the same commands succeed.
    host.saves.push_back(tmp.path("codes.txt").string());
    MainCommand(ed, MNU_CODES_PS2);
    EXPECT_EQ(fixtures::ReadText(tmp.path("codes.txt")), "20000008 27BDFFF0\r\n20000108 27BDFFF0\r\n");
    MainCommand(ed, MNU_SAVE);
    EXPECT_EQ(ed.Image.eModified, 0);
    EXPECT_EQ(fixtures::ReadFile(image).size(), original.size());
    EXPECT_TRUE(host.messages.empty());
    if (cannotDropRoot) GTEST_SKIP() << "permission bits untried: root cannot be given up here";
}

// The settings written at close onto a disk that refuses them: nothing is said, the old file stays.
TEST_F(FailedWrites, SettingsAtCloseKeepTheOldFile) {
    const Bytes old(356, 0x5A);
    for (bool limit : {true, false}) {
        SCOPED_TRACE(limit ? "file size limit" : "read-only folder");
        INIFile = tmp.write("ELFVorpane.cfg", old);
        if (!limit) chmod(tmp.dir().c_str(), 0555);
        Child r = InChild(limit ? LimitFileSize : DropRoot, [&] {
            return std::string(MainClose(ed, true) ? "closed" : "open") + " " +
                   std::to_string(host.messages.size());
        });
        chmod(tmp.dir().c_str(), 0700);
        if (r.status == kCannotDropRoot) GTEST_SKIP() << "cannot give up root here";
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "closed 0");
        EXPECT_EQ(fixtures::ReadFile(INIFile), old);
    }
    EXPECT_EQ(fixtures::ListDir(tmp.dir()), (std::vector<std::string>{"ELFVorpane.cfg", "dump.bin"}));
}

// Folders and pipes named as files: refused at once with the open message, never waited on, and
// the image in memory is kept.
TEST_F(FailedWrites, FoldersAndPipesAreRefusedWithoutWaiting) {
    const std::string fifo = tmp.path("pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(tmp.path("folder"));
    for (const std::string& path : {fifo, tmp.path("folder").string()}) {
        SCOPED_TRACE(path);
        Child r = InChild([] {},
                          [&] {
                              Bytes before = ed.Image.ELFData;
                              host.opens.push_back(std::make_pair(path, 0u));
                              MainCommand(ed, MNU_OPEN);
                              host.saves.push_back(path);
                              MainCommand(ed, MNU_SAVETEXT);
                              return Report(before);
                          });
        ASSERT_EQ(r.status, 0) << "the command hung or crashed";
        EXPECT_EQ(r.out, "Error: Unable to open file (LoadFile,1).\n"
                         "Error: Unable to open file (PrintDisFile,1).\n"
                         "modified 1 marked same image status Modified; ELF Vorpane v1.01 - dump.bin");
    }

    // A settings file that is a folder or a pipe reads as no file at all, and is left alone at close.
    for (const std::string& path : {fifo, tmp.path("folder").string()}) {
        SCOPED_TRACE(path);
        Child r = InChild([] {},
                          [&] {
                              AttachEditor(ed, nullptr, nullptr);
                              ResetState();
                              INIFile = path;
                              LoadProcessSettings();
                              bool defaults = EncodeSettings(Settings) == EncodeSettings(Defaults);
                              return std::string(defaults ? "defaults" : "read") +
                                     (MainClose(ed, true) ? " closed" : " open");
                          });
        ASSERT_EQ(r.status, 0) << "start or close hung or crashed";
        EXPECT_EQ(r.out, "defaults closed");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_empty(tmp.path("folder")));
}

// Root saving someone else's file leaves it theirs, as writing it in place would.
TEST_F(FailedWrites, ASavedFileKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    ASSERT_EQ(chown(image.c_str(), 65534, 65534), 0);
    MainCommand(ed, MNU_SAVE);
    ASSERT_EQ(ed.Image.eModified, 0);
    struct stat st;
    ASSERT_EQ(stat(image.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(fixtures::ReadFile(image)[8], 0xF0);
}
