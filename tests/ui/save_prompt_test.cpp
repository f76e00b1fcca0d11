// The save prompt that starts with a suggested name (the pnach export's CRC name).
#include "QtTestEnv.h"
#include "fixtures/Fixtures.h"
#include "ui/QtHost.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

TEST(SavePrompt, StartsWithTheSuggestedName) {
    fixtures::TempDir tmp;
    QString typed;
    qttest::WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->setDirectory(QString::fromStdString(tmp.dir().string()));
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        typed = name->text();
        QMetaObject::invokeMethod(d, "accept");
    });
    QtHost host(nullptr);
    std::string chosen;
    ASSERT_TRUE(host.PromptSaveAs(chosen, "0A1B2C3D.pnach"));
    EXPECT_EQ(typed, "0A1B2C3D.pnach");
    EXPECT_EQ(QFileInfo(QString::fromStdString(chosen)).fileName(), "0A1B2C3D.pnach");
}
