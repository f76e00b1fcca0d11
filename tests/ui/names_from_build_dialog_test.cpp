// The Names From Another Build dialog: it comes with the last choices, gives back what was typed,
// and offers Keep only when there are names to keep.
#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/Commands.h"
#include "ui/QtHost.h"

using qttest::WhenModal;

TEST(NamesFromBuildDialog, GivesBackTheBuildItsModeAndNamesOrKeep) {
    QtHost host(nullptr);
    NamesFromBuildRequest r;
    r.otherImage = "/games/a.elf";
    r.otherNames = {"/games/a.txt"};
    r.otherMode = MNU_N64_RAM_BE;
    WhenModal([](QWidget* w) {
        auto* keep = w->findChild<QPushButton*>("keep");
        ASSERT_NE(keep, nullptr);
        EXPECT_FALSE(keep->isEnabled()); // nothing found yet
        auto* mode = w->findChild<QComboBox*>("otherMode");
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->currentText(), "N64 RAM - Big Endian");
        mode->setCurrentIndex(0);
        auto* names = w->findChild<QPlainTextEdit*>("otherNames");
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->toPlainText(), "/games/a.txt");
        names->appendPlainText("  \n/games/more.sym");
        auto* buttons = w->findChild<QDialogButtonBox*>();
        // Carry needs a build or a signature file.
        auto* image = w->findChild<QLineEdit*>("otherImage");
        image->clear();
        EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        w->findChild<QLineEdit*>("signatures")->setText("/sdk/libc.sig");
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(host.PromptNamesFromBuild(r));
    EXPECT_FALSE(r.keep);
    EXPECT_EQ(r.otherImage, "");
    EXPECT_EQ(r.otherMode, 0u);
    EXPECT_EQ(r.otherNames, (std::vector<std::string>{"/games/a.txt", "/games/more.sym"}));
    EXPECT_EQ(r.signatures, "/sdk/libc.sig");

    r.carried = 12;
    WhenModal([](QWidget* w) {
        auto* keep = w->findChild<QPushButton*>("keep");
        EXPECT_EQ(keep->text(), "&Keep 12 Names Found");
        keep->click();
    });
    ASSERT_TRUE(host.PromptNamesFromBuild(r));
    EXPECT_TRUE(r.keep);
    WhenModal(
        [](QWidget* w) { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); });
    EXPECT_FALSE(host.PromptNamesFromBuild(r));
}
