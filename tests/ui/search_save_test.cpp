#include "app/Process.h"
#include "QtTestEnv.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"
#include "ui/Dialogs.h"
#include "ui/HexEditBox.h"
#include "ui/QtHost.h"
#include "ui/SearchWindow.h"

using qttest::WhenModal;

namespace {

// "Save Results" asks with the program's own save prompt, owned by the search window: files without
// a dot are listed (the "*.*" filter means every file), and the hits are written where it says.
TEST(SearchWindowSave, UsesTheProgramsSavePrompt) {
    fixtures::TempDir dir;
    QtHost host(nullptr);
    ResetState();
    LoadProcessSettings();
    ImageState Image;
    SelectBuiltinMode(ModeCommand(MODE_N64_RAM_LE), Image.Mode);
    std::vector<uint32_t> words(0x400, 0);
    words[0x100] = 0x0C0048D0; // JAL 80012340
    ASSERT_TRUE(OpenImage(Image, dir.write("ram", fixtures::WordsToBytes(words, 1)), 0));
    host.OpenSearchWindow(Image, [](uint32_t) {});
    SearchWindow* w = host.searchWindow();
    ASSERT_NE(w, nullptr);
    w->kindList()->setCurrentIndex(5);
    w->valueBox()->setText("80012340");
    w->searchButton()->click();
    ASSERT_TRUE(w->saveResultsAction()->isEnabled());

    std::string path = dir.path("hits").string();
    bool asked = false;
    WhenModal([&](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(d, nullptr);
        asked = true;
        EXPECT_EQ(d->parentWidget(), w);
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d->nameFilters(), QStringList{"All Files (*.*)"});
        auto* fs = d->findChild<QFileSystemModel*>();
        ASSERT_NE(fs, nullptr);
        EXPECT_EQ(fs->nameFilters(), QStringList{"*"});
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        QMetaObject::invokeMethod(d, "accept");
    });
    w->saveResultsAction()->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(fixtures::ReadText(path).substr(0, 17), "80000400 0C0048D0");
    host.CloseSearchWindow();
    ResetState();
}

} // namespace
