// The second settings file: key=value lines kept in order, damage ignored, and the recent files.
#include "core/image/Prefs.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using fixtures::TempDir;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string Write(const TempDir& dir, const std::string& text) {
    return dir.write("ELFVorpane.ini", fixtures::Bytes(text.begin(), text.end()));
}

TEST(Prefs, SitsBesideTheSettingsFile) {
    EXPECT_EQ(PrefsFileFor("/home/u/.config/ELFVorpane/ELFVorpane.cfg"),
              "/home/u/.config/ELFVorpane/ELFVorpane.ini");
    EXPECT_EQ(PrefsFileFor("ELFVorpane.cfg"), "ELFVorpane.ini");
}

TEST(Prefs, KeysKeptInOrderThroughASave) {
    TempDir dir;
    std::string path = Write(dir, "zeta=1\nfuture.key=some value\r\nrecent1=/a/b c.elf\n");
    Prefs p;
    ASSERT_TRUE(p.Load(path));
    EXPECT_TRUE(p.Set("zeta", "2"));
    EXPECT_TRUE(p.Set("new", ""));
    p.Erase("recent1");
    ASSERT_TRUE(p.Save(path));
    EXPECT_EQ(fixtures::ReadText(path), "zeta=2\nfuture.key=some value\nnew=\n");
    EXPECT_EQ(fixtures::ListDir(dir.dir()), std::vector<std::string>{"ELFVorpane.ini"}); // no temporary left

    Prefs back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Entries(), p.Entries());
    EXPECT_EQ(back.Get("new"), "");
    EXPECT_EQ(back.Get("recent1"), std::nullopt);
}

TEST(Prefs, DamagedLinesAreIgnoredAndTheRestKept) {
    TempDir dir;
    // Junk lines, a NUL, a control character, a long line, a duplicate, no final newline.
    std::string path = Write(dir, std::string("good=1\nno equals sign\n=no key\nbin\x01ary=3\n") +
                                      std::string("nul=a\0b\n", 8) +
                                      " spaced key = spaced value \na=b=c\ngood=2\n\xFF\xFE\n" +
                                      std::string(5000, 'x') + "\nlast=no newline");
    Prefs p;
    ASSERT_TRUE(p.Load(path));
    EXPECT_EQ(p.Entries(),
              (Entries{{"good", "2"}, {"spaced key", "spaced value"}, {"a", "b=c"}, {"last", "no newline"}}));
    ASSERT_TRUE(p.Save(path));
    Prefs back;
    back.Load(path);
    EXPECT_EQ(back.Entries(), p.Entries());
}

TEST(Prefs, UnreadableFileIsLeftAlone) {
    TempDir dir;
    Prefs p;
    EXPECT_TRUE(p.Load(dir.path("missing.ini").string())); // no file yet: nothing to lose
    EXPECT_TRUE(p.Entries().empty());
    mkfifo(dir.path("fifo.ini").c_str(), 0600); // read as it is, start-up would wait for a writer
    EXPECT_FALSE(p.Load(dir.path("fifo.ini").string()));
    std::filesystem::create_directory(dir.path("ELFVorpane.ini"));
    EXPECT_FALSE(p.Load(dir.path("ELFVorpane.ini").string()));
    p.Set("k", "v");
    EXPECT_FALSE(p.Save(dir.path("ELFVorpane.ini").string()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("ELFVorpane.ini")));
    // Its folder is made when missing, as for the settings file.
    Prefs q;
    q.Set("k", "v");
    ASSERT_TRUE(q.Save(dir.path("sub/ELFVorpane/ELFVorpane.ini").string()));
    EXPECT_EQ(fixtures::ReadText(dir.path("sub/ELFVorpane/ELFVorpane.ini")), "k=v\n");
}

TEST(Prefs, SetRefusesWhatALineCannotHold) {
    Prefs p;
    for (auto [k, v] : std::vector<std::pair<std::string, std::string>>{
             {"", "v"}, {"a=b", "v"}, {" k", "v"}, {"k", "line\nbreak"}, {"k", " lead"}, {"k\t", "v"}})
        EXPECT_FALSE(p.Set(k, v)) << k << "|" << v;
    EXPECT_TRUE(p.Entries().empty());
}

TEST(RecentFiles, MostRecentFirstEightKept) {
    RecentFiles r;
    for (int i = 1; i <= 10; ++i)
        r.Add("/f" + std::to_string(i));
    r.Add("/f5"); // already listed: moves to the front
    r.Add("");
    r.Add("/bad\nname");
    EXPECT_EQ(r.Entries(),
              (std::vector<std::string>{"/f5", "/f10", "/f9", "/f8", "/f7", "/f6", "/f4", "/f3"}));

    Prefs p;
    p.Set("other", "x");
    r.Store(p);
    EXPECT_EQ(p.Get("recent1"), "/f5");
    EXPECT_EQ(p.Get("recent8"), "/f3");
    EXPECT_TRUE(r.Remove("/f9"));
    EXPECT_FALSE(r.Remove("/f9"));
    r.Store(p);
    EXPECT_EQ(p.Get("recent8"), std::nullopt);
    EXPECT_EQ(p.Get("other"), "x");
    RecentFiles back;
    back.Load(p);
    EXPECT_EQ(back.Entries(), r.Entries());

    // A hand-edited list with gaps and repeats reads as its distinct names in order.
    Prefs q;
    q.Set("recent2", "/b");
    q.Set("recent1", "/a");
    q.Set("recent3", "/a");
    q.Set("recent5", "/c");
    q.Set("recent9", "/z");
    back.Load(q);
    EXPECT_EQ(back.Entries(), (std::vector<std::string>{"/a", "/b", "/c"}));
}

} // namespace
