// The save prompt that starts with a suggested name (the pnach export's CRC name).
#include "QtTestEnv.h"
#include "fixtures/Fixtures.h"
#include "ui/QtHost.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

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

// Before another image replaces an edited one: Save, Don't Save, Cancel; Enter takes the default,
// Cancel, so a key pressed by habit loses and saves nothing.
TEST(SavePrompt, SaveChangesDefaultsToCancel) {
    QStringList buttons;
    QString text;
    qttest::WhenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QtHost host(nullptr);
    EXPECT_EQ(host.AskSaveChanges("Save changes to dump.bin?", "Warning"), Host::Answer::Cancel);
    EXPECT_EQ(text, "Save changes to dump.bin?");
    EXPECT_TRUE(buttons.contains("&Don't Save")) << buttons.join(",").toStdString();
}
