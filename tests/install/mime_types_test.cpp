// The file types the package adds: the shared MIME database, compiled from data/vorpane.xml beside
// the system's, names each state and patch file as a file manager would, by its name and by its
// contents alone.
#include "fixtures/Fixtures.h"
#include "fixtures/StateFixtures.h"

#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <cstdlib>
#include <filesystem>
#include <string>

using fixtures::Bytes;
using fixtures::TempDir;

namespace {

constexpr size_t kMiB = 1 << 20;

// One database of the system's type files and ours, compiled as the package's install compiles
// /usr/share/mime, and nothing else: set before the first QMimeDatabase, as Qt reads it once.
class MimeDatabase : public ::testing::Environment {
  public:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path system = "/usr/share/mime/packages", packages = dir_.path("share/mime/packages");
        ASSERT_TRUE(fs::exists(system / "freedesktop.org.xml")) << "shared-mime-info is not installed";
        fs::create_directories(packages);
        for (const fs::directory_entry& e : fs::directory_iterator(system))
            if (e.path().extension() == ".xml") fs::copy_file(e.path(), packages / e.path().filename());
        fs::copy_file(VORPANE_MIME_XML, packages / "vorpane.xml", fs::copy_options::overwrite_existing);
        const std::string share = dir_.path("share").string();
        setenv("XDG_DATA_DIRS", share.c_str(), 1);
        setenv("XDG_DATA_HOME", dir_.path("home").c_str(), 1);
        const std::string cmd = "PKGSYSTEM_ENABLE_FSYNC=0 update-mime-database " + share + "/mime";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "update-mime-database failed";
    }

  private:
    TempDir dir_;
};
const auto* const kDatabase = ::testing::AddGlobalTestEnvironment(new MimeDatabase);

std::string TypeOf(const std::string& path) {
    return QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).name().toStdString();
}

} // namespace

TEST(MimeTypes, StatesAndPatchFilesByNameAndByContents) {
    TempDir dir;
    const Bytes n64 = fixtures::StateRam(kMiB), ps1 = fixtures::StateRam(2 * kMiB);
    const Bytes p2s = fixtures::MakeP2s(fixtures::StateRam(kMiB), 93), pjOld = fixtures::MakePj64State(n64, false),
                pjNew = fixtures::MakePj64State(n64, true), duck = fixtures::MakeDuckStation(ps1, 2),
                m64p = fixtures::MakeM64p(n64);
    const std::string pnach = "gametitle=Game\n[Lives]\npatch=1,EE,00100000,word,24020005\n";
    struct Case {
        const char* name;
        Bytes data;
        const char* type;
    } cases[] = {
        {"slot1.p2s", p2s, "application/x-pcsx2-savestate"},
        {"p2s-unnamed", p2s, "application/x-pcsx2-savestate"},
        {"SLUS-20946_1A2B3C4D.pnach", Bytes(pnach.begin(), pnach.end()), "text/x-pnach"},
        {"Game.pj", pjOld, "application/x-project64-savestate"},
        {"Game.pj3", pjNew, "application/x-project64-savestate"},
        {"pj-old-unnamed", pjOld, "application/x-project64-savestate"},
        {"pj-new-unnamed", pjNew, "application/x-project64-savestate"},
        {"Game.pj.zip", fixtures::MakePj64Zip(pjNew), "application/x-project64-savestate-zip"},
        {"Game.st", m64p, "application/x-mupen64plus-savestate"},
        {"Game.st7", m64p, "application/x-mupen64plus-savestate"},
        {"SLUS-00594_1.sav", duck, "application/x-duckstation-savestate"},
        {"duck-unnamed", duck, "application/x-duckstation-savestate"},
        // What the database had stays as it was: a plain zip, an SPSS file sharing .sav.
        {"other.zip", fixtures::MakeZip({{"readme.txt", Bytes(40, 'a')}}), "application/zip"},
        {"survey.sav", Bytes{'$', 'F', 'L', '2', '@', '(', '#', ')', ' ', 'S', 'P', 'S', 'S'},
         "application/x-spss-sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypeOf(dir.write(c.name, c.data)), c.type);
    }
}

// A state the editor saved is still known by its contents: its entries keep PCSX2's order.
TEST(MimeTypes, StateWrittenBackKeepsItsType) {
    TempDir dir;
    const std::string in = dir.write("in.p2s", fixtures::MakeP2s(fixtures::StateRam(32 * kMiB), 93));
    const std::string out = dir.path("patched").string();
    const fixtures::CliResult r = fixtures::RunCli({"patch", "--mode", "p2s", in, "--set", "1000=24020005", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TypeOf(out), "application/x-pcsx2-savestate");
}
